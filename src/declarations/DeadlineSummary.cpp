/*
 * Counts a company's declarations by deadline, occasion, state and kind of status, in three steps
 * that can be called apart. The first reads the declarations' states and their deadline statuses
 * in two queries and joins them by declaration key. The second works on that list alone, without a
 * connection, and makes the rows and totals. The third writes the rows into a client dataset,
 * whose fields it creates on first use. The order of kDeadlineKinds ties the steps together: it is
 * the order of the counts in a row and of the count fields in the dataset.
 */
#include "DeadlineSummary.h"

#include "DeclarationKey.h"
#include "FrxRNmVelso.h"

#include "data/SClientDataSet.h"
#include "db/Field.h"
#include "rtl/DateTime.h"
#include "rtl/NoticeText.h"

#include <QHash>
#include <memory>

namespace declarations {

namespace {

// One letter per code, in the order the rows are to appear. The order matters, the completeness
// does not: summarizeDeadlines adds the letters it meets in the data.
const char *const kOccasions = "IPC";
const char *const kStates = "NRE";

// Used on the rows of both queries, so each has to return these four columns for the join to work.
DeclarationKey keyOf(const db::DataSet &row)
{
    const auto value = [&](const char *name) { return row.FieldByName(QLatin1String(name))->Value(); };
    return declarationKeyOf(value("COD_EMPL"), value("NRO_CONT"), value("OPO_ENTR"), value("FEC_ACAR"));
}

// Opens a provider for one company and hands the dataset to the caller. The P_FEC_DIA parameter is
// created only when a day is given; the parameters must be in place before Open.
std::unique_ptr<data::SClientDataSet> opened(data::SDCOMConnection &connection, const char *provider, const QStringList &sql,
                                             int company, std::optional<QDate> day)
{
    auto dataSet = std::make_unique<data::SClientDataSet>();
    dataSet->setRemoteServer(&connection);
    dataSet->setProviderName(QString::fromLatin1(provider));
    dataSet->setSQL(sql);
    dataSet->Params().CreateParam(db::ftSmallint, QStringLiteral("P_COD_EMPR")).setValue(company);
    if (day) dataSet->Params().CreateParam(db::ftDateTime, QStringLiteral("P_FEC_DIA")).setValue(rtl::DateTime::fromDate(*day));
    dataSet->Open();
    return dataSet;
}

// A deadline's heading and the member that holds its status, so that one loop can count either
// deadline.
struct Deadline {
    const char *caption;
    QString DeclarationDeadlines::*status;
};

const Deadline kDeadlines[] = {{"Presentación de la declaración", &DeclarationDeadlines::presentation},
                               {"Entrega de RRHH a la CGR", &DeclarationDeadlines::delivery}};

void count(SummaryRow &row, const QString &status)
{
    // The search can't fail, as kDeadlineKinds lists every kind; the position found is therefore a
    // valid index into counts.
    const auto at = std::find(std::begin(kDeadlineKinds), std::end(kDeadlineKinds), deadlineKind(status));
    ++row.counts[size_t(at - std::begin(kDeadlineKinds))];
    ++row.total;
}

} // namespace

QList<DeclarationDeadlines> readDeclarationDeadlines(data::SDCOMConnection &connection, int company, QDate day)
{
    const auto states = opened(connection, "DtsPNmVelso",
                               {QStringLiteral("SELECT COD_EMPL, NRO_CONT, OPO_ENTR, FEC_ACAR, EST_DDJJ FROM NM_VELSO"),
                                QStringLiteral("WHERE COD_EMPR = :P_COD_EMPR")},
                               company, std::nullopt);
    // The states are gathered by key first, so that each status row below finds its own with one
    // lookup. A declaration without an entry gets an empty state.
    QHash<DeclarationKey, QString> stateOf;
    for (states->First(); !states->Eof(); states->Next())
        stateOf.insert(keyOf(*states), states->FieldByName(QStringLiteral("EST_DDJJ"))->AsString());
    const auto statuses = opened(connection, "DtsPPlazos", {}, company, day);
    QList<DeclarationDeadlines> declarations;
    for (statuses->First(); !statuses->Eof(); statuses->Next()) {
        const auto text = [&](const char *name) { return statuses->FieldByName(QLatin1String(name))->AsString(); };
        declarations.append({text("OPO_ENTR"), stateOf.value(keyOf(*statuses)), text("SIT_DDJJ"), text("SIT_RRHH")});
    }
    return declarations;
}

QList<SummaryRow> summarizeDeadlines(const QList<DeclarationDeadlines> &declarations)
{
    QList<SummaryRow> rows;
    for (const Deadline &deadline : kDeadlines) {
        const QString caption = QString::fromUtf8(deadline.caption);
        SummaryRow total{caption, {}, QStringLiteral("Total"), {}, 0};
        // Codes outside the lists come last, under their own letters.
        QString occasions = QString::fromLatin1(kOccasions), states = QString::fromLatin1(kStates);
        // The first letter is what counts. An occasion "X" turns "IPC" into "IPCX", and a second
        // "X" adds nothing, so no letter gets two groups of rows.
        for (const DeclarationDeadlines &d : declarations) {
            if (!occasions.contains(d.occasion.left(1))) occasions += d.occasion.left(1);
            if (!states.contains(d.state.left(1))) states += d.state.left(1);
        }
        for (const QChar occasion : occasions) {
            for (const QChar state : states) {
                SummaryRow row{caption, OcasionEnPalabras(occasion), rtl::stateWord(state).value_or(state), {}, 0};
                // A code without a word is shown as its own letter.
                if (row.occasion.isEmpty()) row.occasion = occasion;
                for (const DeclarationDeadlines &d : declarations) {
                    if (d.occasion.left(1) != occasion || d.state.left(1) != state) continue;
                    // Row and total are counted in the same pass, so the total is the sum of the
                    // rows. The letters are distinct, so a declaration falls into one pair of
                    // occasion and state at most.
                    count(row, d.*deadline.status);
                    count(total, d.*deadline.status);
                }
                // Pairs without declarations get no row. The total is appended regardless, so an
                // empty list still gives two rows of zeros.
                if (row.total > 0) rows.append(row);
            }
        }
        rows.append(total);
    }
    return rows;
}

// The number is the enumerator's value: Met gives KIND_0 and Overdue KIND_2. Reordering the enum
// therefore renames the fields.
QString kindField(DeadlineKind kind) { return QStringLiteral("KIND_%1").arg(int(kind)); }

void fillSummary(db::ClientDataSet &dataSet, const QList<SummaryRow> &rows)
{
    // The fields are created once; a later call on the same dataset only replaces its rows.
    if (!dataSet.Active()) {
        dataSet.FieldDefs().Add(QStringLiteral("DEADLINE"), db::ftString, 40);
        dataSet.FieldDefs().Add(QStringLiteral("OCCASION"), db::ftString, 20);
        dataSet.FieldDefs().Add(QStringLiteral("STATE"), db::ftString, 20);
        for (DeadlineKind kind : kDeadlineKinds) dataSet.FieldDefs().Add(kindField(kind), db::ftInteger);
        dataSet.FieldDefs().Add(QStringLiteral("TOTAL"), db::ftInteger);
        dataSet.CreateDataSet();
        const QStringList labels{QStringLiteral("Plazo"), QStringLiteral("Oportunidad"), QStringLiteral("Estado")};
        for (int i = 0; i < labels.size(); ++i) dataSet.Fields()[i]->setDisplayLabel(labels[i]);
        for (DeadlineKind kind : kDeadlineKinds) dataSet.FieldByName(kindField(kind))->setDisplayLabel(deadlineKindCaption(kind));
        dataSet.FieldByName(QStringLiteral("TOTAL"))->setDisplayLabel(QStringLiteral("Total"));
    }
    dataSet.EmptyDataSet();
    for (const SummaryRow &row : rows) {
        // The values go in by position and must follow the order in which the fields were added:
        // three texts, the counts, the total.
        QList<rtl::Variant> values{row.deadline, row.occasion, row.state};
        for (int n : row.counts) values.append(n);
        values.append(row.total);
        dataSet.AppendRecord(values);
    }
    dataSet.First();
}

} // namespace declarations
