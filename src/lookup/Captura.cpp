/*
 * Serves one lookup selection at a time, from the field's SQL to the values of the chosen row.
 * mostrar loads the field's settings into the window, opens the list without rows and runs the
 * window modally; FormShow then gets the rows and fills the column selector. The search box moves
 * the current row of CdsTmp, which the grid shows through Datos1. Accepting copies that row into
 * FValores and, when the target dataset is being edited, into its fields. Part of this state is in
 * file-level variables, so a second selection must not start before the first has ended.
 */
#include "Captura.h"

#include "KPField.h"
#include "WhereOfLines.h"

#include "controls/KNavegador.h"
#include "controls/KsCmbCodigo.h"
#include "controls/PravelDBgrid.h"
#include "data/SClientDataSet.h"
#include "db/DataSetModel.h"
#include "db/DataSource.h"
#include "db/DbTypes.h"
#include "db/Field.h"
#include "qbe/KSDBQbe.h"
#include "rtl/Format.h"
#include "rtl/SessionGlobals.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/SpeedButton.h"
#include "ui/Tag.h"

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace lookup {

namespace {

// The state of the selection being served: one at a time.
QPointer<TCaptura> gCaptura;
// A guarded pointer: it turns null if the lookup field is destroyed, which BitBtnAceptarClick
// checks before using it.
QPointer<TKPField> gLupaActual;
// Captions by column position: either empty or one for each column of the list.
QStringList gSlTitulos;
// Set when a row was taken by double click. The window then closes through reject, so its result
// alone would read as a cancel.
bool gBoDobleClick = false;
// The search text as it was before the latest key, put back when the new text does not fit the
// column.
QString gStBusqueda;

QLabel *label(QWidget *parent, const QString &text, const QRect &geometry)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(geometry);
    return l;
}

QLineEdit *edit(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(geometry);
    return e;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    // Keeps a focused button from becoming the default one, so that Enter stays with Aceptar.
    b->setAutoDefault(false);
    return b;
}

// The column of `list` named `name` (upper-cased and trimmed), or none.
db::Field *column(const db::DataSet &list, const QString &name)
{
    for (int i = 0; i < list.FieldCount(); ++i)
        if (list.Fields()[i]->FieldName().trimmed().toUpper() == name)
            return list.Fields()[i];
    return nullptr;
}

// The search text as a value of the kind the column holds; false when it is not one.
bool converted(const QString &text, const rtl::Variant &current, rtl::Variant &value)
{
    // The kind is read from the value in the current row. Any kind other than the three below,
    // such as text, takes the typed text unchanged.
    switch (current.type()) {
    case rtl::VarType::Int: {
        qint64 number = 0;
        // The assignment sits behind the && so that value is written only after the text was
        // parsed; a failed parse leaves it untouched.
        return rtl::TryStrToInt(text, number) && ((value = number), true);
    }
    case rtl::VarType::Double: {
        double number = 0;
        return rtl::TryStrToFloat(text, number) && ((value = number), true);
    }
    case rtl::VarType::DateTime: {
        rtl::DateTime date;
        return rtl::TryStrToDate(text, date) && ((value = date), true);
    }
    default:
        value = text;
        return true;
    }
}


} // namespace

