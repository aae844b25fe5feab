// The master form's exports (spreadsheet, database file, text, XML), the column sum, help and
// the About window.
#include "FrmFormaMaestro.h"

#include "FilterStatements.h"
#include "FrmExcelex.h"
#include "FrmGnAcerc.h"
#include "FrozenDisplay.h"
#include "HelpDocument.h"
#include "SqlText.h"

#include "controls/PravelDBgrid.h"
#include "data/SClientDataSet.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "rtl/Application.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/SqlTokenizer.h"
#include "ui/DBEdit.h"
#include "ui/Desktop.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QSaveFile>
#include <QScopeGuard>
#include <QUrl>

#include <functional>

namespace framework {

namespace {

// Line end used between the joined pieces of SQL and after each row of the text export.
const QString kCRLF = QStringLiteral("\r\n");

// The condition part (from the first WHERE up to ORDER BY) and the order part (from ORDER BY)
// of a statement, found outside literals and sub-selects.
struct SqlParts {
    QString condition;
    QString order;
};

// With "SELECT A FROM T WHERE A = 1 ORDER BY A" the condition is "WHERE A = 1 " and the order is
// "ORDER BY A". Either part is empty when its word is absent.
SqlParts splitSql(const QString &sql)
{
    const rtl::SqlTokens tokens(sql);
    const qsizetype order = tokens.findWord(u"ORDER");
    // Without an ORDER the boundary is the end of the statement, so the condition runs to the end
    // and the order part comes out empty.
    const qsizetype orderAt = order >= 0 ? tokens[order].start : sql.size();
    const qsizetype where = tokens.findWord(u"WHERE");
    SqlParts parts;
    // A WHERE that starts after the ORDER is ignored, which keeps the length passed to mid
    // positive.
    if (where >= 0 && tokens[where].start < orderAt) parts.condition = sql.mid(tokens[where].start, orderAt - tokens[where].start);
    parts.order = sql.mid(orderAt);
    return parts;
}

// Tells prepareDetail whether a further condition must be joined with AND instead of bringing its
// own WHERE.
bool hasWhere(const QString &sql)
{
    return rtl::SqlTokens(sql).findWord(u"WHERE") >= 0;
}

// Every "AND 1=0" outside the literals taken out.
QString withoutAndFalse(const QString &sql)
{
    // Works on tokens, so the spacing inside "AND 1 = 0" doesn't matter. "WHERE A = 2 AND 1=0 AND
    // B = 3" becomes "WHERE A = 2  AND B = 3": the text before the AND is copied, and copying
    // resumes after the 0.
    const rtl::SqlTokens t(sql);
    QString result;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (!t.isWord(i, u"AND")) continue;
        const qsizetype one = t.nextCode(i + 1), equals = t.nextCode(one + 1), zero = t.nextCode(equals + 1);
        // zero lies furthest along of the three positions, so testing it against the size first
        // also covers the reads of one and equals.
        if (zero >= t.size() || t.text(one) != u"1" || !t.isSymbol(equals, QLatin1Char('=')) || t.text(zero) != u"0")
            continue;
        result += sql.mid(copied, t[i].start - copied);
        copied = t[zero].end();
        // The loop's own increment then moves on to the token after the 0.
        i = zero;
    }
    // Without a match copied is still 0, so the statement is returned unchanged.
    return result + sql.mid(copied);
}

// A parameter of the target that the source doesn't have keeps its type and value. Matching by
// name suits statements that have parameters of their own mixed with those of the main query.
void copyParamsByName(const db::Params &from, db::Params &to)
{
    for (int i = 0; i < to.Count(); ++i)
        if (const db::Param *main = from.FindParam(to[i].Name())) {
            to[i].setDataType(main->DataType());
            to[i].setValue(main->Value());
        }
}

// The first parameter takes the first value, the second the second, and so on, so both statements
// must list theirs in the same order. Surplus parameters on either side are left alone.
void copyParamsByPosition(const db::Params &from, db::Params &to)
{
    for (int i = 0; i < to.Count() && i < from.Count(); ++i) {
        // A plain date is passed on as a date with time; the other types go through as they are.
        const bool date = from[i].DataType() == db::ftDate || from[i].DataType() == db::ftDateTime;
        to[i].setDataType(date ? db::ftDateTime : from[i].DataType());
        to[i].setValue(from[i].Value());
    }
}

// The order matters: the parameters come from parsing the new text, their values can be copied
// only once they exist, and both must be in place before the dataset opens.
void openWith(data::SClientDataSet &cds, const QString &sql, const db::Params &params)
{
    cds.Close();
    cds.setCommandText(sql);
    cds.Params().ParseSQL(sql, true);
    copyParamsByPosition(params, cds.Params());
    cds.Open();
}

// Runs statement on cds with the parameters fill gives, hands the open dataset to use, and
// leaves cds closed and empty whatever happens.
void withTemporary(data::SClientDataSet &cds, const QString &statement, const std::function<void(db::Params &)> &fill,
                 const std::function<void(db::DataSet &)> &use)
{
    // The guard also runs when fill, Open or use raises. Since the dataset is closed on return,
    // use must copy out the values it needs and not keep pointers to fields.
    const auto clear = qScopeGuard([&cds] {
        cds.Close();
        cds.setCommandText(QString());
    });
    cds.Close();
    cds.setCommandText(statement);
    cds.Params().ParseSQL(statement, true);
    fill(cds.Params());
    cds.Open();
    use(cds);
}

// The names are in upper case, so callers must convert a field name with toUpper before looking it
// up here.
const QStringList &stampColumns()
{
    static const QStringList stamps{QStringLiteral("ACT_USUA"), QStringLiteral("ACT_HORA"), QStringLiteral("ACT_ESTA")};
    return stamps;
}

// QSaveFile writes to a temporary file and replaces the target on commit, so a failure on the way
// leaves an existing file as it was. An empty content is valid and gives an empty file.
void writeFile(const QString &fileName, const QByteArray &content)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) < 0 || !file.commit())
        throw rtl::EInOutError(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(fileName, file.errorString()));
}

} // namespace

