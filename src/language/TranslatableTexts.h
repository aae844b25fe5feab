#pragma once
// What a report component shows the language definitions: the texts of the text objects it owns,
// which they may replace one by one. Report components of higher layers implement it.
#include <QString>

namespace language {

class TranslatableTexts {
public:
    virtual ~TranslatableTexts() = default;
    virtual int TextCount() const = 0;
    virtual QString Text(int index) const = 0;
    virtual void SetText(int index, const QString &text) = 0;
};

} // namespace language
