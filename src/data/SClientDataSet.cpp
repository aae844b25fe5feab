/*
 * Keeps the SQL lines and the command text equal, finds the provider and applies changes right
 * after each post or delete. A change on either side reaches the other through linesChanged or
 * setCommandText, and the comparisons in both end the round trip.
 */
#include "SClientDataSet.h"

#include "ReconcileErrorDialog.h"
#include "rtl/Exception.h"

namespace data {

SClientDataSet::SClientDataSet(QObject *owner) : db::ClientDataSet(owner)
{
    m_sql.OnChange = [this] { linesChanged(); };
    OnReconcileError = SevenReconcileError;
}

db::Provider *SClientDataSet::GetProvider() const
{
    if (db::Provider *given = db::ClientDataSet::GetProvider())
        return given;
    if (!m_remoteServer)
        return nullptr;
    // Built anew on each call, so a changed server or provider name takes effect the next time the
    // provider is asked for.
    m_serverProvider.emplace(m_remoteServer, ProviderName());
    return &*m_serverProvider;
}

void SClientDataSet::setSQL(const QStringList &lines)
{
    if (lines == m_sql.Lines())
        return;
    Close();
    m_sql.Assign(lines);
}

void SClientDataSet::linesChanged()
{
    const QString text = m_sql.Text();
    if (text != CommandText())
        setCommandText(text);
}

void SClientDataSet::setCommandText(const QString &text)
{
    // The base class takes the text first; when the lines then report their change, linesChanged
    // finds both equal and stops.
    db::ClientDataSet::setCommandText(text);
    Close();
    if (m_sql.Text() != text)
        m_sql.setText(text);
}

void SClientDataSet::Post()
{
    db::ClientDataSet::Post();
    applyPending();
}

void SClientDataSet::Delete()
{
    db::ClientDataSet::Delete();
    applyPending();
}

void SClientDataSet::applyPending()
{
    // Without automatic apply, changes wait in the log until ApplyUpdates is called.
    if (!m_autoApply || ChangeCount() == 0)
        return;
    try {
        ApplyUpdates(-1);
    } catch (const rtl::EAbort &) {
        throw;  // the user aborted the apply in the conflict dialog: nothing more to say
    } catch (const rtl::Exception &e) {
        throw rtl::EDatabaseError(objectName() + QStringLiteral(": ") + e.message());
    }
}

void SClientDataSet::SevenReconcileError(db::ClientDataSet &dataSet, db::ReconcileError &error, db::UpdateKind kind,
                                         db::ReconcileAction &action)
{
    action = HandleReconcileError(dataSet.objectName(), error, kind);
    // A refused delete has no row left to correct: editing would pick up another one.
    if (action != db::raCancel && kind != db::ukDelete && dataSet.State() == db::dsBrowse)
        dataSet.Edit();
}

void SClientDataSet::PravelReconcileError(db::ClientDataSet &, db::ReconcileError &error, db::UpdateKind,
                                          db::ReconcileAction &)
{
    // Leaves the action unset, since the exception ends the apply before it could be used.
    throw rtl::EDatabaseError(error.Message);
}

} // namespace data