// --- spreadsheet ----------------------------------------------------------------------------

void TfrmFormaMaestro::SpBExcelClick()
{
    // The export statement is put back on each way out, early returns and exceptions included, so
    // a change made to it during the export doesn't reach the next one.
    const QString kept = gStSqlExcel;
    const auto restore = qScopeGuard([&] { gStSqlExcel = kept; });
    ui::Dialogs &dialogs = ui::Dialogs::instance();
    db::DataSet *d = MainDataSet();
    if (TKDatasetToExportList *list = DatasetToExportList(); list && list->Count() > 0) {
        const int option = InputOptionSelect(QStringLiteral("Exportar a Excel"),
                                             list->Titles({QStringLiteral("Exportación estándar")}), QString(), 0);
        // A negative answer ends the export. Option 0 is the standard export of the main dataset,
        // and the list follows from 1, so option 2 stands for Items(1).
        if (option < 0) return;
        if (option > 0) {
            d = prepareDetail(list->Items(option - 1));
            if (!d) {
                dialogs.ShowMessage(QStringLiteral("Debe establecer un dataset de detalle válido para exportar."));
                return;
            }
        }
    }
    if (!d) {
        dialogs.ShowMessage(QStringLiteral("Debe establecer un dataset válido para exportar."));
        return;
    }
    // This check also applies to a detail that prepareDetail has just opened.
    if (!d->Active() || d->IsEmpty()) {
        dialogs.ShowMessage(QStringLiteral("No ha seleccionado registros para Exportar."));
        return;
    }
    TFrmExcelex chooser(this);
    // Without an export statement the chooser works directly on the chosen dataset. Otherwise the
    // rows come from a separate dataset that runs gStSqlExcel with the condition and order of the
    // chosen one.
    if (gStSqlExcel.trimmed().isEmpty()) {
        chooser.PStGn_CamposExp(d, rtl::Session().gStTipoUsuario);
        return;
    }
    data::SClientDataSet &cds = exportDataSet();
    // Declared before the try, so the export dataset is closed after a success, an empty result or
    // an error alike.
    const auto close = qScopeGuard([&] { cds.Close(); });
    try {
        if (!prepareExport(cds, *d)) return;
        chooser.PStGn_CamposExp(&cds, rtl::Session().gStTipoUsuario);
    } catch (const rtl::EAbort &) {
        // Handlers are tried in order, so an abort passes through here unchanged, while other
        // errors get the export prefix below.
        throw;
    } catch (const std::exception &error) {
        throw rtl::Exception(QStringLiteral("Error al Exportar a Excel: ") + rtl::ExceptionMessage(error));
    }
}

