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

class DeadlineSummaryWindow : public QDialog {
    Q_OBJECT
public:
    // Reads the company's declarations through the connection and counts them.
    DeadlineSummaryWindow(data::SDCOMConnection &connection, int company, const QString &companyName, QDate day,
                          QWidget *parent = nullptr);

    db::ClientDataSet *rows = nullptr;
    db::DataSource *rowsSource = nullptr;
    QLabel *heading = nullptr;
    QTableView *grid = nullptr;
    QPushButton *printButton = nullptr;
    QPushButton *exportButton = nullptr;
    QPushButton *closeButton = nullptr;
    reports::Report *report = nullptr;

    void print();
    void exportToSpreadsheet();

private:
    void buildReport(const QString &caption);
};

} // namespace declarations
