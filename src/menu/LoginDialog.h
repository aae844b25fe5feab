#pragma once
// The shell's login window: server, user, password and company.
#include <QDialog>

class QLineEdit;
class QSpinBox;

namespace menu {

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(QWidget *parent = nullptr);

    void setValues(const QString &server, const QString &user, int company);
    QString server() const;
    QString user() const;
    QString password() const;
    int company() const;

private:
    QLineEdit *m_server;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QSpinBox *m_company;
};

} // namespace menu
