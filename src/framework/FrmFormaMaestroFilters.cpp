// Host filter, saved-query menu and audit date filter of the master form.
#include "FrmFormaMaestro.h"

#include "FilterStatements.h"

#include "controls/Pictures.h"
#include "controls/PravelDBgrid.h"
#include "data/SClientDataSet.h"
#include "db/DataSetModel.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "qbe/KSDBQbe.h"
#include "rtl/Application.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/IniFile.h"
#include "rtl/PravelPath.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/SpeedButton.h"
#include "ui/Tag.h"

#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace framework {

namespace {

// The keys and the exit of the date edits go to the window's handlers.
class DateEditFilter : public QObject {
public:
    // The edit is the parent of the filter and destroys it, so callers needn't keep the pointer.
    // The window is held by reference and must outlive the edit.
    DateEditFilter(TfrmFormaMaestro &window, QLineEdit &edit) : QObject(&edit), m_window(window), m_edit(edit)
    {
        edit.installEventFilter(this);
    }

    // Returning true swallows the event, which happens just for a character the window refuses;
    // keys without text, such as the arrows, pass. The exit check raises on a bad date, and Qt
    // doesn't support exceptions leaving an event handler, hence runGuarded.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent *>(event)->text();
            return !text.isEmpty() && !m_window.EdtFecFiltKeyPress(m_edit, text[0]);
        }
        // Only a move to another control is an exit: a box or menu taking the focus is not.
        if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason
            && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            ui::runGuarded([this] { m_window.EdtFecFiltExit(m_edit); });
        return false;
    }

private:
    TfrmFormaMaestro &m_window;
    QLineEdit &m_edit;
};

// The panel must already have a layout, since the label and the edit are added to it here.
QLineEdit *dateEdit(QWidget *panel, const QString &name, const QString &caption)
{
    auto *edit = new QLineEdit(panel);
    edit->setObjectName(name);
    edit->setFixedSize(87, 22);
    // Room for a date with a four-digit year, such as 31/12/2024.
    edit->setMaxLength(10);
    auto *label = new QLabel(caption, panel);
    label->setBuddy(edit);
    panel->layout()->addWidget(label);
    panel->layout()->addWidget(edit);
    return edit;
}

QString aliasOf(const data::SClientDataSet &dataSet)
{
    return MainTableAlias(dataSet.CommandText(), dataSet.SMainTable());
}

// The type of a column of the dataset, from its field or, once closed, its field definitions;
// an unknown column raises the dataset's error.
db::FieldType fieldTypeOf(const db::DataSet &dataSet, const QString &name)
{
    // The fields come first, then the definitions; the final FieldByName is reached for unknown
    // names and is there to raise.
    if (const db::Field *field = dataSet.FindField(name)) return field->DataType();
    if (const db::FieldDef *def = dataSet.FieldDefs().Find(name)) return def->DataType;
    return dataSet.FieldByName(name)->DataType();
}

void assignText(db::Field &field, const QString &value)
{
    // Numeric fields receive a converted number, the others the text as it is.
    if (db::IsNumericType(field.DataType())) field.setAsFloat(rtl::StrToFloat(value));
    else field.setAsString(value);
}

// An auditor sees the audit stamps in the grid.
void showStamps(TfrmFormaMaestro &window)
{
    const QStringList stampNames = {QStringLiteral("act_usua"), QStringLiteral("act_hora"), QStringLiteral("act_esta")};
    db::DataSetModel *model = window.DBGFrm->dataSetModel();
    // A model with its own column list shows what is listed, so the missing stamps are added to
    // that list, ignoring case to avoid duplicates. Without a list, the visibility of the fields
    // is changed instead.
    if (model && !model->columns().isEmpty()) {
        QStringList columns = model->columns();
        for (const QString &stampName : stampNames)
            if (!columns.contains(stampName, Qt::CaseInsensitive)) columns << stampName;
        model->setColumns(columns);
        return;
    }
    for (const QString &stampName : stampNames)
        if (db::Field *field = window.MainDataSet()->FindField(stampName)) field->setVisible(true);
}