// Opens the item's dataset under the main query's condition and order, or returns null when the
// item has no dataset, which the caller reports to the user.
db::DataSet *TfrmFormaMaestro::prepareDetail(TKDatasetToExportItem &item)
{
    db::ClientDataSet *detail = item.DataSet();
    if (!detail) return nullptr;
    detail->Close();
    // Starting again from the initial statement keeps the conditions added by an earlier export
    // from piling up. BeforeExport runs after this and before the text is read again, so a change
    // it makes to the statement is kept.
    detail->setCommandText(item.SQLInicial());
    item.BeforeExport();
    auto *main = qobject_cast<db::ClientDataSet *>(MainDataSet());
    // When the main dataset isn't a client dataset there is no statement to take a condition from,
    // and the detail opens on its own text.
    if (main) {
        SqlParts parts = splitSql(main->CommandText());
        // The condition starts with WHERE, whose 5 letters give way to AND if the detail has a
        // WHERE already. Detail "SELECT * FROM D WHERE X = 1" with main "WHERE Y = 2 ORDER BY Y"
        // ends as "WHERE X = 1", "AND Y = 2" and "ORDER BY Y" on successive lines. The text is
        // added at the end, so the detail's statement must be one that a condition can follow.
        if (!parts.condition.isEmpty() && hasWhere(detail->CommandText()))
            parts.condition.replace(0, 5, QStringLiteral("AND"));
        const QString sql = detail->CommandText() + kCRLF + parts.condition + kCRLF + parts.order;
        detail->setCommandText(sql);
        detail->Params().ParseSQL(sql, true);
        // Matched by name because the detail's own parameters may come before those of the main
        // condition.
        copyParamsByName(main->Params(), detail->Params());
    }
    detail->Open();
    return detail;
}

data::SClientDataSet &TfrmFormaMaestro::exportDataSet()
{
    // A direct child already named after the program is preferred; otherwise CdsTmpExpExcel is
    // used and takes that name.
    const QString name = rtl::Session().gStNomProg;
    auto *own = findChild<data::SClientDataSet *>(name, Qt::FindDirectChildrenOnly);
    data::SClientDataSet &cds = own ? *own : *CdsTmpExpExcel;
    cds.setObjectName(name);
    cds.Close();
    // createExportFields sets this handler in one case only, so one left from an earlier export
    // would otherwise run on the new fields. The fields and definitions go too, since the next
    // statement may have other columns.
    cds.OnCalcFields = nullptr;
    cds.Fields().Clear();
    cds.FieldDefs().Clear();
    return cds;
}

