#pragma once
// The codes behind a list control's items: item i stands for Codigos()[i]; the owner fills both.
#include <QStringList>

namespace controls {

class CodeList {
public:
    QStringList &Codigos() { return m_codigos; }
    const QStringList &Codigos() const { return m_codigos; }
    void setCodigos(const QStringList &codigos) { m_codigos = codigos; }

private:
    QStringList m_codigos;
};

} // namespace controls