// Re-opens the dataset on the base SQL cut for the new condition `where` and the order.
void reopenQuery(data::SClientDataSet &dataSet, const QString &sqlBase, QString where, const QString &order,
                   const QString &alias, int codEmpr, const std::function<void(db::Params &)> &fillParams = {})
{
    // An empty base falls back to the dataset's present statement. Starting from the stored base
    // keeps the conditions of successive queries from piling up.
    const QString base = CutBaseSql(sqlBase.isEmpty() ? dataSet.CommandText() : sqlBase, where, alias, codEmpr);
    dataSet.Close();
    // This is a copy, taken before Clear empties the dataset's own list.
    const db::Params kept = dataSet.Params();
    dataSet.setCommandText(base + QLatin1Char(' ') + where + QLatin1Char(' ') + order);
    dataSet.Params().Clear();
    dataSet.Params().ParseSQL(dataSet.CommandText(), true);
    // Parameters the base statement had keep their values, in the type their fields had.
    for (int i = 0; i < dataSet.Params().Count(); ++i) {
        db::Param &param = dataSet.Params()[i];
        const db::Param *old = kept.FindParam(param.Name());
        // Parameters that the new condition brings in have no old value and are left for
        // fillParams.
        if (!old) continue;
        param.setDataType(old->DataType());
        // Null is handled first, because reading it as text or number would lose the null.
        // Integers are then tested before the general numeric case, so they don't pass through a
        // float.
        if (old->IsNull()) param.setValue(old->Value());
        else if (db::IsTextType(old->DataType())) param.setAsString(old->AsString());
        else if (old->DataType() == db::ftSmallint || old->DataType() == db::ftInteger || old->DataType() == db::ftLargeint)
            param.setAsInteger(old->AsInteger());
        else if (old->DataType() == db::ftBoolean) param.setAsBoolean(old->Value().toBool());
        else if (db::IsNumericType(old->DataType()) || db::IsDateTimeType(old->DataType())) param.setAsFloat(old->AsFloat());
        else param.setValue(old->Value());
    }
    // Runs after the old values are restored, so the caller's values win when a parameter had one
    // already, as with a date filter applied twice.
    if (fillParams) fillParams(dataSet.Params());
    dataSet.Open();
    // The handler is optional and is called explicitly, so that it sees the row reached after
    // reopening.
    if (dataSet.AfterScroll) dataSet.AfterScroll(dataSet);
}

} // namespace

// --- host filter ----------------------------------------------------------------------------

void TfrmFormaMaestro::applyHostFilter()
{
    // Prepares the query component and the company first, then opens the dataset: as it stands if
    // the host filter names no field, otherwise with the filter added to its statement. If that
    // finds nothing, a new record is started with the filter's values.
    rtl::SessionGlobals &session = rtl::Session();
    DBQbe1->Inicializar(isAuditor());
    cmbEmpresaChange();
    db::ClientDataSet *dataSet = DBQbe1->Dataset();
    if (!dataSet) return;
    if (!m_hostFilterNamesField) {
        if (!dataSet->Active()) dataSet->Open();
        if (isAuditor()) showStamps(*this);
        return;
    }
    auto *server = qobject_cast<data::SClientDataSet *>(dataSet);
    const QString alias = server ? aliasOf(*server) : QString();
    const QString filter = RebuildHostFilter(session.gStFiltro, alias);
    QSet<QString> columns;
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        // Both spellings are accepted: with alias T, column NUM is listed as NUM and as T.NUM.
        const QString name = dataSet->Fields()[i]->FieldName().toUpper();
        columns << name << AliasPrefix(alias).toUpper() + name;
    }
    // The filter becomes part of the statement's text, so its columns are checked before the
    // statement is built.
    CheckHostFilter(filter, columns);
    // A nonzero tag on DBQbe1 joins with AND, zero starts a WHERE. Company 5 with alias T and tag
    // 0 adds " WHERE T.COD_EMPR = 5 " and then the filter, which must therefore bring its own
    // leading AND.
    const QString sql = dataSet->CommandText().trimmed()
                        + (ui::Tag(DBQbe1) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + AliasPrefix(alias)
                        + QStringLiteral("COD_EMPR = ") + QString::number(session.gStCodEmpr.toInt()) + QLatin1Char(' ')
                        + filter;
    dataSet->Close();
    dataSet->setCommandText(sql);
    dataSet->Open();
    // The statement now contains the filter, so a later call must take the plain path and not add
    // it again. An error on opening leaves the flag set.
    m_hostFilterNamesField = false;
    if (!dataSet->IsEmpty()) return;
    try {
        dataSet->Append();
    } catch (const rtl::EAbort &) {
        return; // the user may not insert: nothing to pre-fill
    }
    // A copy, because TakeFilterPair works through the text and the session's filter must stay
    // whole.
    QString text = session.gStFiltro;
    QString column, value;
    bool more = true;
    while (more) {
        // more is tested at the top of the loop, so the last pair is still assigned after
        // TakeFilterPair reports that none follow.
        more = TakeFilterPair(text, column, value);
        // Only "column = value" pairs give a value; other comparisons leave the field as it is.
        if (db::Field *field = dataSet->FindField(column)) assignText(*field, value);
    }
}

