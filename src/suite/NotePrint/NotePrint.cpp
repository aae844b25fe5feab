// The suite's printing of notes: the notes window hands over its connection and the statement
// of its list; the notes are shown in the report preview, from where they print.
#include "NoteReport.h"

#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "db/Field.h"
#include "dialogs/LibraryVersion.h"
#include "reports/PreviewWindow.h"
#include "rtl/Exception.h"
#include "ui/Dialogs.h"

#include <QFileInfo>
#include <QWidget>
#include <cstdint>

PRAVEL_LIBRARY_VERSION("NotePrint", "Impresión de notas de Pravel")

#define PRAVEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

QString wide(const char16_t *text) { return text ? QString::fromUtf16(text) : QString(); }

// The parameters of the notes statements, by name; the others stay null.
void bind(db::Params &params, const QString &user, const QString &form, const QString &field, const QString &topic)
{
    const QHash<QString, QString> values{
        {QStringLiteral("PST_FOR_NOTA"), form.toUpper()}, {QStringLiteral("P_FOR_NOTA"), form.toUpper()},
        {QStringLiteral("FOR_NOTA"), form},               {QStringLiteral("PST_USU_NOTA"), user.toUpper()},
        {QStringLiteral("P_USU_NOTA"), user.toUpper()},   {QStringLiteral("PST_TIP_ALER"), QStringLiteral("G")},
        {QStringLiteral("PST_CAM_NOTA"), field.toUpper()}, {QStringLiteral("PST_CON_CAMP"), topic.toUpper()}};
    for (int i = 0; i < params.Count(); ++i)
        if (values.contains(params[i].Name().toUpper())) params[i].setValue(values.value(params[i].Name().toUpper()));
}

noteprint::FilesByNote files(data::SDCOMConnection &connection, const QString &form)
{
    data::SClientDataSet archivos;
    archivos.setRemoteServer(&connection);
    archivos.setProviderName(QStringLiteral("DtsPGnNfile"));
    archivos.setCommandText(QStringLiteral("SELECT RMT_NOTA, RUT_FILE, DES_FILE FROM GN_NFILE WHERE UPPER(RTRIM(FOR_NOTA)) = :PST_FOR_NOTA"));
    archivos.Params().ParseSQL(archivos.CommandText(), true);
    archivos.Params().ParamByName(QStringLiteral("PST_FOR_NOTA")).setValue(form.toUpper().trimmed());
    archivos.Open();
    noteprint::FilesByNote byNote;
    for (archivos.First(); !archivos.Eof(); archivos.Next()) {
        const QString path = archivos.FieldByName(QStringLiteral("RUT_FILE"))->AsString().trimmed();
        byNote[archivos.FieldByName(QStringLiteral("RMT_NOTA"))->Value().toInt()]
            << QFileInfo(path).fileName() + QStringLiteral(": ") + archivos.FieldByName(QStringLiteral("DES_FILE"))->AsString().trimmed();
    }
    return byNote;
}

void print(intptr_t window, data::SDCOMConnection &connection, const QString &user, const QString &form,
           const QString &field, const QString &topic, const QString &sql)
{
    data::SClientDataSet notas;
    notas.setRemoteServer(&connection);
    notas.setProviderName(QStringLiteral("DtsPGnNotas"));
    notas.setCommandText(sql);
    notas.Params().ParseSQL(sql, true);
    bind(notas.Params(), user, form, field, topic);
    notas.Open();
    QString title = QStringLiteral("Notas de ") + form;
    if (!field.isEmpty()) title += QStringLiteral(" - ") + field + QStringLiteral(": ") + topic;
    reports::PreviewWindow preview(noteprint::NoteReport(notas, files(connection, form), title),
                                   QWidget::find(WId(window)));
    preview.setWindowTitle(title);
    ui::Dialogs::instance().runModal(preview);
}

} // namespace

// Arguments as the notes window passes them: its window, the connection of its list, user,
// form name, field name, topic, alias and the statement of the list.
PRAVEL_EXPORT void PImprimirNota(intptr_t window, data::SDCOMConnection *connection, const char16_t *user,
                                 const char16_t *form, const char16_t *field, const char16_t *topic,
                                 const char16_t *alias, const char16_t *sql)
{
    Q_UNUSED(alias)
    if (!connection) return;
    try {
        print(window, *connection, wide(user), wide(form), wide(field), wide(topic), wide(sql));
    } catch (const std::exception &error) {
        // Nothing may cross the exported call: the failure is told here.
        ui::Dialogs::instance().MessageDlg(rtl::ExceptionMessage(error), ui::mtError, ui::mbOK);
    }
}
