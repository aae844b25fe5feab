/*
 * Runs the linked libraries dialog modally and inspects it from a handler queued beforehand,
 * because runModal returns once the dialog has closed. One test checks the rows, titles and widths
 * for chosen library names, the other takes a screenshot that also includes the real list from
 * LibreriasVinculadas.
 */
#include "uisupport/Screenshot.h"
#include "uisupport/ScriptedDialogs.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "dialogs/FrmDependInfo.h"

#include <QTableView>
#include <gtest/gtest.h>

using namespace dialogs;

namespace {

QString value(db::ClientDataSet &cds, const char *field)
{
    return cds.FieldByName(field)->AsString();
}

} // namespace

TEST(FrmDependInfoTest, ListsTheLibrariesFoundInOrder)
{
    TFrmDependInfo dialog(nullptr, {"libDependVersioned.so", "libNoExisteEnParte.so", "libDependPlain.so"});
    uisupport::dialogs().onModal([](QDialog &shown) {
        EXPECT_EQ(shown.windowTitle(), "Librerías Vinculadas");
        auto &window = static_cast<TFrmDependInfo &>(shown);
        db::ClientDataSet &cds = *window.CdsDependencias;
        // Three names go in and two rows come out: the library that cannot be found gets no row,
        // and the others keep the order in which they were given.
        ASSERT_EQ(cds.RecordCount(), 2);
        EXPECT_EQ(cds.RecNo(), 1);
        EXPECT_EQ(value(cds, "LIB_NOMB"), "libDependVersioned.so");
        EXPECT_EQ(value(cds, "LIB_FILE"), QString(PRAVEL_BUILD_DIR) + "/lib/");
        EXPECT_EQ(value(cds, "LIB_VERS"), "9.8.7");
        EXPECT_FALSE(value(cds, "LIB_FECH").isEmpty());
        // Moves to the second record; value reads whatever record is current, so the order of
        // these checks matters.
        cds.Next();
        EXPECT_EQ(value(cds, "LIB_NOMB"), "libDependPlain.so");
        EXPECT_TRUE(value(cds, "LIB_VERS").isEmpty());
        EXPECT_TRUE(value(cds, "LIB_FECH").isEmpty());
        EXPECT_EQ(window.DBGrdDependencias->model()->headerData(2, Qt::Horizontal).toString(), "Versión");
        EXPECT_EQ(window.DBGrdDependencias->columnWidth(1), 205);
    });
    ui::Dialogs::instance().runModal(dialog);
}

TEST(FrmDependInfoTest, Screenshot)
{
    TFrmDependInfo dialog(nullptr, QStringList{"libDependVersioned.so", "libDependPlain.so"} + LibreriasVinculadas());
    uisupport::dialogs().onModal([](QDialog &shown) {
        EXPECT_FALSE(uisupport::saveScreenshot(shown, QStringLiteral("linked-libraries")).isEmpty());
    });
    ui::Dialogs::instance().runModal(dialog);
}
