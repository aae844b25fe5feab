#pragma once
// The window that deletes saved dynamic reports, several at once.
#include <QDialog>
#include <memory>

class QListWidget;
class QPushButton;

namespace data {
class SDCOMConnection;
}

namespace reports {

class DynamicReports;

class TFrmEliminarDRepo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEliminarDRepo(QWidget *parent = nullptr);
    ~TFrmEliminarDRepo() override;

    // Shows the window modally; pBoEliminoReporte tells whether any report was deleted.
    void EliminarReporteDinamico(data::SDCOMConnection *pDCServidor, int pSmCodiEmpr, bool &pBoEliminoReporte,
                                 const QString &pStTituloForma, const QString &pNombreForma,
                                 const QString &pStCodiUsua, const QString &pStNombProg);
    // Lists the program code's reports.
    void Cargar(data::SDCOMConnection *connection, const QString &programCode, const QString &user);
    // Deletes the selected reports after the question, raising the error a click reports.
    void Aceptar();

    QListWidget *GrdReportes = nullptr;
    QPushButton *BtnAceptar = nullptr, *BtnCancelar = nullptr;
    QString gStForma, gStTituloForma, gStNombProg;
    int gSmCodiEmpr = 0;
    bool gBoEliminoReporte = false;

private:
    std::unique_ptr<DynamicReports> m_saved;
};

} // namespace reports
