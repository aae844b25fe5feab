#pragma once
// The About window: program, versions and dates of client and server, memory and free disk.
#include <QDialog>

class QLabel;
class QPushButton;

namespace framework {

class TFrmGnAcerc : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGnAcerc(QWidget *parent = nullptr);

    void PGn_Acercade(const QString &applicationName, const QString &fileName, const QString &versionServidor,
                      const QString &fechaServidor, const QString &versionCliente, const QString &fechaCliente);
    // The figures and texts the window shows; runs when it is shown.
    void FormShow();
    // The maker's notice with the year range up to the current year.
    static QString CopyrightNotice();

    QLabel *ImgLogo = nullptr;
    QLabel *LblCaption = nullptr;
    QLabel *lblArchivo = nullptr;
    QLabel *LblFechaCliente = nullptr;
    QLabel *LblFechaServidor = nullptr;
    QLabel *nVersionCliente = nullptr;
    QLabel *nVersionServidor = nullptr;
    QLabel *LblMemoriaTotal = nullptr;
    QLabel *LblMemoriaUsada = nullptr;
    QLabel *lblLibre = nullptr;
    QLabel *LblCprght = nullptr;
    QPushButton *BtnCerrar = nullptr;

    QString FApplicationName;
    QString FFileName;
    QString FVersionServidor;
    QString FFechaServidor;
    QString FVersionCliente;
    QString FFechaCliente;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace framework