// Opens the export twice: first with a false condition, to learn the columns without fetching
// rows, then for real with the fields built from them. Returns false after telling the user that
// there are no rows; the other failures are raised.
bool TfrmFormaMaestro::prepareExport(data::SClientDataSet &cds, const db::DataSet &d)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor when an exception leaves the method as well.
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // For a dataset that isn't a client dataset the condition, the order and the parameters are
    // all empty, and gStSqlExcel runs without them.
    auto *source = qobject_cast<const db::ClientDataSet *>(&d);
    const QString sourceSql = source ? source->CommandText() : QString();
    const SqlParts parts = splitSql(sourceSql);
    const QString condition = parts.condition.trimmed();
    const QString order = parts.order.trimmed();
    const db::Params noParams;
    const db::Params &params = source ? source->Params() : noParams;

    // For "SELECT A FROM T" and "WHERE A = 2 ORDER BY A" this runs "SELECT A FROM T WHERE A = 2",
    // then " AND 1=0 ORDER BY A" on the next line. The AND needs a WHERE before it, from the
    // condition or from gStSqlExcel itself.
    openWith(cds, gStSqlExcel + QLatin1Char(' ') + condition + kCRLF + QStringLiteral(" AND 1=0 ") + order, params);
    // Binary columns are refused here, before the second opening fetches the rows.
    for (const db::Field *field : cds.Fields())
        if (field->IsBlob())
            throw rtl::Exception(QStringLiteral("La consulta tiene campos Binarios los cuales no pueden ser exportados a MS Excel.\r"
                                                "Valide por favor."));
    // The fields are created on the closed dataset from the definitions that the first opening
    // left.
    cds.Close();
    createExportFields(cds, d);
    // An "AND 1=0" that the main condition itself carries is taken out here, as it would leave the
    // export without rows.
    openWith(cds, gStSqlExcel + QLatin1Char(' ') + withoutAndFalse(condition) + kCRLF + order, params);
    if (cds.IsEmpty()) {
        ui::Dialogs::instance().ShowMessage(QStringLiteral("No se han encontrado registros para exportar."));
        return false;
    }
    return true;
}

// Creates a field for each column of the export statement, adds calculated fields for the level
// codes, then copies labels, visibility and number formats from the source dataset d.
void TfrmFormaMaestro::createExportFields(data::SClientDataSet &cds, const db::DataSet &d)
{
    int levels = 0;
    for (const db::FieldDef &def : cds.FieldDefs().items()) {
        def.CreateField(&cds, &cds);
        const QString name = def.Name.toUpper();
        // "COD_NIV" and one digit make 8 characters. COD_NIV3 gives level 3 and adds DtfNmbNiv3,
        // labelled "Nombre Nivel 3". COD_NIVX converts to 0 and COD_NIV8 is above 7, so both
        // remain plain columns.
        if (name.size() != 8 || !name.startsWith(QLatin1String("COD_NIV"))) continue;
        const int level = name.right(1).toInt();
        if (level < 1 || level > 7) continue;
        ++levels;
        db::Field *nombre = cds.CreateField(QStringLiteral("DtfNmbNiv%1").arg(level), db::ftString, 90, db::fkCalculated, &cds);
        nombre->setDisplayLabel(QStringLiteral("Nombre Nivel %1").arg(level));
        if (level == 7) {
            db::Field *codigos = cds.CreateField(QStringLiteral("DtfCodNiveles"), db::ftString, 20, db::fkCalculated, &cds);
            codigos->setDisplayLabel(QStringLiteral("Códigos de Nivel"));
        }
    }
    // The level names come from the payroll tree, which this module never has.
    if (levels == 7)
        cds.OnCalcFields = [](db::DataSet &) {
            throw rtl::Exception(QStringLiteral("El DataModule del Árbol de Nómina no ha sido asignado. Valide por favor."));
        };
    for (db::Field *field : cds.Fields()) {
        // The calculated fields added above have no counterpart in d, so they skip the comparison.
        if (field->FieldKind() != db::fkData) continue;
        const db::Field *original = d.FindField(field->FieldName());
        // Each data column of the export must exist by name in the source dataset; extra columns
        // in the source do no harm.
        if (!original)
            throw rtl::Exception(QStringLiteral("La estructura de Dataset de exportación no es igual al Dataset principal. "
                                                "Valide por favor."));
        field->setDisplayLabel(original->DisplayLabel());
        field->setVisible(original->Visible());
        if (field->DataType() == db::ftFloat || field->DataType() == db::ftCurrency) {
            // An empty format isn't copied, so the new field keeps the one it was created with.
            if (!original->DisplayFormat().isEmpty()) field->setDisplayFormat(original->DisplayFormat());
            field->setCurrency(original->Currency());
        }
    }
}

