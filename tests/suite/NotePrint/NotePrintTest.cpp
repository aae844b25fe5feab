// The printed notes: what the report of two notes shows, and the library's exported call.
#include "suite/NotePrint/NoteReport.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "rtl/DateTime.h"

#include <QGuiApplication>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// Flattens the report to its text runs, page by page, so the tests don't depend on where a text is
// placed.
QStringList texts(const reports::engine::PreparedReport &report)
{
    QStringList all;
    for (const auto &page : report.pages)
        for (const auto &run : page.texts) all << run.text;
    return all;
}

// Two contrasting notes: the first has an alert, a priority and free text, the second leaves them
// null. Values are given in the order in which the fields were added.
std::unique_ptr<db::ClientDataSet> notas()
{
    auto ds = std::make_unique<db::ClientDataSet>();
    ds->FieldDefs().Add(QStringLiteral("RMT_NOTA"), db::ftInteger);
    ds->FieldDefs().Add(QStringLiteral("TEM_NOTA"), db::ftString, 50);
    ds->FieldDefs().Add(QStringLiteral("FEC_NOTA"), db::ftDateTime);
    ds->FieldDefs().Add(QStringLiteral("FEC_ALER"), db::ftDateTime);
    ds->FieldDefs().Add(QStringLiteral("PRI_ALER"), db::ftString, 1);
    for (int i = 1; i <= 5; ++i) ds->FieldDefs().Add(QStringLiteral("DES_NOT%1").arg(i), db::ftString, 50);
    ds->FieldDefs().Add(QStringLiteral("LIT_NOTA"), db::ftMemo);
    ds->CreateDataSet();
    ds->AppendRecord({1, QStringLiteral("Revisar declaración"), rtl::DateTime(45372), rtl::DateTime(45380), QStringLiteral("0"),
                      QStringLiteral("primera"), rtl::Variant::null(), rtl::Variant::null(), rtl::Variant::null(),
                      rtl::Variant::null(), QStringLiteral("Texto libre de la nota")});
    // Its only line is in DES_NOT2, with DES_NOT1 null, so an empty line must not end the list of
    // lines.
    ds->AppendRecord({2, QStringLiteral("Sin alerta"), rtl::DateTime(45372), rtl::Variant::null(), rtl::Variant::null(),
                      rtl::Variant::null(), QStringLiteral("segunda línea"), rtl::Variant::null(), rtl::Variant::null(),
                      rtl::Variant::null(), rtl::Variant::null()});
    return ds;
}

TEST(NotePrint, EachNoteWithItsTopicPriorityLinesTextAndFiles)
{
    // QGuiApplication keeps references to argc and argv, so they are locals declared before it and
    // outlive it. The platform must be set before it is constructed.
    int argc = 1;
    char name[] = "test";
    char *argv[] = {name};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    auto ds = notas();
    // The files are keyed by note number: note 1 has one, note 2 has no entry.
    const auto report = noteprint::NoteReport(*ds, {{1, {QStringLiteral("informe.pdf: Informe anual")}}}, QStringLiteral("Notas de FRMNMVELSO"));
    ASSERT_FALSE(report.pages.isEmpty());
    // The separator keeps an expected text from matching across two neighbouring runs.
    const QString all = texts(report).join(u'|');
    for (const char *expected : {"Notas de FRMNMVELSO", "1. Revisar declaración", "Prioridad: Alta", "primera",
                                 "Texto libre de la nota", "informe.pdf: Informe anual", "2. Sin alerta", "segunda línea"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected << " in " << all.toStdString();
    // Priority "0" prints as "Alta" for note 1; the null one of note 2 must not leave even the
    // label.
    EXPECT_EQ(all.count(QStringLiteral("Prioridad:")), 1) << "a note without priority shows none";
    EXPECT_EQ(ds->RecNo(), 2) << "the cursor is where it was";
}

TEST(NotePrint, TheLibraryExportsItsCall)
{
    const QByteArray path = qgetenv("PRAVEL_BUILD_DIR") + "/lib/libNotePrint.so";
    void *library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // The function is only looked up, never called, so the library can be closed straight away.
    EXPECT_NE(dlsym(library, "PImprimirNota"), nullptr);
    dlclose(library);
}

} // namespace
