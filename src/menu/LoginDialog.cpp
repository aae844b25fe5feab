/*
 * Collects the login data and lets the user choose one of the companies that the lister returns
 * for it. Leaving an edit that was changed calls listCompanies, which refills the box and enables
 * Ingresar only when it holds a company. A refused login or an empty list is explained in the
 * message label instead. The caller can preset values with setValues and reads the choice through
 * the getters.
 */
#include "LoginDialog.h"

#include "rtl/Exception.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace menu {

LoginDialog::LoginDialog(CompanyLister lister, QWidget *parent)
    : QDialog(parent), m_listCompanies(std::move(lister))
{
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("Pravel HCM - Ingreso"));
    setMinimumWidth(420);
    m_server = new QLineEdit(this);
    m_server->setPlaceholderText(QStringLiteral("127.0.0.1:8211"));
    m_user = new QLineEdit(this);
    m_user->setMaxLength(8);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_company = new QComboBox(this);
    m_company->setObjectName(QStringLiteral("CmbEmpresa"));
    m_company->setPlaceholderText(QStringLiteral("Ingrese usuario y clave"));
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("LblMensaje"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #a00000"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(QStringLiteral("Ingresar"));
    m_ok->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The companies follow the login data: asked again whenever one of them was changed.
    for (QLineEdit *edit : {m_server, m_user, m_password})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            // editingFinished also fires when focus leaves an unchanged edit, so the modified flag
            // decides whether to ask. setText resets that flag, so preset values alone cause no
            // request.
            if (edit->isModified()) listCompanies();
            edit->setModified(false);
        });

    auto *form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral("Servidor"), m_server);
    form->addRow(QStringLiteral("Usuario"), m_user);
    form->addRow(QStringLiteral("Clave"), m_password);
    form->addRow(QStringLiteral("Empresa"), m_company);
    form->addRow(m_message);
    form->addRow(buttons);
}

void LoginDialog::setValues(const QString &server, const QString &user, int company)
{
    m_server->setText(server);
    m_user->setText(user);
    // Kept until listCompanies has filled the box, which has nothing to select yet.
    m_preferredCompany = company;
    (user.isEmpty() ? m_user : m_password)->setFocus();
}

void LoginDialog::listCompanies()
{
    // The old companies go first, so none from another user or server can be chosen while the new
    // data is incomplete or refused.
    m_company->clear();
    m_ok->setEnabled(false);
    m_message->clear();
    if (user().isEmpty() || password().isEmpty()) return;
    try {
        for (const MenuSession::Company &company : m_listCompanies(server(), user(), password()))
            m_company->addItem(company.name, company.code);
    } catch (const rtl::Exception &e) {
        m_message->setText(e.message());
        return;
    }
    if (m_company->count() == 0) {
        m_message->setText(QStringLiteral("El usuario no tiene empresas asignadas."));
        return;
    }
    // With companies 1, 3 and 5 and a preferred 3, index 1 is selected; a preferred 4 is not found
    // and the first company is taken.
    const int preferred = m_company->findData(m_preferredCompany);
    m_company->setCurrentIndex(preferred >= 0 ? preferred : 0);
    m_ok->setEnabled(true);
}

QString LoginDialog::server() const { return m_server->text().trimmed(); }
QString LoginDialog::user() const { return m_user->text().trimmed(); }
// Not trimmed, unlike the server and the user, because spaces can be part of a password.
QString LoginDialog::password() const { return m_password->text(); }
// Gives 0 while no company is selected.
int LoginDialog::company() const { return m_company->currentData().toInt(); }

} // namespace menu
