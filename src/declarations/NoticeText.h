#pragma once
// Filling of a notice body from its template: placeholders, the words that stand for the
// declaration's codes, and how dates read in a notice.
#include "rtl/DateTime.h"

#include <QList>
#include <QString>
#include <optional>

namespace declarations {

// One placeholder and what replaces it; without a value the placeholder stays in the text.
struct NoticePlaceholder {
    QString tag;
    std::optional<QString> value;
};

// Replaces each placeholder, in the given order, in every occurrence and without regard to
// letter case.
QString fillNotice(QString body, const QList<NoticePlaceholder> &placeholders);

// Words for the first letter of occasion, state and delivery flag; none for any other letter.
std::optional<QString> occasionWord(const QString &code);
std::optional<QString> stateWord(const QString &code);
std::optional<QString> deliveredWord(const QString &code);

// A date as a notice shows it, "dd/mm/yyyy"; an empty date (no value or the zero date) reads as
// an empty text rather than 30/12/1899.
QString noticeDate(std::optional<rtl::DateTime> date);

} // namespace declarations
