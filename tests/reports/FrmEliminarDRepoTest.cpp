// Deleting saved dynamic reports with the real window and server: the question, and two
// reports deleted at once.
#include "reports/DynamicReports.h"
#include "reports/FrmEliminarDRepo.h"

#include "support/ModuleConnection.h"
#include "support/TestServer.h"
#include "uisupport/ScriptedDialogs.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(DeleteWindow, DeletesTheSelectedReportsAfterTheQuestion)
{
    testsupport::TestServer server;
    PRAVEL_REQUIRE_SERVER(&server);
    const auto connection = testsupport::connectModule(server);
    ASSERT_NE(connection, nullptr);
    reports::DynamicReports saved(connection.get(), QStringLiteral("PRGDEL"), QStringLiteral("ADMIN"));
    // Saved in this order they get the numbers 1, 2 and 3. The one-byte design is arbitrary, since
    // no design is opened here.
    for (const char *name : {"Uno", "Dos", "Tres"}) saved.Save(QLatin1String(name), QByteArray("d"));

    // Declared before the window, so it outlives it.
    uisupport::ScriptedDialogs dialogs;
    ui::Dialogs::setInstance(&dialogs);
    reports::TFrmEliminarDRepo window;
    window.Cargar(connection.get(), QStringLiteral("PRGDEL"), QStringLiteral("ADMIN"));
    ASSERT_EQ(window.GrdReportes->count(), 3);
    window.BtnAceptar->click();  // nothing selected: no question
    EXPECT_TRUE(dialogs.prompts().isEmpty());
    // The first and last rows, not neighbours, so deleting the one must not shift the other's
    // selection onto "Dos".
    window.GrdReportes->item(0)->setSelected(true);
    window.GrdReportes->item(2)->setSelected(true);
    const QString question = QStringLiteral("Esta Seguro Desea Eliminar los Reportes Dinámicos Seleccionados?");
    // After No all three reports remain and the flag stays false. The selection must survive as
    // well, because the second click below doesn't select again.
    dialogs.answer(ui::mrNo, question);
    window.BtnAceptar->click();
    EXPECT_EQ(saved.List().size(), 3);
    EXPECT_FALSE(window.gBoEliminoReporte);
    dialogs.answer(ui::mrYes, question);
    window.BtnAceptar->click();
    ui::Dialogs::setInstance(nullptr);
    EXPECT_TRUE(window.gBoEliminoReporte);
    const QList<reports::DynamicReports::Entry> left = saved.List();
    ASSERT_EQ(left.size(), 1);
    // The report left over keeps its number 2; deleting its neighbours does not renumber it.
    EXPECT_EQ(left[0].number, 2);
    EXPECT_EQ(left[0].name, QStringLiteral("Dos"));
}

} // namespace
