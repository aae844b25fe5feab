#pragma once
// "Cubo / Gráficas": the cube of a dataset's rows in a grid and its chart, both redrawn as the
// settings change; saved under a name, and written to PNG, PDF and a spreadsheet.
#include "ChartDefinition.h"

#include <QDialog>
#include <memory>
#include <optional>

class QCheckBox;
class QChartView;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace db {
class ClientDataSet;
class DataSet;
class DataSource;
} // namespace db

namespace chartlib {

class Pivot;
class SavedCharts;

class ChartWindow : public QDialog {
    Q_OBJECT
public:
    // A chart over the shown rows of data, saved through charts; number is the saved chart the
    // window shows and saves back to (none: a new one, named when first saved).
    ChartWindow(QWidget *parent, const db::DataSet &data, SavedCharts &charts, std::optional<int> number = {});
    ~ChartWindow() override;

    // Raises rtl::Exception when the definition names a field the data does not have.
    void setDefinition(const ChartDefinition &definition);
    ChartDefinition definition() const;
    std::optional<int> number() const { return m_number; }
    const Pivot *pivot() const { return m_pivot.get(); }
    // True once the window saved a chart.
    bool saved() const { return m_saved; }

    // The buttons' work, raising what fails.
    void save();
    void exportPng();
    void exportPdf();
    void exportSpreadsheet();

    QComboBox *rowFieldBox = nullptr, *columnFieldBox = nullptr, *valueFieldBox = nullptr, *aggregateBox = nullptr;
    QComboBox *typeBox = nullptr;
    QLineEdit *titleEdit = nullptr;
    QCheckBox *legendBox = nullptr;
    QTableView *cubeGrid = nullptr;
    QChartView *chartView = nullptr;
    QPushButton *saveButton = nullptr, *pngButton = nullptr, *pdfButton = nullptr, *spreadsheetButton = nullptr, *closeButton = nullptr;

private:
    void buildControls();
    void fillFieldBoxes();
    // Builds the cube and the chart again from the settings.
    void refresh();
    void settingsChanged();
    std::optional<QString> askFile(const QString &caption, const QString &filter, const QString &extension);
    void updateCaption(const QString &name);

    const db::DataSet &m_data;
    SavedCharts &m_charts;
    std::optional<int> m_number;
    QList<ChartField> m_fields;
    std::unique_ptr<Pivot> m_pivot;
    std::unique_ptr<db::ClientDataSet> m_cube;
    db::DataSource *m_cubeSource = nullptr;
    bool m_loading = false;
    bool m_saved = false;
};

} // namespace chartlib
