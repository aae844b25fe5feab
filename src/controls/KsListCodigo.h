#pragma once
// A list box whose item i stands for the code Codigos()[i]; the owner fills both lists.
#include <QListWidget>
#include <QStringList>

namespace controls {

class TKsListCodigo : public QListWidget {
    Q_OBJECT
public:
    explicit TKsListCodigo(QWidget *parent = nullptr) : QListWidget(parent) {}

    QStringList &Codigos() { return m_codigos; }
    const QStringList &Codigos() const { return m_codigos; }
    void setCodigos(const QStringList &codigos) { m_codigos = codigos; }

private:
    QStringList m_codigos;
};

} // namespace controls
