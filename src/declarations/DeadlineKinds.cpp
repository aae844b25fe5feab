/*
 * Turns the server's Spanish status texts into deadline kinds, and gives each kind its caption and
 * whether it presses, so that other code can compare kinds instead of texts.
 */
#include "DeadlineKinds.h"

namespace declarations {

DeadlineKind deadlineKind(const QString &status)
{
    // Matched by its beginning, as more text may follow. The plain "Cumplido" below must match
    // whole, so a late one can't pass for it.
    if (status.startsWith(QLatin1String("Cumplido fuera de plazo"))) return DeadlineKind::MetLate;
    if (status == QLatin1String("Cumplido")) return DeadlineKind::Met;
    if (status.startsWith(QLatin1String("Vencido"))) return DeadlineKind::Overdue;
    if (status == QLatin1String("Vence hoy")) return DeadlineKind::DueToday;
    // Whatever follows the prefix is ignored: "Vence en 3" and "Vence en 5" are both DueSoon, so
    // the length of the warning period is left to the server.
    if (status.startsWith(QLatin1String("Vence en"))) return DeadlineKind::DueSoon;
    if (status == QLatin1String("En plazo")) return DeadlineKind::InTime;
    if (status == QLatin1String("Sin plazo")) return DeadlineKind::NoLimit;
    return DeadlineKind::Uncounted;
}

QString deadlineKindCaption(DeadlineKind kind)
{
    switch (kind) {
    case DeadlineKind::Met: return QStringLiteral("Cumplido");
    case DeadlineKind::MetLate: return QStringLiteral("Fuera de plazo");
    case DeadlineKind::Overdue: return QStringLiteral("Vencido");
    case DeadlineKind::DueToday: return QStringLiteral("Vence hoy");
    case DeadlineKind::DueSoon: return QStringLiteral("Por vencer");
    case DeadlineKind::InTime: return QStringLiteral("En plazo");
    case DeadlineKind::NoLimit: return QStringLiteral("Sin plazo");
    case DeadlineKind::Uncounted: return QStringLiteral("Sin calendario");
    }
    // Reached only by a value that is no enumerator, since each of them has its case above.
    return {};
}

bool isPressing(DeadlineKind kind)
{
    return kind == DeadlineKind::Overdue || kind == DeadlineKind::DueToday || kind == DeadlineKind::DueSoon;
}

} // namespace declarations
