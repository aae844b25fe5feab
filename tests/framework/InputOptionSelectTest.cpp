/*
 * Drives modal dialogs from inside the call that opens them. A test first hands a handler to
 * dialogs().onModal and only then calls the function that shows the dialog; the handler gets that
 * dialog, finds its widgets by object name or caption and clicks them, and the test checks the
 * index that comes back. The option dialog is reached both directly and through the window's own
 * method.
 */
#include "uisupport/Screenshot.h"
#include "uisupport/ScriptedDialogs.h"

#include "framework/FrmCliAncestro.h"
#include "framework/InputOptionSelect.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using framework::InputOptionSelect;
using uisupport::dialogs;

namespace {

QRadioButton *option(QDialog &dialog, int index)
{
    // The index follows the order in which findChildren returns the radio buttons, which the tests
    // take as the order of the options; at() needs an index in range.
    return dialog.findChild<QGroupBox *>("rdgTipSele")->findChildren<QRadioButton *>().at(index);
}

QPushButton *button(QDialog &dialog, const QString &text)
{
    // The whole caption must match; if no button has it, the result is null.
    for (QPushButton *button : dialog.findChildren<QPushButton *>())
        if (button->text() == text) return button;
    return nullptr;
}

// The blanks around the first text are deliberate: the layout test expects the button to show it
// trimmed.
const QStringList kOptions = {" Declaración Inicial ", "Declaración Periódica", "Declaración de Cese"};

} // namespace

TEST(InputOptionSelectTest, AnswersTheChosenIndexOrMinusOne)
{
    struct Case {
        int preselected;
        int choose; // -1: leave as it is
        const char *press;
        int expected;
    };
    // Index 7 lies beyond the three options, so nothing is selected and accepting gives -1, as
    // with -1 itself. Cancelling gives -1 even after option 2 was clicked.
    const Case cases[] = {{1, -1, "Aceptar", 1}, {1, 2, "Aceptar", 2}, {-1, -1, "Aceptar", -1},
                          {7, -1, "Aceptar", -1}, {0, 2, "Cancelar", -1}};
    for (const Case &c : cases) {
        dialogs().onModal([&](QDialog &dialog) {
            if (c.choose >= 0) option(dialog, c.choose)->click();
            button(dialog, c.press)->click();
        });
        EXPECT_EQ(InputOptionSelect(nullptr, "Tipo", kOptions, QString(), c.preselected), c.expected);
    }
}

TEST(InputOptionSelectTest, LayoutFitsTheTexts)
{
    QWidget owner;
    owner.resize(800, 600);
    dialogs().onModal([](QDialog &dialog) {
        EXPECT_EQ(dialog.objectName(), "dlgInputSelect");
        EXPECT_EQ(dialog.windowTitle(), "Ocasión de la declaración");
        auto *group = dialog.findChild<QGroupBox *>("rdgTipSele");
        EXPECT_EQ(group->title(), "Seleccione una opción");
        EXPECT_EQ(group->pos(), QPoint(8, 8));
        EXPECT_EQ(option(dialog, 0)->text(), "Declaración Inicial");
        QPushButton *ok = button(dialog, "Aceptar");
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(ok->size(), QSize(75, 25));
        // QRect::right() is the last column inside the group, so a greater x means the button
        // starts outside it.
        EXPECT_GT(ok->x(), group->geometry().right());
        EXPECT_GT(button(dialog, "Cancelar")->y(), ok->geometry().bottom());
        EXPECT_GE(dialog.width(), 287);
        EXPECT_GE(dialog.height(), group->geometry().bottom());
        uisupport::saveScreenshot(dialog, "option-dialog");
    });
    // The handler presses no button, so the answer is -1 although option 0 was preselected. The
    // title goes in with blanks around it and is expected back without them.
    EXPECT_EQ(InputOptionSelect(&owner, " Ocasión de la declaración ", kOptions, "", 0), -1);
}

TEST(CliAncestroMenuTest, LinkedLibrariesAndOptionsAreModalOverTheWindow)
{
    framework::TFrmCliAncestro window;
    EXPECT_EQ(window.windowTitle(), "FrmCliAncestro");
    dialogs().onModal([](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Librerías Vinculadas");
        EXPECT_EQ(dialog.parentWidget()->objectName(), "FrmCliAncestro");
    });
    window.MnuParametrosDependInfoClick();
    dialogs().onModal([](QDialog &dialog) { button(dialog, "Aceptar")->click(); });
    EXPECT_EQ(window.InputOptionSelect("Tipo", kOptions, "Ocasión", 2), 2);
    // One prompt is recorded for each of the two dialogs, whether or not its handler clicked a
    // button.
    EXPECT_EQ(dialogs().prompts().size(), 2);
}