TCaptura::TCaptura(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Captura"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(721, 409);

    CdsTmp = new data::SClientDataSet(this);
    CdsTmp->setObjectName(QStringLiteral("CdsTmp"));
    CdsTmp->setProviderName(QStringLiteral("DtsPTemporal"));
    CdsTmp->setSAuditFields(false);
    // Captions are set on the fields after each open, because the fields must exist before they
    // can be labelled.
    CdsTmp->AfterOpen = [this](db::DataSet &) { CdsTmpAfterOpen(); };
    Datos1 = new db::DataSource(this);
    Datos1->setObjectName(QStringLiteral("Datos1"));
    Datos1->setDataSet(CdsTmp);
    Datos1->OnDataChange = [this](db::DataSource &, db::Field *) { Datos1DataChange(); };

    label(this, QStringLiteral("Campo"), {8, 4, 200, 16});
    CmbCampos = new controls::TKsCmbCodigo(this);
    CmbCampos->setObjectName(QStringLiteral("CmbCampos"));
    CmbCampos->setMaxVisibleItems(15);
    CmbCampos->setGeometry(8, 20, 200, 22);
    // activated reports only the user's choices; the setCurrentIndex in FormShow does not clear
    // the search through it.
    connect(CmbCampos, &QComboBox::activated, this, [this] { CmbCamposClick(); });
    label(this, QStringLiteral("Busqueda Incremental"), {216, 4, 200, 16});
    edtBusqueda = edit(this, "edtBusqueda", {216, 20, 200, 22});
    // The filter sees a key before the edit does, which is how the previous text can still be
    // read.
    edtBusqueda->installEventFilter(this);
    // textChanged also fires for setText, and SpeedButton1Click relies on that to start a search.
    connect(edtBusqueda, &QLineEdit::textChanged, this,
            ui::guarded([this](const QString &text) { edtBusquedaChange(text); }));
    label(this, QStringLiteral("Busqueda por Valor"), {424, 4, 200, 16});
    edtValor = edit(this, "edtValor", {424, 20, 176, 22});
    SpeedButton1 = new ui::SpeedButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFlat(true);
    SpeedButton1->setText(QStringLiteral("»"));
    SpeedButton1->setGeometry(602, 20, 22, 22);
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };

    DBGrid1 = new controls::TPravelDBgrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(8, 50, 705, 300);
    DBGrid1->setDataSource(Datos1);
    // A list to choose from: moving through it never opens a cell editor.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(DBGrid1, &QTableView::doubleClicked, this, ui::guarded([this] { DBGrid1DblClick(); }));

    KNavegador1 = new controls::TKNavegador(this);
    KNavegador1->setObjectName(QStringLiteral("KNavegador1"));
    KNavegador1->setVisibleButtons({controls::nbFirst, controls::nbPrior, controls::nbNext, controls::nbLast});
    KNavegador1->setDataSource(Datos1);
    KNavegador1->setGeometry(8, 356, 120, 26);

    KSDBQbe1 = new qbe::TKSDBQbe(this);
    KSDBQbe1->setObjectName(QStringLiteral("KSDBQbe1"));
    KSDBQbe1->PermiteFiltro = false;
    KSDBQbe1->Refrescar = true;
    KSDBQbe1->SQLUpperCase = true;
    KSDBQbe1->setText(QStringLiteral("Query     "));
    KSDBQbe1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    KSDBQbe1->setToolTip(QStringLiteral("Query By Example"));
    KSDBQbe1->setGeometry(136, 356, 90, 28);

    BitBtnAceptar = button(this, "BitBtnAceptar", QStringLiteral("Aceptar"), {440, 356, 88, 28});
    BitBtnAceptar->setDefault(true);
    // The values are copied before done, because done ends the modal loop and mostrar then reads
    // FValores.
    connect(BitBtnAceptar, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] { BitBtnAceptarClick(); });
        done(ui::mrOk);
    });
    BitBtn2 = button(this, "BitBtn2", QStringLiteral("Cancelar"), {532, 356, 88, 28});
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    BitBtn3 = button(this, "BitBtn3", QStringLiteral("Ayuda"), {624, 356, 88, 28});
    BitBtn3->setEnabled(false); // there is no help for the lookup: a live button would do nothing

    sistemas = new QFrame(this);
    sistemas->setObjectName(QStringLiteral("sistemas"));
    sistemas->setGeometry(232, 352, 200, 36);
    auto *logo = label(sistemas, QStringLiteral("PRAVEL"), {4, 2, 80, 32});
    logo->setToolTip(QStringLiteral("Acerca de Pravel"));
    QFont bold = logo->font();
    bold.setBold(true);
    logo->setFont(bold);
    LblVersion = label(sistemas, QString(), {88, 2, 110, 32});
    LblVersion->setObjectName(QStringLiteral("LblVersion"));
}

TCaptura::~TCaptura() = default;

bool TCaptura::mostrar(TKPField &lupa)
{
    // Tag 0 makes FormShow fetch the whole list at once; any other tag makes it start with the
    // query control instead.
    FBoAbrir = ui::Tag(&lupa) == 0;
    gLupaActual = &lupa;
    gBoDobleClick = false;
    // These are copies. Accepting a row trims and upper-cases them without altering the lookup
    // field's own lists.
    FVariables = lupa.Variables;
    // Accepting only appends, so values from the previous selection have to go first.
    FValores.clear();
    FDestino = lupa.Destino;
    FDataSet = lupa.DataSet;
    setWindowTitle(lupa.Titulo);

    CdsTmp->Close();
    CdsTmp->setRemoteServer(lupa.Servidor);
    CdsTmp->setCommandText(QString());
    CdsTmp->setCommandText(lupa.SQL.join(QLatin1Char('\n')));
    KSDBQbe1->setDataset(CdsTmp);
    gSlTitulos = lupa.Titulos;
    // Decides how an extra condition is joined on. SQL that already has a WHERE gets " AND 1=0",
    // other SQL gets " WHERE 1=0"; both are false for every row, so only the columns arrive.
    const bool where = FindWhere(lupa.SQL).line >= 0;
    ui::setTag(KSDBQbe1, where ? 1 : 0);

    rtl::SessionGlobals &session = rtl::Session();
    // A blank format is replaced in the session itself, so later readers of the session get the
    // default too.
    if (session.gStDateFormat.trimmed().isEmpty())
        session.gStDateFormat = QStringLiteral("dd/MM/yyyy");
    KSDBQbe1->FormatoFecha = session.gStDateFormat;
    KSDBQbe1->Refrescar = true;
    KSDBQbe1->Inicializar(false);
    // The list's columns, without rows.
    KSDBQbe1->Kquery(where ? QStringLiteral(" AND 1=0") : QStringLiteral(" WHERE 1=0"));

    DBGrid1->setEnabled(true);
    // Showing the window triggers showEvent and with it FormShow, so everything set above must be
    // ready by now.
    const int result = ui::Dialogs::instance().runModal(*this);
    const bool accepted = result == ui::mrOk || gBoDobleClick;
    // After a cancel FValores is empty and the lookup field keeps the values of its earlier
    // selection.
    if (!FValores.isEmpty())
        lupa.Valores = FValores;
    CdsTmp->Close();
    return accepted;
}

