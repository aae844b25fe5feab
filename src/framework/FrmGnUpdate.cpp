/*
 * Lets the user type new values for a group of records and turns them into field pairs or an
 * update statement. PLsGn_GenerarEstructura lists the fields of a dataset that may be changed; the
 * FboGn_ methods pass such a list to showFor, which fills the grid and runs the dialog.
 * acceptValues closes it with mrYes only when there are changes and they pass validation. Grid
 * rows and fLista match by position, and Values relies on that to join the typed texts with their
 * fields.
 */
#include "FrmGnUpdate.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "ui/Dialogs.h"
#include "ui/Resource.h"
#include "ui/SpeedButton.h"

#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableWidget>

namespace framework {

namespace {

// Grid column indexes, in the same order as the header labels and the widths in the constructor; a
// change here has to be made there too.
enum Column { Descripcion, Campo, Tipo, Valor };

// Groups the field types into text "S", number "N" and date "D". Any other type gives an empty
// letter, but its field still gets a row in the grid.
QString typeLetter(db::FieldType type)
{
    switch (type) {
    case db::ftString:
    case db::ftFixedChar:
    case db::ftWideString:
        return QStringLiteral("S");
    case db::ftSmallint:
    case db::ftInteger:
    case db::ftLargeint:
    case db::ftFloat:
    case db::ftCurrency:
        return QStringLiteral("N");
    case db::ftDateTime:
        return QStringLiteral("D");
    default:
        return QString();
    }
}

// Leaves out calculated and lookup fields and six fixed names. The field name is put in upper case
// before the search, so names added to this list must be in upper case.
bool isUpdatable(const db::Field &field)
{
    static const QStringList fixed = {"COD_EMPR", "ACT_USUA", "ACT_HORA", "ACT_ESTA", "ADJ_GUID", "CAS_CONT"};
    return !field.Calculated() && !field.Lookup() && !fixed.contains(field.FieldName().toUpper());
}

QTableWidgetItem *cell(const QString &text, bool selectable, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    // The flags are built from nothing because a new table item is editable by default; only the
    // value column asks for that.
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (selectable) flags |= Qt::ItemIsSelectable;
    if (editable) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    return item;
}

ui::SpeedButton *button(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *button = new ui::SpeedButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setGeometry(geometry);
    return button;
}

} // namespace

TFrmGnUpdate::TFrmGnUpdate(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmGnUpdate"));
    setFixedSize(602, 220);

    EdtCampos = new QLineEdit(this);
    EdtCampos->setObjectName(QStringLiteral("EdtCampos"));
    EdtCampos->setGeometry(4, 4, 226, 22);
    // Each change of the search text moves the grid to the first matching description.
    connect(EdtCampos, &QLineEdit::textChanged, this, &TFrmGnUpdate::findText);

    StrngGrdUpdate = new QTableWidget(0, 4, this);
    StrngGrdUpdate->setObjectName(QStringLiteral("StrngGrdUpdate"));
    StrngGrdUpdate->setGeometry(0, 30, 602, 136);
    StrngGrdUpdate->setHorizontalHeaderLabels({QStringLiteral("DESCRIPCION"), QStringLiteral("CAMPO"),
                                               QStringLiteral("TIPO"), QStringLiteral("VALOR")});
    const int widths[] = {226, 127, 42, 178};
    for (int column = 0; column < 4; ++column) StrngGrdUpdate->setColumnWidth(column, widths[column]);
    StrngGrdUpdate->verticalHeader()->hide();
    StrngGrdUpdate->verticalHeader()->setDefaultSectionSize(20);
    StrngGrdUpdate->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts in all the ways the view knows, including a cell just becoming current, so a
    // value can be typed without a double click. The other columns are held back by their item
    // flags.
    StrngGrdUpdate->setEditTriggers(QAbstractItemView::AllEditTriggers);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(10, 172, 40, 40);
    Image1->setPixmap(ui::resourcePixmap(QStringLiteral("GnUpdate"), QSize(40, 40)));

    Label1 = new QLabel(QStringLiteral("Desea Continuar con La Actualización en  Grupo"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(60, 172, 360, 40);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    SpeedButton1 = button(this, "SpeedButton1", QStringLiteral("Si"), QRect(432, 176, 78, 32));
    SpeedButton2 = button(this, "SpeedButton2", QStringLiteral("No"), QRect(516, 176, 78, 32));
    SpeedButton1->OnClick = [this] { acceptValues(); };
    SpeedButton2->OnClick = [this] { done(ui::mrCancel); };
}

// Appends without clearing, so the caller must pass an empty list to avoid repeated fields. New
// entries have no value yet, and the names are put in upper case only on request.
void TFrmGnUpdate::PLsGn_GenerarEstructura(const db::DataSet &dataSet, UpdateFields &lista, bool upperCase)
{
    const db::Fields &fields = dataSet.Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const db::Field &field = *fields[i];
        if (!isUpdatable(field)) continue;
        const QString name = upperCase ? field.FieldName().toUpper() : field.FieldName();
        lista.append({name, field.DisplayLabel(), typeLetter(field.DataType()), QString()});
    }
}

void TFrmGnUpdate::PLsGn_LiberarEstructura(UpdateFields &lista)
{
    lista.clear();
}

bool TFrmGnUpdate::FboGn_EstructurarCambios(const UpdateFields &lista, QString &pares, bool upperCase)
{
    // Emptied first, so a cancelled dialog does not leave the caller with pairs from an earlier
    // run.
    pares.clear();
    if (!showFor(lista, UpdateOutput::Pairs, upperCase)) return false;
    pares = FCAmposBloqueo;
    return true;
}

bool TFrmGnUpdate::FboGn_EstructurarUpdate(const UpdateFields &lista, bool upperCase, const QString &,
                                           QString &sql, const db::ClientDataSet &dataSet)
{
    return FboGn_EstructurarUpdate(lista, upperCase, dataSet.CommandText(), sql);
}

bool TFrmGnUpdate::FboGn_EstructurarUpdate(const UpdateFields &lista, bool upperCase,
                                           const QString &commandText, QString &sql)
{
    sql.clear();
    if (!showFor(lista, UpdateOutput::Statement, upperCase)) return false;
    // The grid still holds the typed values after the dialog has closed. If no statement can be
    // made from them the result is false, even though the user accepted.
    sql = UpdateStatement(Values(), upperCase, commandText);
    return !sql.isEmpty();
}

bool TFrmGnUpdate::showFor(const UpdateFields &lista, UpdateOutput salida, bool upperCase)
{
    fSalida = salida;
    fUpperCase = upperCase;
    // The pairs of an earlier run are dropped before the dialog opens; acceptValues sets them
    // again only on success. The output kind and the case must also be set before that, since
    // acceptValues reads both.
    FCAmposBloqueo.clear();
    fillGrid(lista);
    setWindowTitle(QStringLiteral("Pravel %1 - Actualización en Grupo.").arg(QDate::currentDate().year()));
    if (const QScreen *screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
    return ui::Dialogs::instance().runModal(*this) == ui::mrYes;
}

void TFrmGnUpdate::fillGrid(const UpdateFields &lista)
{
    // Keeps a copy in grid order. Values pairs row n with entry n, so the rows must not be sorted
    // or removed while the dialog is in use.
    fLista = lista;
    StrngGrdUpdate->setRowCount(int(lista.size()));
    for (int row = 0; row < lista.size(); ++row) {
        const UpdateField &campo = lista[row];
        StrngGrdUpdate->setItem(row, Descripcion, cell(campo.DisplayLabel, true, false));
        StrngGrdUpdate->setItem(row, Campo, cell(campo.FieldName, false, false));
        StrngGrdUpdate->setItem(row, Tipo, cell(campo.Tipo, false, false));
        StrngGrdUpdate->setItem(row, Valor, cell(campo.Valor, true, true));
    }
}

UpdateFields TFrmGnUpdate::Values() const
{
    // Works on a copy, so fLista keeps the values it was opened with. A row without an item counts
    // as an empty value.
    UpdateFields valores = fLista;
    for (int row = 0; row < valores.size() && row < StrngGrdUpdate->rowCount(); ++row) {
        const QTableWidgetItem *item = StrngGrdUpdate->item(row, Valor);
        valores[row].Valor = item ? item->text() : QString();
    }
    return valores;
}

void TFrmGnUpdate::findText(const QString &text)
{
    for (int row = 0; row < StrngGrdUpdate->rowCount(); ++row) {
        const QTableWidgetItem *item = StrngGrdUpdate->item(row, Descripcion);
        // The match may be anywhere in the description and ignores case: "fec" finds "Fecha de
        // ingreso". An empty search text matches the first row; with no match the current cell
        // stays where it is.
        if (item && item->text().contains(text, Qt::CaseInsensitive)) {
            StrngGrdUpdate->setCurrentCell(row, Valor);
            StrngGrdUpdate->scrollToItem(StrngGrdUpdate->item(row, Valor), QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

// Checks in two steps, first that something was changed and then that the values are valid for the
// output asked for. Either refusal shows a message and leaves the dialog open with the typed
// values.
void TFrmGnUpdate::acceptValues()
{
    // Moving the current cell commits a value still in its editor.
    StrngGrdUpdate->setCurrentIndex(QModelIndex());
    EdtCampos->setFocus();
    // Read only after the current cell has moved, otherwise the text still in an open editor would
    // be missing.
    const UpdateFields valores = Values();
    const QString pares = UpdatePairs(valores, fUpperCase);
    if (pares.isEmpty()) {
        ui::Dialogs::instance().ShowMessage(QStringLiteral("No Existen Modificaciones Para Actualizar!!!"));
        return;
    }
    const QString refusal = ValidateUpdateValues(valores, fSalida);
    if (!refusal.isEmpty()) {
        ui::Dialogs::instance().MessageDlg(refusal, ui::mtWarning, ui::mbOK);
        return;
    }
    // Stored just before closing with mrYes, so FboGn_EstructurarCambios finds pairs that have
    // passed both checks.
    FCAmposBloqueo = pares;
    done(ui::mrYes);
}

} // namespace framework
