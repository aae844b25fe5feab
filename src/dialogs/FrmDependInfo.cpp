/*
 * Lists the suite's libraries in a read-only grid, one row for each that loads. The constructor
 * builds an in-memory data set, a data source over it and a model that feeds the grid, all shaped
 * by one column table. Each time the window is shown, the rows are rebuilt through getLibraryInfo,
 * so they reflect what loads at that moment.
 */
#include "FrmDependInfo.h"

#include "db/ClientDataSet.h"
#include "db/DataSetModel.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "ui/Dialogs.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace dialogs {

namespace {

struct Column {
    const char *name;
    int size;
    const char *label;
    int width;
};

// The order here sets both the field order and the grid columns, since the widths are applied by
// index further down.
const Column kColumns[] = {
    {"LIB_NOMB", 255, "Nombre", 140},
    {"LIB_FILE", 1024, "Ruta", 205},
    {"LIB_VERS", 80, "Versión", 78},
    {"LIB_FECH", 80, "Fecha", 147},
};

} // namespace

TFrmDependInfo::TFrmDependInfo(QWidget *owner, const QStringList &libraries)
    : QDialog(owner, Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      fLibraries(libraries)
{
    setObjectName(QStringLiteral("FrmDependInfo"));
    setWindowTitle(QStringLiteral("Librerías Vinculadas"));
    setMinimumSize(613, 160);
    resize(613, 160);

    CdsDependencias = new db::ClientDataSet(this);
    CdsDependencias->setObjectName(QStringLiteral("CdsDependencias"));
    for (const Column &column : kColumns) CdsDependencias->FieldDefs().Add(QLatin1String(column.name), db::ftString, column.size);
    // The field definitions must be in place before this call, and the labels come after it
    // because they are set on the created fields.
    CdsDependencias->CreateDataSet();
    for (const Column &column : kColumns)
        CdsDependencias->FieldByName(QLatin1String(column.name))->setDisplayLabel(QString::fromUtf8(column.label));

    DtsDependencias = new db::DataSource(this);
    DtsDependencias->setObjectName(QStringLiteral("DtsDependencias"));
    DtsDependencias->setDataSet(CdsDependencias);

    DBGrdDependencias = new QTableView(this);
    DBGrdDependencias->setObjectName(QStringLiteral("DBGrdDependencias"));
    fModel = new db::DataSetModel(DtsDependencias, DBGrdDependencias);
    DBGrdDependencias->setModel(fModel);
    DBGrdDependencias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrdDependencias->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrdDependencias->verticalHeader()->hide();
    DBGrdDependencias->verticalHeader()->setDefaultSectionSize(20);
    for (int i = 0; i < int(std::size(kColumns)); ++i) DBGrdDependencias->setColumnWidth(i, kColumns[i].width);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrdDependencias);

    // Subtracting half the dialog's size from the owner's centre centres it, so this has to follow
    // the resize: at 613 by 160 the offset is (306, 79), and a centre at (1000, 500) gives (694,
    // 421).
    if (owner) move(owner->mapToGlobal(owner->rect().center()) - rect().center());
}

void TFrmDependInfo::showEvent(QShowEvent *event)
{
    MostrarInfoDependencias();
    QDialog::showEvent(event);
}

void TFrmDependInfo::MostrarInfoDependencias()
{
    // Without this, showing the window a second time would list every library twice.
    CdsDependencias->EmptyDataSet();
    for (const QString &library : fLibraries) {
        const TDependInfo info = getLibraryInfo(library);
        // An empty folder is how getLibraryInfo reports a library that did not load; one without
        // version data still gets its row.
        if (info.Ruta.trimmed().isEmpty()) continue;
        CdsDependencias->AppendRecord({info.FileName, info.Ruta, info.Version, info.Fecha});
    }
    CdsDependencias->First();
}

void MostrarLibreriasVinculadas(QWidget *owner)
{
    TFrmDependInfo dialog(owner);
    ui::Dialogs::instance().runModal(dialog);
}

} // namespace dialogs
