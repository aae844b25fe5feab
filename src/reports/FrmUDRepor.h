#pragma once
// The creation window of dynamic reports: the user picks fields of the window's dataset, the
// layout is generated from the page template, previewed and saved under a name.
#include "reports/DynamicLayout.h"
#include "reports/Report.h"

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;

namespace controls {
class TKsListCodigo;
}
namespace data {
class SClientDataSet;
class SDCOMConnection;
}
namespace db {
class DataSet;
}

namespace reports {

class DynamicReports;
class TDwFrxDBComponents;

class TFrmUDRepor : public QDialog {
    Q_OBJECT
public:
    explicit TFrmUDRepor(QWidget *parent = nullptr);
    ~TFrmUDRepor() override;

    void IniciarReporteDinamico(data::SDCOMConnection *pDCServidor, int pSmCodiEmpr, db::DataSet *pQr,
                                bool pBoUsuaAudi, const QString &pStTituloForma, const QString &pNombreForma,
                                const QString &pStCodiUsua, const QString &pStNombProg);
    void CargarCampos(db::DataSet &pDataset);
    // Shows saved report pInRmt of the program code; nothing when it is missing or has no design.
    void AbrirReporteDinamico(int pInRmt);
    void SetCreoReporte(bool created) { gBoCreoReporte = created; }
    // Shows the window modally, with the default name in the name box.
    int Mostrar();

    // The buttons' work, raising the error a click reports.
    void Generar();
    void Preview();
    // Opens the designer on the working report and prepares it again afterwards.
    void Diseno();
    void Guardar();

    controls::TKsListCodigo *LstDisponibles = nullptr;
    controls::TKsListCodigo *LstSeleccionados = nullptr;
    QLineEdit *EdtNombre = nullptr;
    QPushButton *BtnAgregar = nullptr, *BtnAgregarTodos = nullptr, *BtnQuitar = nullptr, *BtnQuitarTodos = nullptr;
    QPushButton *BtnGenerar = nullptr, *BtnPreview = nullptr, *BtnDiseno = nullptr, *BtnGuardar = nullptr, *BtnSalir = nullptr;

    QString gStCodiUsua, gStNombProg, gStForma, gStTituloForma;
    int gSmCodiEmpr = 0;
    bool gBoUsuaAudi = false;
    bool gBoCreoReporte = false;
    bool gBoGeneroReporte = false;

    Report FrxReporte;
    data::SClientDataSet *CdsGnEmpre = nullptr;
    // The connection of the report's own server queries.
    TDwFrxDBComponents *DwFrxDBComponents1 = nullptr;

private:
    void build();
    void setLayoutButtons(bool enabled);

    std::unique_ptr<DynamicReports> m_saved;
};

} // namespace reports
