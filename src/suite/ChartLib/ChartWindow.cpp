/*
 * Shows the cube of a dataset and its chart, and keeps both in step with the controls beside them.
 * The controls hold the settings: setDefinition writes them, definition() reads them back, and a
 * change by the user runs settingsChanged, which corrects the aggregate and calls refresh. refresh
 * leaves its cube in m_pivot, which the exports write out. While m_loading is set, changes made by
 * the code itself are ignored. Saving goes through SavedCharts, where m_number decides between a
 * new chart and an existing one.
 */
#include "ChartWindow.h"

#include "ChartBuilder.h"
#include "ChartExport.h"
#include "Pivot.h"
#include "PivotDataSet.h"
#include "SavedCharts.h"

#include "db/ClientDataSet.h"
#include "db/DataSetModel.h"
#include "db/DataSource.h"
#include "rtl/Exception.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace chartlib {

namespace {

const QString Caption = QStringLiteral("Pravel - Cubo / Gráficas");

// Looks for the field name kept as item data, not for the text on display. An unknown name gives
// -1 and goes to MissingField before the box is touched.
void select(QComboBox &box, const QString &fieldName)
{
    const int index = box.findData(fieldName);
    if (index < 0) MissingField(fieldName);
    box.setCurrentIndex(index);
}

// The first field that is not an audit stamp: who changed a row and when is seldom what one
// groups by.
QString firstRowField(const QList<ChartField> &fields)
{
    const QStringList stamps{QStringLiteral("ACT_USUA"), QStringLiteral("ACT_HORA"), QStringLiteral("ACT_ESTA")};
    for (const ChartField &field : fields)
        if (!stamps.contains(field.name, Qt::CaseInsensitive)) return field.name;
    // Reached when the data has nothing but stamps. The list must not be empty, which the
    // constructor checks before it calls this.
    return fields.first().name;
}

QString ensureExtension(const QString &fileName, const QString &extension)
{
    // For "png", "ventas" becomes "ventas.png" and "ventas.PNG" stays as it is, while "ventas.pdf"
    // becomes "ventas.pdf.png".
    return fileName.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive) ? fileName
                                                                                 : fileName + QLatin1Char('.') + extension;
}

} // namespace

// Keeps references to data and charts, so both must outlive the window. The order of the steps
// matters: the controls must exist before they are filled, and filled before setDefinition selects
// in them. That call also builds the first cube and chart, so m_pivot is set once the constructor
// is done.
ChartWindow::ChartWindow(QWidget *parent, const db::DataSet &data, SavedCharts &charts, std::optional<int> number)
    : QDialog(parent)
    , m_data(data)
    , m_charts(charts)
    , m_number(number)
    , m_fields(ChartFieldsOf(data))
    , m_cube(std::make_unique<db::ClientDataSet>())
{
    if (m_fields.isEmpty()) throw rtl::Exception(QStringLiteral("Los datos de la ventana no tienen campos para graficar."));
    setObjectName(QStringLiteral("ChartWindow"));
    setWindowTitle(Caption);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(1024, 700);
    m_cube->setObjectName(QStringLiteral("CdsCubo"));
    m_cubeSource = new db::DataSource(this);
    m_cubeSource->setDataSet(m_cube.get());
    buildControls();
    fillFieldBoxes();
    ChartDefinition first;
    first.pivot.rowField = firstRowField(m_fields);
    setDefinition(first);
    if (m_number) updateCaption(m_charts.Name(*m_number));
}

ChartWindow::~ChartWindow()
{
    // m_cube is a member and is destroyed before the child objects, which the base class deletes
    // later. Detaching it here keeps the data source and the grid's model from pointing at a
    // dataset that is gone.
    m_cubeSource->setDataSet(nullptr);
}

