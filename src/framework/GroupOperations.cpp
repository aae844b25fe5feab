/*
 * Deletes or updates the whole selection of the master form, either by walking the dataset or by
 * sending one statement to the application server. Each operation checks the right first, then the
 * dataset, and changes nothing until the user has confirmed. The statement operations write the
 * query's parameters as literals, call EjecutarSQL, log the statement and close the main query,
 * whose rows no longer match the server. The row by row update closes it as well, while the row by
 * row delete leaves it open and empty.
 */
#include "GroupOperations.h"

#include "FrmFormaMaestro.h"
#include "FrmGnUpdate.h"
#include "FrozenDisplay.h"
#include "GroupStatements.h"
#include "RightsFlags.h"

#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "db/Field.h"
#include "qbe/KSDBQbe.h"
#include "rtl/Exception.h"
#include "ui/Dialogs.h"

namespace framework {

namespace {

const QString kCR = QStringLiteral("\r");

QString noDeleteRight()
{
    return QStringLiteral("Usuario No Tiene Permiso De Borrado");
}

QString noUpdateRight()
{
    return QStringLiteral("Usuario No Tiene Permiso De Actualización en Grupo");
}

QString confirmUpdate()
{
    return QStringLiteral("Realmente Desea Actualizar Toda La Selección?");
}

} // namespace

GroupOperations::GroupOperations(TfrmFormaMaestro &window) : m_window(window) {}

// Callers ask with OK/Cancel or with Yes/No, so both positive answers count as consent.
bool GroupOperations::confirm(const QString &question, unsigned buttons) const
{
    const int answer = ui::Dialogs::instance().MessageBox(question, m_window.boxTitle(), buttons | ui::MB_ICONQUESTION);
    return answer == ui::IDOK || answer == ui::IDYES;
}

void GroupOperations::warn(const QString &text) const
{
    ui::Dialogs::instance().MessageBox(text, m_window.boxTitle(), ui::MB_OK | ui::MB_ICONWARNING);
}

// Without a main query the first line still comes back alone, so callers joining the list get "
// DELETE " rather than nothing. With one, GroupDeleteStatement may raise for an unsuitable query.
QStringList GroupOperations::deleteStatement() const
{
    data::SClientDataSet *main = m_window.MainQuery();
    if (!main) return {QStringLiteral(" DELETE ")};
    return GroupDeleteStatement(main->CommandText());
}

void GroupOperations::deleteRowByRow()
{
    if (PermissionDenied(rtDelete)) return warn(noDeleteRight());
    db::DataSet *main = m_window.MainDataSet();
    if (!main || !main->Active()) return;
    if (!confirm(QStringLiteral("Realmente Desea Borrar Toda La Selección ?"), ui::MB_OKCANCEL)) return;
    const FrozenDisplay frozen(*main);
    // There is no Next in the loop: deleting the current row brings another one under the cursor,
    // and the loop ends when none is left. If a Delete raises, the guard still enables the
    // controls.
    main->First();
    while (!main->IsEmpty()) main->Delete();
}

void GroupOperations::deleteByStatement()
{
    if (PermissionDenied(rtDelete)) return warn(noDeleteRight());
    data::SClientDataSet *main = m_window.MainQuery();
    if (!main) return;
    // Built before the question, so a query over several tables or without WHERE raises before the
    // user is asked to confirm.
    const QString statement = InlineParameters(deleteStatement().join(QStringLiteral("\r\n")).trimmed(), main->Params());
    if (!confirm(QStringLiteral("Realmente Desea Borrar Toda La Selección?"), ui::MB_YESNO)) return;
    // The first argument is an array holding the statement; the third is read after the call for
    // the server's error text.
    rtl::VariantList args{rtl::VarArrayOf({statement}), rtl::Variant(), rtl::Variant()};
    // An answer other than 1 is a failure. The exception skips the log row and leaves the main
    // query open.
    if (m_window.DCOMCnction->AppServer().Call(QStringLiteral("EjecutarSQL"), args).toInt() != 1)
        throw rtl::Exception(QStringLiteral("Error al borrar los Registros seleccionados: ") + kCR + rtl::VarToStr(args[2]));
    writeGeneralLog(QStringLiteral("D"), statement);
    main->Close();
}

void GroupOperations::updateRowByRow()
{
    if (PermissionDenied(rtEdit)) return warn(noUpdateRight());
    db::DataSet *main = m_window.MainDataSet();
    if (!main || !main->Active()) return;
    QString pairs;
    TFrmGnUpdate update(&m_window);
    // Accepting the window with no values ends here as well, before the confirmation.
    if (!update.FboGn_EstructurarCambios(m_window.Lista, pairs, m_window.DBQbe1->SQLUpperCase) || pairs.isEmpty()) return;
    if (!confirm(confirmUpdate(), ui::MB_OKCANCEL)) return;
    // Splitting at commas relies on values that hold none, the rule ValidateUpdateValues applies
    // to pairs.
    const QStringList assignments = pairs.split(QLatin1Char(','));
    {
        // The inner block ends the freeze before the dataset is closed below.
        const FrozenDisplay frozen(*main);
        for (main->First(); !main->Eof(); main->Next()) {
            main->Edit();
            for (const QString &assignment : assignments) {
                // The first equals sign divides the pair, so "A=1=2" puts "1=2" into field A.
                const qsizetype equal = assignment.indexOf(QLatin1Char('='));
                main->FieldByName(assignment.left(equal).trimmed())->setAsString(assignment.mid(equal + 1));
            }
            main->Post();
        }
    }
    main->Close();
}

void GroupOperations::updateByStatement()
{
    if (PermissionDenied(rtEdit)) return warn(noUpdateRight());
    data::SClientDataSet *main = m_window.MainQuery();
    if (!main) return;
    // Checked before the window opens, so the user does not type values for a query that cannot be
    // updated as a group.
    RequireSingleTable(main->CommandText());
    const QString user = rtl::Session().gStCodUsua;
    QString sql;
    TFrmGnUpdate update(&m_window);
    if (!update.FboGn_EstructurarUpdate(m_window.Lista, m_window.DBQbe1->SQLUpperCase, user, sql, *main)) return;
    if (!confirm(confirmUpdate(), ui::MB_OKCANCEL)) return;
    // The audit stamps stay in the text as parameters. The user, the server time and "M" travel
    // beside it in the argument array.
    const QString statement = InlineParameters(sql.trimmed(), main->Params());
    // Declared outside the try block so that the handler can still read the server's text from the
    // third argument.
    rtl::VariantList args{rtl::Variant(), rtl::Variant(), rtl::Variant()};
    try {
        args[0] = rtl::VarArrayOf({statement, user, m_window.serverDateTime(), QStringLiteral("M")});
        if (m_window.DCOMCnction->AppServer().Call(QStringLiteral("EjecutarSQL"), args).toInt() != 1)
            throw rtl::Exception(QStringLiteral("Error al actualizar los Registros seleccionados: ") + kCR
                                 + rtl::VarToStr(args[2]));
    } catch (const std::exception &error) {
        throw rtl::Exception(QStringLiteral("No fue posible actualizar la selección: ") + kCR + rtl::VarToStr(args[2]) + kCR
                             + rtl::ExceptionMessage(error));
    }
    writeGeneralLog(QStringLiteral("E"), statement);
    main->Close();
}

void GroupOperations::writeGeneralLog(const QString &kind, const QString &statement)
{
    data::SClientDataSet &log = *m_window.CdsTemporal;
    try {
        log.Close();
        // The condition matches no row: the query just brings the columns, so that a new row can
        // be appended.
        log.setCommandText(QStringLiteral("SELECT LOG_TIPO,LOG_USUA,LOG_FECH,LOG_TABL,LOG_REGI FROM GN_LOGBO WHERE 1 = 0"));
        log.Open();
        log.Append();
        log.FieldByName(QStringLiteral("LOG_TIPO"))->setAsString(kind);
        log.FieldByName(QStringLiteral("LOG_USUA"))->setAsString(rtl::Session().gStCodUsua);
        log.FieldByName(QStringLiteral("LOG_FECH"))->setValue(m_window.serverDateTime());
        // The kind tells where the table name ends in the statement: before SET for "E", otherwise
        // before WHERE.
        log.FieldByName(QStringLiteral("LOG_TABL"))->setAsString(GeneralLogTable(kind, statement));
        log.FieldByName(QStringLiteral("LOG_REGI"))->setAsString(statement);
        log.Post();
        log.ApplyUpdates(-1);
    } catch (const std::exception &) {
        // the statement has run on the server; a missing log row does not undo it
    }
    // Placed after the handler, so the shared temporary query is closed whether or not the log row
    // was written.
    log.Close();
}

} // namespace framework