bool TfrmFormaMaestro::HallarVariyValor(QString &text, QString &column, QString &value)
{
    return TakeFilterPair(text, column, value);
}

// --- saved queries --------------------------------------------------------------------------

// Said by the filter button and its menu when there is nothing to choose.
QString TfrmFormaMaestro::noSavedQueries()
{
    return QString::fromUtf8("No hay consultas guardadas: guárdelas desde la consulta por ejemplo (QBE).");
}

void TfrmFormaMaestro::TBtnFiltroPressed()
{
    // Fills the list first, so the message depends on the files present at this moment.
    TBtnFiltroClick();
    if (PpFiltro->isEmpty()) ui::Dialogs::instance().MessageDlg(noSavedQueries(), ui::mtInformation, ui::mbOK);
}

void TfrmFormaMaestro::TBtnFiltroClick()
{
    // Each window has its own folder, "T" plus its object name: FrmX reads from Consultas/TFrmX.
    // MyPopupHandler relies on the path stored here.
    m_queryFolder = rtl::PravelPath(QStringLiteral("Consultas")) + QStringLiteral("/T") + objectName();
    PpFiltro->clear();
    const QDir folder(m_queryFolder);
    if (!folder.exists()) return;
    // Dropping the 4 characters of ".kqb" shows VENTAS.kqb as VENTAS; MyPopupHandler puts the
    // extension back to find the file.
    for (const QString &file : folder.entryList({QStringLiteral("*.kqb")}, QDir::Files, QDir::Name))
        PpFiltro->addAction(file.chopped(4));
}

void TfrmFormaMaestro::PpFiltroPopup()
{
    // The arrow opens the menu without a click on the button: the list is read again here.
    TBtnFiltroClick();
    // The hint is a disabled entry, so it can't be chosen and never reaches MyPopupHandler.
    if (PpFiltro->isEmpty()) PpFiltro->addAction(noSavedQueries())->setEnabled(false);
    for (QAction *item : PpFiltro->actions()) {
        // Dropping earlier connections keeps one choice from running the handler twice.
        item->disconnect(this);
        connect(item, &QAction::triggered, this, ui::guarded([this, item] { MyPopupHandler(item); }));
    }
}

void TfrmFormaMaestro::MyPopupHandler(QAction *item)
{
    data::SClientDataSet *main = MainQuery();
    if (!main) return;
    // Menu texts may contain ampersands as shortcut marks, which aren't part of the file name.
    const QString name = QString(item->text()).remove(QLatin1Char('&'));
    const rtl::IniFile file(m_queryFolder + QLatin1Char('/') + name + QStringLiteral(".kqb"));
    const QString alias = aliasOf(*main);
    const int codEmpr = rtl::Application::instance().Tag;
    QString where, order;
    try {
        QStringList conditions;
        // Each key in the SQL section is a column and its value the condition on it. An unknown
        // column raises, and a column for which SavedQueryCondition returns nothing is skipped.
        for (const QString &column : file.ReadSection(QStringLiteral("SQL"))) {
            const QString value = file.ReadString(QStringLiteral("SQL"), column, QString());
            const db::FieldType type = fieldTypeOf(*main, SavedQueryField(column, alias));
            if (const std::optional<QString> condition = SavedQueryCondition(column, value, type))
                conditions << *condition;
        }
        where = SavedQueryWhere(conditions, alias, codEmpr);
        QStringList entries;
        for (const QString &key : file.ReadSection(QStringLiteral("ORDER")))
            entries << file.ReadString(QStringLiteral("ORDER"), key, QString());
        order = SavedQueryOrder(entries);
    } catch (...) {
        // When the saved query can't be read, the dataset is closed so that the old rows don't
        // pass for its result. A later choice still works, since fieldTypeOf can use the field
        // definitions of a closed dataset.
        main->Close();
        throw;
    }
    reopenQuery(*main, m_baseSql, where, order, alias, codEmpr);
    DBGFrm->setFocus();
}

