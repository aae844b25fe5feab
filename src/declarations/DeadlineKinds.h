#pragma once
// The kinds of deadline status the server answers, told from their texts: how the window marks,
// narrows and counts the declarations.
#include <QString>

namespace declarations {

enum class DeadlineKind { Met, MetLate, Overdue, DueToday, DueSoon, InTime, NoLimit, Uncounted };

// Uncounted for any other text (the server's message that the calendar does not cover the days).
DeadlineKind deadlineKind(const QString &status);
// The heading of a kind in the summary.
QString deadlineKindCaption(DeadlineKind kind);
// Overdue, due today or due within the warning period.
bool isPressing(DeadlineKind kind);

inline constexpr DeadlineKind kDeadlineKinds[] = {DeadlineKind::Met,      DeadlineKind::MetLate, DeadlineKind::Overdue,
                                                  DeadlineKind::DueToday, DeadlineKind::DueSoon, DeadlineKind::InTime,
                                                  DeadlineKind::NoLimit,  DeadlineKind::Uncounted};

} // namespace declarations
