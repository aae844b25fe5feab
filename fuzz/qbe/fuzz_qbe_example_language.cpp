// Any example text either is refused or gives conditions that keep to the language.
#include "qbe/ConditionChecker.h"
#include "qbe/ExampleLanguage.h"
#include "qbe/QbeError.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const char *types[] = {"S", "I", "D", "M"};
    const QString example = QString::fromUtf8(reinterpret_cast<const char *>(data) + 1, int(size) - 1);
    const qbe::ExampleRows rows = {{"COD_EMPL", "Código", "I", ""},
                                   {"NOM_EMPL", "Nombre", types[data[0] % 4], example}};
    qbe::ExampleContext context;
    context.whereFlag = data[0] & 4;
    context.dateTemplate = "dd/MM/yyyy";
    QString sql;
    try {
        sql = qbe::AsignarSQL(rows, context);
    } catch (const qbe::EQbeError &) {
        return 0;
    }
    if (sql.isEmpty())
        return 0;
    // What was written must itself read as one condition of the language.
    const QString condition = sql.mid(sql.indexOf(QLatin1Char('(')));
    try {
        if (!qbe::CheckCondition(qbe::Tokenize(condition), {"COD_EMPL", "NOM_EMPL", "UPPER"}))
            abort();
    } catch (const qbe::EQbeError &) {
        abort();
    }
    return 0;
}
