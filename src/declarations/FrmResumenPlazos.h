#pragma once
// "Resumen de plazos": the counts of a company's declarations by deadline, occasion, state and
// status on a day, in a grid that prints (the report's preview: print, PDF) and exports to a
// spreadsheet.
#include "DeadlineSummary.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace data {
class SDCOMConnection;
}
namespace db {
class ClientDataSet;
class DataSource;
}
namespace reports {
class Report;
}

namespace declarations {

class TFrmResumenPlazos : public QDialog {
    Q_OBJECT
public:
    // Reads the company's declarations through the connection and counts them.
    TFrmResumenPlazos(data::SDCOMConnection &connection, int company, const QString &companyName, QDate day,
                      QWidget *parent = nullptr);

    db::ClientDataSet *CdsResumen = nullptr;
    db::DataSource *DtsResumen = nullptr;
    QLabel *LblEmpresa = nullptr;
    QTableView *DBGrdResumen = nullptr;
    QPushButton *BtnImprimir = nullptr;
    QPushButton *BtnExportar = nullptr;
    QPushButton *BtnCerrar = nullptr;
    reports::Report *frxResumen = nullptr;

    void BtnImprimirClick();
    void BtnExportarClick();

private:
    void buildReport(const QString &heading);
};

} // namespace declarations