// --- database file, text, XML ---------------------------------------------------------------

void TfrmFormaMaestro::spAccessExportClick()
{
    db::DataSet *main = MainDataSet();
    // Unlike the spreadsheet export, this passes the main dataset itself to the chooser, without a
    // second statement.
    if (!main || !main->Active() || main->IsEmpty()) {
        ui::Dialogs::instance().ShowMessage(QStringLiteral("No ha seleccionado registros para Exportar."));
        return;
    }
    TFrmExcelex chooser(this);
    chooser.AccessExport(main, rtl::Session().gStTipoUsuario);
}

void TfrmFormaMaestro::Texto1Click()
{
    db::DataSet *main = MainDataSet();
    if (!main || !main->Active()) return;
    ui::FileRequest request;
    request.defaultExt = QStringLiteral("txt");
    request.filter = QStringLiteral("Texto (*.txt)|*.txt");
    if (!ui::Dialogs::instance().saveFile(request)) return;
    QList<const db::Field *> fields;
    // Calculated fields are left out, and so are the audit stamps unless the user is an auditor.
    for (const db::Field *field : main->Fields())
        if (field->FieldKind() == db::fkData && (isAuditor() || !stampColumns().contains(field->FieldName().toUpper())))
            fields << field;
    QString text;
    // The loop moves the cursor of the very dataset the window shows, so kept is created before
    // First and lives until the method ends.
    const KeptRow kept(*main);
    for (main->First(); !main->Eof(); main->Next()) {
        QStringList values;
        for (const db::Field *field : fields) values << field->AsString();
        // Values 7 and ANA give "7", a tab, "ANA" and a line end. There is no heading line, and a
        // dataset without rows produces an empty file.
        text += values.join(QLatin1Char('\t')) + kCRLF;
    }
    // The text is gathered in memory and written in one go, so an error while reading rows leaves
    // the file untouched.
    writeFile(request.fileName, text.toUtf8());
}

void TfrmFormaMaestro::MnuIExportXMLClick()
{
    // SaveToFile is called on a client dataset, so with another kind of dataset the menu entry
    // does nothing.
    auto *main = qobject_cast<db::ClientDataSet *>(MainDataSet());
    if (!main || !main->Active()) return;
    ui::FileRequest request;
    request.defaultExt = QStringLiteral("xml");
    request.filter = QStringLiteral("Archivos XML (*.xml)|*.xml");
    if (!ui::Dialogs::instance().saveFile(request)) return;
    main->SaveToFile(request.fileName);
}

// --- column sum -----------------------------------------------------------------------------

db::Field *TfrmFormaMaestro::focusedField() const
{
    // A data edit of this window that has the focus and a field wins. Otherwise the grid's current
    // column decides; the caller must be ready for null.
    if (auto *edit = dynamic_cast<ui::DBEdit *>(QApplication::focusWidget()); edit && isAncestorOf(edit) && edit->Field())
        return edit->Field();
    return DBGFrm->fieldAt(DBGFrm->currentIndex().column());
}

