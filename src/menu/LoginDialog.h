#pragma once
// The shell's login window: server, user and password; once they are given, the companies the
// user may open, by name.
#include "MenuSession.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace menu {

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    // LISTER asks the server for the user's companies; it raises rtl::Exception when the
    // login is refused.
    using CompanyLister = std::function<QList<MenuSession::Company>(const QString &server, const QString &user,
                                                                    const QString &password)>;
    explicit LoginDialog(CompanyLister lister, QWidget *parent = nullptr);

    void setValues(const QString &server, const QString &user, int company);
    QString server() const;
    QString user() const;
    QString password() const;
    int company() const;

    QComboBox *companyBox() const { return m_company; }

private:
    void listCompanies();

    CompanyLister m_listCompanies;
    QLineEdit *m_server;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QComboBox *m_company;
    QLabel *m_message;
    QPushButton *m_ok;
    int m_preferredCompany = 1;
};

} // namespace menu
