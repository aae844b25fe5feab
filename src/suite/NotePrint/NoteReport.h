#pragma once
// The printed list of notes: topic, dates, priority, lines, text and files of each note.
#include "reports/engine/PreparedReport.h"

#include <QHash>
#include <QStringList>

namespace db {
class DataSet;
}

namespace noteprint {

// The file lines ("name: description") of each note number.
using FilesByNote = QHash<qint64, QStringList>;

// notas holds the columns of GN_NOTAS; title heads every page.
reports::engine::PreparedReport NoteReport(db::DataSet &notas, const FilesByNote &archivos, const QString &title);

} // namespace noteprint
