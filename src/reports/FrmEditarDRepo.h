#pragma once
// The window that renames saved dynamic reports and opens their designs in the designer. Every
// change stays pending until "&Aceptar" applies them all.
#include "reports/Report.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace controls {
class TPravelDBgrid;
}
namespace data {
class SClientDataSet;
class SDCOMConnection;
}
namespace db {
class DataSet;
class DataSource;
}
namespace ui {
class DBEdit;
}

namespace reports {

class TDwFrxDBComponents;

class TFrmEditarDRepo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEditarDRepo(QWidget *parent = nullptr);
    ~TFrmEditarDRepo() override;

    // Reads the reports of pStNombProg and shows the window modally.
    void EditarReporteDinamico(data::SDCOMConnection *pDCServidor, db::DataSet *pCds, const QString &pStTituloForma,
                               const QString &pNombreForma, const QString &pStCodiUsua, const QString &pStNombProg,
                               int pSmCodiEmpr);
    // The set-up of EditarReporteDinamico without showing the window.
    void Cargar(data::SDCOMConnection *pDCServidor, db::DataSet *pCds, const QString &pStTituloForma,
                const QString &pStCodiUsua, const QString &pStNombProg, int pSmCodiEmpr);

    // The buttons' work, raising the error a click reports.
    void Aceptar();
    void Cancelar();
    void Disenar();

    controls::TPravelDBgrid *GrdReportes = nullptr;
    ui::DBEdit *EdtNombre = nullptr;
    QPushButton *BtnAceptar = nullptr, *BtnDiseno = nullptr, *BtnCancelar = nullptr;
    data::SClientDataSet *CdsDRepo = nullptr;
    db::DataSource *DtsDRepo = nullptr;
    data::SClientDataSet *CdsGnEmpre = nullptr;
    // The connection of the report's own server queries.
    TDwFrxDBComponents *DwFrxDBComponents1 = nullptr;
    Report FrxReporte;

    QString gStForma, gStTituloForma, gStCodiUsua;
    int gSmCodiEmpr = 0;

private:
    void build();
    void openReports(data::SDCOMConnection *connection, const QString &provider);
    void beforePost(db::DataSet &reports);
    void postPending();
    bool pending() const;
    void updateDesignButton();
};

} // namespace reports
