#pragma once
// Engine refusals (SQLite, PostgreSQL) reach the client in the engine's own English words; a user
// needs a Spanish sentence to act on, and support still needs the original text.
#include <QString>

namespace db {

struct ExplainedError {
    QString sentence; // what the user reads
    QString details;  // the original text; empty when the sentence already is the original
};

ExplainedError ExplainEngineError(const QString &text);

} // namespace db
