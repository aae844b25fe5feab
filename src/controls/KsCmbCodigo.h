#pragma once
// A combo box whose item i stands for the code Codigos()[i]; the owner fills both lists.
#include <QComboBox>
#include <QStringList>

namespace controls {

class TKsCmbCodigo : public QComboBox {
    Q_OBJECT
public:
    explicit TKsCmbCodigo(QWidget *parent = nullptr) : QComboBox(parent) {}

    QStringList &Codigos() { return m_codigos; }
    const QStringList &Codigos() const { return m_codigos; }
    void setCodigos(const QStringList &codigos) { m_codigos = codigos; }

private:
    QStringList m_codigos;
};

} // namespace controls
