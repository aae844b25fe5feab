#include "LoginDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

namespace menu {

LoginDialog::LoginDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("Pravel HCM - Ingreso"));
    m_server = new QLineEdit(this);
    m_server->setPlaceholderText(QStringLiteral("127.0.0.1:8211"));
    m_user = new QLineEdit(this);
    m_user->setMaxLength(8);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_company = new QSpinBox(this);
    m_company->setRange(0, 32767);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Servidor"), m_server);
    form->addRow(QStringLiteral("Usuario"), m_user);
    form->addRow(QStringLiteral("Clave"), m_password);
    form->addRow(QStringLiteral("Empresa"), m_company);
    form->addRow(buttons);
}

void LoginDialog::setValues(const QString &server, const QString &user, int company)
{
    m_server->setText(server);
    m_user->setText(user);
    m_company->setValue(company);
    (user.isEmpty() ? m_user : m_password)->setFocus();
}

QString LoginDialog::server() const { return m_server->text().trimmed(); }
QString LoginDialog::user() const { return m_user->text().trimmed(); }
QString LoginDialog::password() const { return m_password->text(); }
int LoginDialog::company() const { return m_company->value(); }

} // namespace menu
