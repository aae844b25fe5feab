// Any .kqb content loads into the example grid without failing, and what it loads is turned into
// SQL or refused by the example language.
#include "../MemoryFolder.h"
#include "qbe/ExampleLanguage.h"
#include "qbe/QbeError.h"
#include "qbe/SavedQueries.h"

#include <QDir>
#include <QFile>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool rooted = qputenv("PRAVEL_ROOT", memoryFolder().path().toUtf8());
    (void)rooted;
    static const qbe::SavedQueries queries("TFuzz");
    QDir().mkpath(queries.folder());
    QFile file(queries.fileName("SQL001"));
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    qbe::ExampleRows rows = {{"COD_EMPL", "Código", "I", ""}, {"V.NOM_EMPL", "Nombre", "S", ""},
                             {"FEC_INGR", "Ingreso", "D", ""}, {"OBS_ERVA", "Nota", "M", ""}};
    qbe::ExampleContext context;
    context.dateTemplate = "dd/MM/yyyy";
    queries.load("SQL001", rows, context.order, context.dateTemplate, '/');
    try {
        qbe::AsignarSQL(rows, context);
    } catch (const qbe::EQbeError &) {
    }
    return 0;
}
