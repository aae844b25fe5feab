// Feeds one text, split at its first line break into two, to every SQL text function of the
// master form that takes outside input: each may refuse with the runtime's exception, nothing
// else.
#include "framework/FilterStatements.h"
#include "framework/GroupStatements.h"

#include "rtl/Exception.h"

#include <QSet>
#include <cstdint>

namespace {

template <typename F>
void tolerate(F &&call)
{
    try {
        call();
    } catch (const rtl::Exception &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString first = input.section(QLatin1Char('\n'), 0, 0);
    const QString second = input.section(QLatin1Char('\n'), 1);
    using namespace framework;

    tolerate([&] {
        const QString alias = MainTableAlias(second, QStringLiteral("NM_VELSO"));
        const QString rebuilt = RebuildHostFilter(first, alias);
        CheckHostFilter(rebuilt, {QStringLiteral("COD_EMPL"), QStringLiteral("NOM_EMPL")});
        QString rest = first, column, value;
        for (int pairs = 0; pairs < 64 && TakeFilterPair(rest, column, value); ++pairs) {}
        QString where = QStringLiteral("WHERE ") + first;
        CutBaseSql(second, where, alias, 1);
    });
    tolerate([&] { SavedQueryCondition(first, second, db::ftString); });
    tolerate([&] { SavedQueryCondition(first, second, db::ftDate); });
    tolerate([&] { SavedQueryCondition(first, second, db::ftInteger); });
    tolerate([&] { SavedQueryOrder(input.split(QLatin1Char('\n'))); });
    tolerate([&] {
        RequireSingleTable(input);
        GroupDeleteStatement(input);
    });
    tolerate([&] {
        GeneralLogTable(QStringLiteral("D"), input);
        GeneralLogTable(QStringLiteral("E"), input);
    });
    return 0;
}