void ChartWindow::buildControls()
{
    rowFieldBox = new QComboBox(this);
    columnFieldBox = new QComboBox(this);
    valueFieldBox = new QComboBox(this);
    aggregateBox = new QComboBox(this);
    // Each item carries its enumeration value for setDefinition to find, but settingsChanged goes
    // back to Count by index 0, so Count has to stay first.
    for (Aggregate a : {Aggregate::Count, Aggregate::Sum, Aggregate::Average, Aggregate::Minimum, Aggregate::Maximum})
        aggregateBox->addItem(AggregateName(a), int(a));
    typeBox = new QComboBox(this);
    for (ChartType t : {ChartType::Bar, ChartType::Column, ChartType::Line, ChartType::Area, ChartType::Pie})
        typeBox->addItem(ChartTypeName(t), int(t));
    titleEdit = new QLineEdit(this);
    legendBox = new QCheckBox(QStringLiteral("Mostrar leyenda"), this);

    auto *cubeBox = new QGroupBox(QStringLiteral("Cubo"), this);
    auto *cubeForm = new QFormLayout(cubeBox);
    cubeForm->addRow(QStringLiteral("Filas :"), rowFieldBox);
    cubeForm->addRow(QStringLiteral("Columnas :"), columnFieldBox);
    cubeForm->addRow(QStringLiteral("Valor :"), valueFieldBox);
    cubeForm->addRow(QStringLiteral("Función :"), aggregateBox);
    auto *chartBox = new QGroupBox(QStringLiteral("Gráfica"), this);
    auto *chartForm = new QFormLayout(chartBox);
    chartForm->addRow(QStringLiteral("Tipo :"), typeBox);
    chartForm->addRow(QStringLiteral("Título :"), titleEdit);
    chartForm->addRow(legendBox);

    saveButton = new QPushButton(QStringLiteral("&Guardar"), this);
    saveButton->setToolTip(QStringLiteral("Guardar en el Menú"));
    pngButton = new QPushButton(QStringLiteral("Exportar P&NG"), this);
    pdfButton = new QPushButton(QStringLiteral("Exportar P&DF"), this);
    spreadsheetButton = new QPushButton(QStringLiteral("Exportar a &Excel"), this);
    closeButton = new QPushButton(QStringLiteral("&Salir"), this);
    auto *settings = new QVBoxLayout;
    settings->addWidget(cubeBox);
    settings->addWidget(chartBox);
    settings->addStretch();
    // Enter in the title applies it rather than pressing a button.
    for (QPushButton *button : {saveButton, pngButton, pdfButton, spreadsheetButton, closeButton}) {
        button->setAutoDefault(false);
        settings->addWidget(button);
    }

    cubeGrid = new QTableView(this);
    cubeGrid->setObjectName(QStringLiteral("GrdCubo"));
    cubeGrid->setModel(new db::DataSetModel(m_cubeSource, cubeGrid));
    cubeGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cubeGrid->verticalHeader()->hide();
    chartView = new QChartView(this);
    chartView->setObjectName(QStringLiteral("ChartView"));
    chartView->setRenderHint(QPainter::Antialiasing);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(cubeGrid);
    splitter->addWidget(chartView);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(settings);
    layout->addWidget(splitter, 1);

    // The boxes are still empty when these are connected, so filling them later emits signals that
    // m_loading has to hold back. The slots can raise, and exceptions must not travel through Qt's
    // signals, hence ui::guarded.
    for (QComboBox *box : {rowFieldBox, columnFieldBox, valueFieldBox, aggregateBox, typeBox})
        connect(box, &QComboBox::currentIndexChanged, this, ui::guarded([this] { settingsChanged(); }));
    connect(titleEdit, &QLineEdit::editingFinished, this, ui::guarded([this] { settingsChanged(); }));
    connect(legendBox, &QCheckBox::toggled, this, ui::guarded([this] { settingsChanged(); }));
    connect(saveButton, &QPushButton::clicked, this, ui::guarded([this] { save(); }));
    connect(pngButton, &QPushButton::clicked, this, ui::guarded([this] { exportPng(); }));
    connect(pdfButton, &QPushButton::clicked, this, ui::guarded([this] { exportPdf(); }));
    connect(spreadsheetButton, &QPushButton::clicked, this, ui::guarded([this] { exportSpreadsheet(); }));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void ChartWindow::fillFieldBoxes()
{
    const QScopedValueRollback loading(m_loading, true);  // the first items select themselves
    // Columns and value start with an entry that names no field, so their item i stands for
    // m_fields[i - 1]; the row box has no such entry because a cube needs a row field.
    columnFieldBox->addItem(QStringLiteral("(Ninguna)"), QString());
    valueFieldBox->addItem(QStringLiteral("(Registros)"), QString());
    for (const ChartField &field : m_fields) {
        const QString text = field.label == field.name ? field.name : field.label + QStringLiteral(" (") + field.name + QLatin1Char(')');
        rowFieldBox->addItem(text, field.name);
        columnFieldBox->addItem(text, field.name);
        valueFieldBox->addItem(text, field.name);
    }
}

// Sets all the controls with m_loading on, so that the cube is built once at the end and not after
// each control. An unknown field raises before that, and the rollback still restores m_loading.
void ChartWindow::setDefinition(const ChartDefinition &definition)
{
    {
        const QScopedValueRollback loading(m_loading, true);
        select(*rowFieldBox, definition.pivot.rowField);
        select(*columnFieldBox, definition.pivot.columnField);
        select(*valueFieldBox, definition.pivot.valueField);
        aggregateBox->setCurrentIndex(aggregateBox->findData(int(definition.pivot.aggregate)));
        typeBox->setCurrentIndex(typeBox->findData(int(definition.type)));
        titleEdit->setText(definition.title);
        legendBox->setChecked(definition.legend);
    }
    settingsChanged();
}

// The fields are those of the current data, not those of a definition loaded earlier, so saving an
// old chart again also renews its field list.
ChartDefinition ChartWindow::definition() const
{
    ChartDefinition d;
    d.pivot.rowField = rowFieldBox->currentData().toString();
    d.pivot.columnField = columnFieldBox->currentData().toString();
    d.pivot.valueField = valueFieldBox->currentData().toString();
    d.pivot.aggregate = Aggregate(aggregateBox->currentData().toInt());
    d.type = ChartType(typeBox->currentData().toInt());
    d.title = titleEdit->text().trimmed();
    d.legend = legendBox->isChecked();
    d.fields = m_fields;
    return d;
}

void ChartWindow::settingsChanged()
{
    if (m_loading) return;
    // Only numbers are summed, averaged or compared; anything else is counted.
    const int value = valueFieldBox->currentIndex();
    // Item 0 is "(Registros)" and has no field: item 3 reads m_fields[2]. An empty selection, -1,
    // also counts as not numeric.
    const bool numeric = value > 0 && m_fields[value - 1].numeric;
    if (!numeric && aggregateBox->currentIndex() != 0) {
        // Without this the change of index would call settingsChanged again and build the cube
        // twice. A loaded definition that sums a text field ends up as a count here.
        const QScopedValueRollback loading(m_loading, true);
        aggregateBox->setCurrentIndex(0);
    }
    aggregateBox->setEnabled(numeric);
    refresh();
}

void ChartWindow::refresh()
{
    const ChartDefinition settings = definition();
    // Built apart from m_pivot, which is replaced only at the end: if a step raises, the exports
    // still have the earlier cube.
    auto pivot = std::make_unique<Pivot>(m_data, settings.pivot);
    FillPivotDataSet(*m_cube, *pivot);
    cubeGrid->resizeColumnsToContents();
    // setChart gives the view ownership of the new chart and hands the old one back to the caller,
    // so it must be fetched first and deleted afterwards.
    QChart *previous = chartView->chart();
    chartView->setChart(BuildChart(*pivot, settings));
    delete previous;
    m_pivot = std::move(pivot);
}

void ChartWindow::updateCaption(const QString &name)
{
    setWindowTitle(name.isEmpty() ? Caption : Caption + QStringLiteral(": ") + name);
}

// The first save of a new chart asks for a name and keeps the number it gets, so later saves
// redesign that same chart. Cancelling the question leaves the window unchanged.
void ChartWindow::save()
{
    if (m_number) {
        m_charts.Redesign(*m_number, definition());
    } else {
        QString name = m_charts.DefaultName();
        if (!ui::Dialogs::instance().InputQuery(Caption, QStringLiteral("Nombre de la Gráfica :"), name)) return;
        m_number = m_charts.Save(name, definition());
    }
    // Reached only when the save did not raise, so saved() never reports a failed one; once true
    // it stays true.
    m_saved = true;
    updateCaption(m_charts.Name(*m_number));
}

std::optional<QString> ChartWindow::askFile(const QString &caption, const QString &filter, const QString &extension)
{
    ui::FileRequest request;
    request.caption = caption;
    request.filter = filter;
    request.defaultExt = extension;
    // Proposes the chart's title as the file name. Cancelling or leaving the name blank returns
    // nothing, and the export then ends without writing.
    request.fileName = ChartTitle(*m_pivot, definition());
    if (!ui::Dialogs::instance().saveFile(request) || request.fileName.trimmed().isEmpty()) return std::nullopt;
    return ensureExtension(request.fileName, extension);
}

void ChartWindow::exportPng()
{
    if (const auto file = askFile(QStringLiteral("Exportar la Gráfica"), QStringLiteral("Imagen PNG (*.png)|*.png"), QStringLiteral("png")))
        ExportChartPng(*m_pivot, definition(), *file);
}

void ChartWindow::exportPdf()
{
    if (const auto file = askFile(QStringLiteral("Exportar la Gráfica"), QStringLiteral("Documento PDF (*.pdf)|*.pdf"), QStringLiteral("pdf")))
        ExportChartPdf(*m_pivot, definition(), *file);
}

void ChartWindow::exportSpreadsheet()
{
    if (const auto file = askFile(QStringLiteral("Exportar el Cubo"), QStringLiteral("Libro de Excel (*.xlsx)|*.xlsx"), QStringLiteral("xlsx")))
        ExportPivotSpreadsheet(*m_pivot, *file);
}

} // namespace chartlib
