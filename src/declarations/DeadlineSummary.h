#pragma once
// The counts of "Resumen de plazos": a company's declarations by deadline, occasion and state,
// and within those by the kind of status of the deadline on a given day.
#include "DeadlineKinds.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <iterator>

namespace data {
class SDCOMConnection;
}
namespace db {
class ClientDataSet;
}

namespace declarations {

// One declaration as the summary counts it: its occasion and state codes and the statuses of
// its presentation and its delivery.
struct DeclarationDeadlines {
    QString occasion;
    QString state;
    QString presentation;
    QString delivery;
};

// Every declaration of the company, with the statuses the server gives them on day.
QList<DeclarationDeadlines> readDeclarationDeadlines(data::SDCOMConnection &connection, int company, QDate day);

inline constexpr int kDeadlineKindCount = int(std::size(kDeadlineKinds));

struct SummaryRow {
    QString deadline;
    QString occasion; // in words; empty on a deadline's total
    QString state;
    std::array<int, kDeadlineKindCount> counts{};
    int total = 0;
};

// Per deadline (presentation, then delivery): a row per occasion and state that has
// declarations, in the order of the window's radio groups, then the deadline's total.
QList<SummaryRow> summarizeDeadlines(const QList<DeclarationDeadlines> &declarations);

// The summary as a dataset (fields DEADLINE, OCCASION, STATE, one per kind, TOTAL), for the
// grid, the report and the spreadsheet.
void fillSummary(db::ClientDataSet &dataSet, const QList<SummaryRow> &rows);
// The field of a kind's count.
QString kindField(DeadlineKind kind);

} // namespace declarations
