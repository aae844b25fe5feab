/*
 * Checks a record navigator in two steps: its layout with no data behind it, then its behaviour on
 * the employees dataset. In the second test the buttons are clicked as a user would click them,
 * the clicks drive the dataset through the data source, and the dataset's new state decides which
 * buttons are enabled.
 */
#include "controls/KNavegador.h"
#include "Employees.h"
#include "uisupport/ScriptedDialogs.h"

#include "ui/Dialogs.h"
#include "ui/SpeedButton.h"

#include <gtest/gtest.h>

using namespace controls;

TEST(KNavegador, TwelveButtonsWithPicturesAndSpanishHints)
{
    TKNavegador navigator;
    const QStringList hints = {"Primer Registro", "Anterior", "Siguiente", "Último Registro", "Insertar", "Borrar",
                               "Editar", "Aplicar", "Cancelar", "Refrescar", "Aplicar Cambios", "Cancelar Cambios"};
    EXPECT_EQ(navigator.Hints, hints);
    for (int i = 0; i < navigateButtonCount; ++i) {
        ui::SpeedButton *button = navigator.button(TNavigateBtn(i));
        EXPECT_EQ(button->toolTip(), hints[i]);
        EXPECT_EQ(button->geometry(), QRect(24 * i, 0, 24, 18));
        EXPECT_FALSE(button->icon().isNull()) << i;
    }
    navigator.setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel});
    EXPECT_EQ(navigator.width(), 9 * 24);
    // The navigator is not shown here, so isVisible() would be false for any button. isVisibleTo()
    // tells whether this one is hidden within its parent.
    EXPECT_FALSE(navigator.button(nbRefresh)->isVisibleTo(&navigator));
}

TEST(KNavegador, ButtonsFollowTheDataSetAndDeletesAreConfirmed)
{
    Employees employees;
    TKNavegador navigator;
    navigator.setDataSource(&employees.source);
    EXPECT_FALSE(navigator.button(nbPrior)->isEnabled());
    EXPECT_TRUE(navigator.button(nbNext)->isEnabled());
    EXPECT_FALSE(navigator.button(nbPost)->isEnabled());
    navigator.button(nbEdit)->click();
    EXPECT_EQ(employees.data.State(), db::dsEdit);
    EXPECT_TRUE(navigator.button(nbPost)->isEnabled());
    navigator.button(nbCancel)->click();
    const int count = employees.data.RecordCount();
    // The answer is set before the click because the question is asked during it.
    uisupport::dialogs().answer(ui::mrCancel, QStringLiteral("¿Borrar registro?"));
    navigator.button(nbDelete)->click();
    EXPECT_EQ(employees.data.RecordCount(), count);
    // From here the delete must go through without a question.
    navigator.ConfirmDelete = false;
    navigator.button(nbDelete)->click();
    EXPECT_EQ(employees.data.RecordCount(), count - 1);
}