// --- audit date filter ----------------------------------------------------------------------

void TfrmFormaMaestro::buildDateFilterControls()
{
    // The button doubles as the mark that the controls exist, so repeated calls build them once.
    if (SpFecFiltr) return;
    // The layout must be set on the panel before dateEdit is called, because dateEdit adds its
    // widgets to it.
    auto *row = new QHBoxLayout(PnlFecFilt);
    row->setContentsMargins(2, 0, 2, 0);
    EdtFecIfil = dateEdit(PnlFecFilt, QStringLiteral("EdtFecIfil"), QStringLiteral("Desde"));
    EdtFecFfil = dateEdit(PnlFecFilt, QStringLiteral("EdtFecFfil"), QStringLiteral("Hasta"));
    new DateEditFilter(*this, *EdtFecIfil);
    new DateEditFilter(*this, *EdtFecFfil);
    SpFecFiltr = new ui::SpeedButton(PnlFecFilt);
    SpFecFiltr->setObjectName(QStringLiteral("SpFecFiltr"));
    SpFecFiltr->setFixedSize(23, 22);
    row->addWidget(SpFecFiltr);
}

void TfrmFormaMaestro::SpFiltroFechaClick()
{
    // Each opening of the panel starts again with today in both edits, discarding dates typed
    // before.
    buildDateFilterControls();
    const QString today = rtl::DateToStr(rtl::DateTime::today());
    for (QLineEdit *edit : {EdtFecIfil, EdtFecFfil}) {
        edit->setEnabled(true);
        edit->setText(today);
    }
    SpFecFiltr->setEnabled(true);
    SpFecFiltr->setGlyph(controls::picture(QStringLiteral("FECHA1"), QSize(16, 16)));
    // Assigning replaces the previous handler, so opening the panel repeatedly still gives one
    // call for each click.
    SpFecFiltr->OnClick = ui::guarded([this] { SpFecFiltrClick(); });
    PnlFecFilt->show();
}

void TfrmFormaMaestro::SpFecFiltrClick()
{
    rtl::DateTime first, last;
    // Stops at the first edit that doesn't hold a date and moves the focus there, before either
    // date is used.
    for (auto [edit, date] : {std::pair{EdtFecIfil, &first}, std::pair{EdtFecFfil, &last}}) {
        if (rtl::TryStrToDate(edit->text().trimmed(), *date)) continue;
        edit->setFocus();
        throw rtl::EConvertError(QStringLiteral("Formato de Fecha no válido"));
    }
    // Equal dates are accepted and select a single day.
    if (last < first)
        throw rtl::Exception(
            QStringLiteral("Fechas de Auditoria inconsistentes: La fecha inicial no puede ser mayor a la final"));
    data::SClientDataSet *main = MainQuery();
    if (!main) return;
    const QString alias = aliasOf(*main);
    const int codEmpr = rtl::Application::instance().Tag;
    const AuditDateFilter filter = AuditDateConditions(alias);
    reopenQuery(*main, m_baseSql, filter.conditions, filter.order, alias, codEmpr, [&](db::Params &params) {
        params.ParamByName(QStringLiteral("PDT_ACT_HORA_INIC")).setAsDateTime(first);
        // A date alone means midnight, so the upper bound is moved to the next day to take in the
        // hours of the last one: 10/03 to 10/03 passes 10/03 0:00 and 11/03 0:00.
        params.ParamByName(QStringLiteral("PDT_ACT_HORA_FINA")).setAsDateTime(last.addDays(1));
        params.ParamByName(QStringLiteral("P_COD_EMPR")).setAsInteger(codEmpr);
    });
    // Reached only after the query has reopened, so an error leaves the panel and its dates in
    // view for correction.
    PnlFecFilt->hide();
}

bool TfrmFormaMaestro::EdtFecFiltKeyPress(QLineEdit &, QChar key)
{
    // True means the key is accepted; the event filter reverses this to decide what to swallow.
    return DateKeyAllowed(key, rtl::FormatSettings::global().DateSeparator);
}

void TfrmFormaMaestro::EdtFecFiltExit(QLineEdit &edit)
{
    rtl::DateTime date;
    if (rtl::TryStrToDate(edit.text().trimmed(), date)) return;
    // The focus goes back before raising, so the user lands in the edit that needs correcting.
    edit.setFocus();
    throw rtl::EConvertError(QStringLiteral("Formato de Fecha no Válido"));
}

} // namespace framework
