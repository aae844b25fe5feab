/*
 * Replaces a recognised SQLite or PostgreSQL refusal with a Spanish sentence and keeps the
 * engine's text as details.
 */
#include "EngineErrorText.h"

namespace db {

namespace {
struct KnownRefusal {
    const char *sqlite;
    const char *postgres;
    // Holds non-ASCII letters, hence the decoding with fromUtf8.
    const char *sentence;
};

const KnownRefusal Refusals[] = {
    {"UNIQUE constraint failed", "duplicate key value violates unique constraint",
     "Ya existe un registro con esa clave. Cambie los valores de la clave o edite el registro existente."},
    {"FOREIGN KEY constraint failed", "violates foreign key constraint",
     "El registro hace referencia a datos que no existen, o otros registros dependen de él."},
    {"NOT NULL constraint failed", "violates not-null constraint",
     "Falta un valor obligatorio. Complete los campos requeridos y vuelva a grabar."},
    {"CHECK constraint failed", "violates check constraint",
     "Un valor no cumple las reglas de la base de datos. Revise los datos ingresados."},
};
} // namespace

ExplainedError ExplainEngineError(const QString &text)
{
    // The first matching row wins. A substring is enough, so "UNIQUE constraint failed: t.id"
    // matches the first row whatever follows the phrase.
    for (const KnownRefusal &refusal : Refusals) {
        if (text.contains(QLatin1String(refusal.sqlite), Qt::CaseInsensitive)
            || text.contains(QLatin1String(refusal.postgres), Qt::CaseInsensitive))
            return {QString::fromUtf8(refusal.sentence), text};
    }
    // Unrecognised text becomes the sentence itself, with empty details so it isn't shown twice.
    return {text, QString()};
}

} // namespace db
