#pragma once
// "Correo Electrónico": one mail written for the rows of the window that called, with [FIELD]
// placeholders, shown filled for the first row and sent through the server's outbox.
#include "MailRows.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace data {
class SDCOMConnection;
}
namespace dialogs {
class TFrmProceso;
}

namespace maillib {

class MailWindow : public QDialog {
    Q_OBJECT
public:
    MailWindow(data::SDCOMConnection &connection, const QString &program, const QString &user, MailRows rows,
               QWidget *owner = nullptr);

    MailTemplate Template() const;

    QLineEdit *EdtPara = nullptr;
    QLineEdit *EdtAsunto = nullptr;
    QPlainTextEdit *MemMensaje = nullptr;
    QListWidget *LstCampos = nullptr;
    QPlainTextEdit *MemVistaPrevia = nullptr;
    QLabel *LblRegistros = nullptr;
    QPushButton *BtnEnviar = nullptr;
    QPushButton *BtnCerrar = nullptr;
    // The process window of the last sending, left open with its figures.
    dialogs::TFrmProceso *FrmProceso = nullptr;

private:
    void insertField();
    void showPreview();
    void send();

    data::SDCOMConnection &m_connection;
    QString m_program;
    QString m_user;
    MailRows m_rows;
    QWidget *m_lastEdit = nullptr;
};

} // namespace maillib