void TCaptura::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Guarded because an exception must not travel through Qt's event delivery.
    ui::runGuarded([this] { FormShow(); });
}

void TCaptura::FormShow()
{
    KSDBQbe1->setFlat(false);
    const rtl::DateTime today = rtl::DateTime::today();
    // The text follows today's date: in 2031 it reads "Versión 31.0 2031".
    LblVersion->setText("Versión " + rtl::FormatDateTime(QStringLiteral("yy"), today) + ".0 "
                        + rtl::FormatDateTime(QStringLiteral("yyyy"), today));
    // The empty condition replaces the 1=0 used by mostrar, so the rows are fetched now.
    if (FBoAbrir)
        KSDBQbe1->Kquery(QString());
    else
        KSDBQbe1->Click();

    CmbCampos->clear();
    CmbCampos->Codigos().clear();
    // Codigos and the visible items are filled in step, so the selected index also finds the field
    // name. With three columns and two titles, the third item shows its field name.
    for (int i = 0; i < CdsTmp->FieldCount(); ++i) {
        const QString name = CdsTmp->Fields()[i]->FieldName();
        CmbCampos->Codigos() << name;
        CmbCampos->addItem(gSlTitulos.isEmpty() ? name : gSlTitulos.value(i, name));
    }
    CmbCampos->setCurrentIndex(CmbCampos->count() ? 0 : -1);
    // Clearing fires textChanged with an empty text, which edtBusquedaChange ignores.
    edtBusqueda->clear();
    edtValor->clear();
}

void TCaptura::CdsTmpAfterOpen()
{
    // Titles are matched by position, so a wrong count is reported and no label is changed, rather
    // than captions landing on the wrong columns.
    if (!gSlTitulos.isEmpty() && gSlTitulos.size() != CdsTmp->FieldCount()) {
        ui::Dialogs::instance().ShowMessage(QStringLiteral("[Error en TITULOS][Falta definicion de titulos]"));
    } else {
        for (int i = 0; i < gSlTitulos.size(); ++i)
            CdsTmp->Fields()[i]->setDisplayLabel(gSlTitulos[i]);
    }
    DBGrid1->resize(DBGrid1->width() + 1, DBGrid1->height());
    DBGrid1->resize(DBGrid1->width() - 1, DBGrid1->height());
    // Whole names, and the list's width used: the last column takes what is left.
    DBGrid1->resizeColumnsToContents();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
}

void TCaptura::Datos1DataChange()
{
    // Accepting needs a current row, so the button follows the list each time its data changes.
    BitBtnAceptar->setEnabled(CdsTmp->Active() && !CdsTmp->IsEmpty());
}

