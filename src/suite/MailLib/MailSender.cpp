/*
 * Fills the template for each row in order, checks the result and makes one EnviaEmail call for
 * each mail that passes. The helper queue reports back by text: empty counts the mail as queued,
 * anything else becomes a line of refused, and the loop goes on. The process window is started
 * before the loop, asked before each row whether to continue, and closed after the loop even when
 * the user stopped it. SummaryText then words the counts.
 */
#include "MailSender.h"

#include "data/SDCOMConnection.h"
#include "dialogs/FrmProceso.h"
#include "rtl/Exception.h"

namespace maillib {

namespace {

constexpr int shownRefusals = 10;

// Queues MESSAGE; answers why it was not, empty when it was.
QString queue(data::SDCOMConnection &connection, const QString &program, const QString &user,
              const MailMessage &message, const RowValues &row)
{
    // Checked before the call, so a mail refused here never reaches the server.
    if (const QString refusal = Refusal(message); !refusal.isEmpty()) return refusal;
    const QString employee = row.value(QStringLiteral("COD_EMPL"));
    // The first argument packs the mail's data into one list; the other two start blank, and
    // args[2] is read after the call as the reason. A row without COD_EMPL sends null, not
    // employee 0.
    rtl::VariantList args{rtl::Variant(rtl::VariantList{row.value(QStringLiteral("COD_EMPR")).toInt(), program, user,
                                                        message.subject, message.body,
                                                        employee.isEmpty() ? rtl::Variant::null() : rtl::Variant(employee.toDouble()),
                                                        row.value(QStringLiteral("NRO_CONT")), message.recipient}),
                          rtl::Variant(), rtl::Variant()};
    try {
        if (connection.AppServer().Call(QStringLiteral("EnviaEmail"), args).toInt() == 1) return {};
        const QString reason = rtl::VarToStr(args[2]);
        // An empty answer would count as queued, so a refusal that comes without a reason gets a
        // general one.
        return reason.isEmpty() ? QStringLiteral("El servidor no aceptó el correo") : reason;
    } catch (const rtl::Exception &error) {
        // The server's refusal of this one mail (a company the user has no access to); the
        // others are still sent.
        return error.message();
    }
}

} // namespace

SendSummary SendMails(dialogs::TFrmProceso &progress, data::SDCOMConnection &connection, const QString &program,
                      const QString &user, const MailTemplate &mail, const MailRows &rows)
{
    progress.Inicializar(int(rows.rows.size()));
    SendSummary summary;
    for (int i = 0; i < rows.rows.size(); ++i) {
        // Asked before the row is filled: after a stop, the remaining rows appear in neither
        // count.
        if (!progress.ContinuarProceso()) {
            summary.stopped = true;
            break;
        }
        const MailMessage message = mail.fill(rows.rows[i]);
        progress.NombreItemActual(message.recipient);
        const QString reason = queue(connection, program, user, message, rows.rows[i]);
        if (reason.isEmpty()) {
            ++summary.queued;
        } else {
            // Recipient and reason go in by one arg call, so a "%3" inside a recipient is not
            // taken for the place of the reason.
            summary.refused << QStringLiteral("Registro %1 (%2): %3").arg(i + 1).arg(message.recipient, reason);
            progress.UltimoError(reason);
        }
        progress.ItemActualTerminado();
    }
    progress.Finalizar();
    return summary;
}

QString SummaryText(const SendSummary &summary)
{
    QString text = QStringLiteral("Correos enviados a la bandeja de salida: %1\nCorreos rechazados: %2")
                       .arg(summary.queued)
                       .arg(summary.refused.size());
    if (summary.stopped) text += QStringLiteral("\nEl proceso se detuvo antes de terminar.");
    if (!summary.refused.isEmpty()) text += u'\n' + summary.refused.mid(0, shownRefusals).join(u'\n');
    // With 13 refusals the first 10 are listed and this line adds "... y 3 más".
    if (summary.refused.size() > shownRefusals)
        text += QStringLiteral("\n... y %1 más").arg(summary.refused.size() - shownRefusals);
    return text;
}

} // namespace maillib
