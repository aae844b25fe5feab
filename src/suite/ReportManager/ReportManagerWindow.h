#pragma once
// "Generar Reportes": the saved dynamic reports of the programs the user may open, grouped by
// program. Reports that bring their own server queries are previewed, printed and exported to
// PDF here; the others need the rows of their program's window, and the window says so.
#include "SavedReports.h"

#include "reports/engine/PreparedReport.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace reportmanager {

class ReportManagerWindow : public QDialog {
    Q_OBJECT
public:
    ReportManagerWindow(data::SDCOMConnection &connection, QWidget *owner = nullptr);

    // The report of the current line, nullptr on a program's line.
    const SavedReport *CurrentReport() const;

    QTreeWidget *TrvReportes = nullptr;
    QLabel *LblEstado = nullptr;
    QPushButton *BtnPreview = nullptr;
    QPushButton *BtnImprimir = nullptr;
    QPushButton *BtnPdf = nullptr;
    QPushButton *BtnCerrar = nullptr;

private:
    void fill();
    void currentChanged();
    reports::engine::PreparedReport prepare() const;
    void preview();
    void print();
    void exportPdf();

    data::SDCOMConnection &m_connection;
    ReportSession m_session;
    QList<SavedReport> m_reports;
};

} // namespace reportmanager