void TCaptura::BitBtnAceptarClick()
{
    ui::Dialogs &dialogs = ui::Dialogs::instance();
    // FVariables and FDestino are read as pairs: entry i names the list column and the field that
    // receives it. A faulty entry stops the loop, and the entries before it stay copied.
    for (int i = 0; i < FVariables.size(); ++i) {
        const QString v = FVariables[i].toUpper().trimmed();
        if (v.isEmpty()) {
            dialogs.ShowMessage(QStringLiteral("[Error en VARIABLES][Linea (%1) vacia ]").arg(i + 1));
            return;
        }
        FVariables[i] = v;
        const db::Field *value = column(*CdsTmp, v);
        if (!value) {
            dialogs.ShowMessage("[Error en VARIABLES][no existe variable <" + v + "> en Query ]");
            return;
        }
        FValores << value->AsString();
        // Without a target dataset the values are only collected in FValores.
        if (!FDataSet)
            continue;
        // value(i) gives an empty text when FDestino is shorter than FVariables, so a missing
        // entry ends in the same message as a blank one.
        const QString d = FDestino.value(i).toUpper().trimmed();
        if (d.isEmpty()) {
            dialogs.ShowMessage(QStringLiteral("[Error en DESTINO][Linea (%1) vacia ]").arg(i + 1));
            return;
        }
        FDestino[i] = d;
        // A dataset that is neither in edit nor in insert is not written to, but the remaining
        // values are still collected.
        if (FDataSet->State() != db::dsEdit && FDataSet->State() != db::dsInsert)
            continue;
        // Done before the field is written, since ValidarValor does not set LookUpValue for a
        // value from the list and the saved handlers may read it.
        if (gLupaActual)
            AsignarLookUpValue(*gLupaActual, *CdsTmp);
        db::Field *target = FDataSet->FieldByName(d);
        // Slot 3, for example, becomes 1003; ValidarValor subtracts the 1000 to find the lookup
        // and skips the server query.
        const int tag = ui::Tag(target);
        // The added 1000 tells validation mode that the value comes from the list.
        ui::setTag(target, tag + 1000);
        try {
            target->setAsString(value->AsString());
        } catch (...) {
            // The tag must be restored on failure too. Left at 1003, it would let values typed
            // later pass unchecked.
            ui::setTag(target, tag);
            throw;
        }
        ui::setTag(target, tag);
    }
}

void TCaptura::DBGrid1DblClick()
{
    if (!CdsTmp->Active() || CdsTmp->IsEmpty())
        return;
    // The copy comes before the flag: if it throws, the flag stays false and the window stays
    // open.
    BitBtnAceptarClick();
    gBoDobleClick = true;
    reject();
}

void TCaptura::CmbCamposClick()
{
    edtBusqueda->clear();
    edtValor->clear();
}

bool TCaptura::eventFilter(QObject *watched, QEvent *event)
{
    // Only notes the text; the event goes on to the base class, so the key still reaches the edit.
    if (watched == edtBusqueda && event->type() == QEvent::KeyPress)
        gStBusqueda = edtBusqueda->text();
    return QDialog::eventFilter(watched, event);
}

void TCaptura::edtBusquedaChange(const QString &text)
{
    if (text.isEmpty() || !CdsTmp->Active())
        return;
    const QString name = CmbCampos->Codigos().value(CmbCampos->currentIndex());
    const db::Field *field = CdsTmp->FindField(name);
    if (!field)
        return;
    rtl::Variant value;
    // In an integer column, typing x after 12 gives "12x", which does not convert, so the edit
    // returns to "12". The blocker keeps that setText from calling this handler again.
    if (!converted(text, field->Value(), value)) {
        const QSignalBlocker blocker(edtBusqueda);
        edtBusqueda->setText(gStBusqueda);
        edtValor->clear();
        return;
    }
    // Numbers are matched by their displayed digits; other kinds go to Locate, which ignores case
    // and accepts the beginning of a value.
    if (db::IsNumericType(field->DataType())) locateLeadingDigits(*field, text);
    else CdsTmp->Locate(name, value, db::loCaseInsensitive | db::loPartialKey);
}

// A number is found by the digits it starts with, as the user reads it in the list.
void TCaptura::locateLeadingDigits(const db::Field &field, const QString &digits)
{
    const db::DataSetModel &rows = *DBGrid1->dataSetModel();
    const int column = rows.columnOf(&field);
    // Takes the first match in list order: "12" stops at 120 if that row comes before 12. Without
    // a match the current row stays.
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.index(row, column).data().toString().startsWith(digits)) {
            // Model rows count from 0 and records from 1, so model row 4 is record 5.
            CdsTmp->setRecNo(row + 1);
            return;
        }
    }
}

void TCaptura::SpeedButton1Click()
{
    // No key was pressed in edtBusqueda, so its text is saved here for the case that edtValor does
    // not fit the column.
    gStBusqueda = edtBusqueda->text();
    edtBusqueda->setText(edtValor->text());
}

QWidget *CreateCaptura(QObject *owner)
{
    Q_UNUSED(owner) // a window cannot be a child of the application object; the host frees it
    gCaptura = new TCaptura;
    return gCaptura;
}

TCaptura *Captura()
{
    return gCaptura;
}

bool MostrarCaptura(TKPField &lupa)
{
    // Also creates a new window when the earlier one was destroyed, because gCaptura is then null.
    if (!gCaptura)
        CreateCaptura(nullptr);
    return gCaptura->mostrar(lupa);
}

} // namespace lookup
