/*
 * Opens a link's target together with its condition: a web address goes to the desktop's URL
 * handler, anything else is read as a command line and started. Both ways can raise
 * rtl::Exception, for a program that does not start or a parameter library that cannot be used, so
 * callers must be ready to catch it. The update library is loaded at the first need and kept by
 * the opener, while the parameter library is looked up anew for each web link.
 */
#include "LinkOpener.h"

#include "LinkCondition.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "rtl/Application.h"
#include "rtl/DynamicLibrary.h"
#include "rtl/Exception.h"
#include "rtl/Utf16.h"
#include "ui/Desktop.h"

#include <QUrl>

namespace controls {

namespace {

const QString handOff = QStringLiteral("Pravel by Vindara V14.0");

// The company comes from the record when the dataset has a COD_EMPR field; a null dataset or one
// without that field falls back to the application's Tag.
qint64 companyOf(const db::DataSet *dataSet)
{
    const db::Field *company = dataSet ? dataSet->FindField(QStringLiteral("COD_EMPR")) : nullptr;
    return company ? company->AsInteger() : rtl::Application::instance().Tag;
}

} // namespace

LinkOpener::LinkOpener(bool updatePrograms) : m_updatePrograms(updatePrograms) {}

LinkOpener::~LinkOpener() = default;

void LinkOpener::open(const QString &target, const QString &condition, const db::DataSet *dataSet)
{
    if (isWebTarget(target)) openWeb(target, condition, dataSet);
    else openProgram(target, condition);
}

void LinkOpener::openProgram(const QString &target, const QString &condition)
{
    // For "app.exe one two" the program is "app.exe" and the words left are "one" and "two"; the
    // condition then follows them as the third argument. Repeated spaces leave no empty words, and
    // a blank target opens nothing.
    QStringList words = target.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) return;
    const QString program = words.takeFirst();
    // The first two arguments double as server and program name for the update. They must be read
    // before the condition is appended to words below; value() gives an empty string for one that
    // is absent.
    if (m_updatePrograms) updateProgram(words.value(0), words.value(1), program);
    // The condition is one argument of its own; no shell reads the command line.
    if (!ui::Desktop::instance().startProgram(program, words << condition))
        throw rtl::Exception(QStringLiteral("No se pudo iniciar el programa %1. Verifique con el administrador del sistema por favor.")
                                 .arg(program));
}

void LinkOpener::updateProgram(const QString &server, const QString &program, const QString &path)
{
    using Update = intptr_t (*)(const char16_t *, const char16_t *, const char16_t *);
    // The pointer is set before Load, so loading is tried once per opener, whatever its result.
    if (!m_updateLibrary) {
        m_updateLibrary = std::make_unique<rtl::DynamicLibrary>(QStringLiteral("ProgramUpdateLib"));
        m_updateLibrary->Load();
    }
    // A failed update is no reason not to start the program as it is.
    if (const auto update = m_updateLibrary->Resolve<Update>("actprogserv"))
        update(rtl::Utf16(server), rtl::Utf16(program), rtl::Utf16(path));
}

void LinkOpener::openWeb(const QString &target, const QString &condition, const db::DataSet *dataSet)
{
    const QString address = webTargetWithCondition(target, condition, companyOf(dataSet));
    rtl::DynamicLibrary params(QStringLiteral("ParamsLib"));
    using SetParams = intptr_t (*)(const char16_t *);
    const auto setParams = params.Load() ? params.Resolve<SetParams>("SetParams") : nullptr;
    // A library that does not load and one without SetParams end here alike, before any page is
    // opened.
    if (!setParams)
        throw rtl::Exception(QStringLiteral("No ha sido posible encontrar la librería de parámetros Pravel Vindara: ")
                             + params.FileName() + QStringLiteral("\rVerifique con el administrador del sistema por favor."));
    setParams(rtl::Utf16(handOff));
    ui::Desktop::instance().openUrl(QUrl(address));
}

} // namespace controls