void TfrmFormaMaestro::SumatoriaColumna1Click()
{
    auto *main = qobject_cast<db::ClientDataSet *>(MainDataSet());
    if (!main || !main->Active() || main->IsEmpty()) return;
    db::Field *field = focusedField();
    if (!field) return;
    const db::FieldType type = field->DataType();
    if (type != db::ftInteger && type != db::ftSmallint && type != db::ftFloat && type != db::ftCurrency) {
        ui::Dialogs::instance().ShowMessage(QStringLiteral("Funcionalidad No Aplica Para Este Tipo de Dato!!!"));
        return;
    }
    // A calculated field has no column in the statement that the database could add up.
    if (field->FieldKind() != db::fkData) return;

    const QString sql = main->CommandText();
    const rtl::SqlTokens tokens(sql);
    const qsizetype from = tokens.findWord(u"FROM");
    if (from < 0) return;
    // The sum keeps everything from FROM up to ORDER, so it covers the same rows as the main
    // query; the order is dropped because it has no use in a single total. "select t.a, t.b from x
    // t where t.a = 1 order by t.b" on column b becomes a SUM of T.B over "from x t where t.a =
    // 1".
    const qsizetype order = tokens.findWord(u"ORDER", from);
    const QString rest = sql.mid(tokens[from].start, (order >= 0 ? tokens[order].start : sql.size()) - tokens[from].start);
    const auto *query = qobject_cast<data::SClientDataSet *>(main);
    const QString prefix = AliasPrefix(MainTableAlias(sql, query ? query->SMainTable() : QString()).toUpper());
    const QString statement = QStringLiteral(" SELECT SUM(") + prefix + field->FieldName().toUpper() + QLatin1Char(')') + kCRLF
                            + SqlUpperCase(rest);
    rtl::Variant sum;
    // The value is copied into sum while the dataset is open, because withTemporary closes it
    // before returning.
    withTemporary(*CdsTemporal, statement, [main](db::Params &params) { copyParamsByName(main->Params(), params); },
                [&sum](db::DataSet &cds) { sum = cds.Fields()[0]->Value(); });
    // SUM gives null when there are no rows or all the values are null, and then no box appears.
    if (sum.isEmptyOrNull()) return;
    ui::Dialogs::instance().MessageBox(field->DisplayLabel() + QStringLiteral(" : ")
                                           + rtl::FormatFloat(QStringLiteral("#,###.##"), sum.toDouble()),
                                       rtl::Application::instance().Title, ui::MB_OK | ui::MB_ICONINFORMATION);
}

// --- help and About -------------------------------------------------------------------------

void TfrmFormaMaestro::Ayuda1Click()
{
    // Looks up the help document of the current program in gn_progr and opens it from the help
    // folder.
    const QString folder = HelpDocument::Folder();
    const QString statement = QStringLiteral(" select * from gn_progr  where upper (cod_prog) = upper(:P_COD_PROG) ");
    QString name;
    withTemporary(
        *CdsTemporal, statement,
        [](db::Params &params) { params.ParamByName(QStringLiteral("P_COD_PROG")).setAsString(rtl::Session().gStNomProg); },
        [&name](db::DataSet &cds) {
            // The select takes all columns, so rtf_help is searched for and may be missing. A
            // missing column, no row or a blank name leaves name empty, which leads to the
            // fallback page.
            const db::Field *document = cds.FindField(QStringLiteral("rtf_help"));
            if (document && !cds.IsEmpty()) name = document->AsString().trimmed();
        });
    const QString page = name.isEmpty() ? HelpDocument::WriteFallbackPage() : folder + QLatin1Char('/') + name;
    ui::Desktop::instance().openUrl(QUrl::fromLocalFile(page));
}

void TfrmFormaMaestro::AcercadePravel1Click()
{
    // Override cursors are stacked, so one restore might leave an earlier one showing; the loop
    // empties the stack. Declared first, the guard runs last, after the dialog has closed and been
    // destroyed.
    const auto cursor = qScopeGuard([] {
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    });
    const rtl::SessionGlobals &session = rtl::Session();
    TFrmGnAcerc about(this);
    about.PGn_Acercade(TituloForma, session.gStNomProg, gStSvrVersion, gStSvrDate, session.gStVersionCliente,
                       session.gStFechaCliente);
    ui::Dialogs::instance().runModal(about);
}

} // namespace framework
