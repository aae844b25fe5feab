/*
 * Drives the progress window without showing it and reads its labels, buttons and colour fields
 * directly. A run starts with Inicializar and the number of items, names and finishes each item in
 * turn, and ends with Finalizar. The window only records a request to stop: the caller has to look
 * at FContinuarProceso between items, as recorrer does.
 */
#include "dialogs/FrmProceso.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace dialogs;

namespace {

// The way a caller drives the window: reads the stop flag before each item.
int recorrer(TFrmProceso &frm, int items, int detenerTras = -1)
{
    int hechos = 0;
    for (int i = 1; i <= items && frm.FContinuarProceso; ++i) {
        frm.NombreItemActual(QStringLiteral("Generando Registros..."));
        frm.MensajeDelProceso(QStringLiteral("Combinación con Word"));
        frm.ItemActualTerminado();
        ++hechos;
        if (i == detenerTras)
            frm.BtnDetener->click();
    }
    return hechos;
}

} // namespace

TEST(FrmProcesoTest, TenItemsTurnRedUpThenGreenDown)
{
    TFrmProceso frm;
    frm.Inicializar(10);
    // Ten items make two halves of five, and 255 / 5 gives a step of 51. Red climbs from 0 to 255
    // over the first five items, then green drops by the same step to 0.
    EXPECT_EQ(frm.FPasosDeColor, 51);
    EXPECT_EQ(frm.ColorBarra(), QColor(0, 255, 0));
    const QList<QColor> expected = {{51, 255, 0}, {102, 255, 0}, {153, 255, 0}, {204, 255, 0}, {255, 255, 0},
                                    {255, 204, 0}, {255, 153, 0}, {255, 102, 0}, {255, 51, 0}, {255, 0, 0}};
    for (int i = 0; i < 10; ++i) {
        frm.NombreItemActual(QStringLiteral("item"));
        frm.ItemActualTerminado();
        EXPECT_EQ(frm.ColorBarra(), expected[i]) << "after item " << i + 1;
    }
    EXPECT_EQ(frm.LblContador->text(), "10 de 10");
    // The final blue belongs to neither half of the scale, so a finished run differs from a last
    // item that has just turned red.
    frm.Finalizar();
    EXPECT_EQ(frm.ColorBarra(), QColor(0, 0, 255));
    EXPECT_EQ(frm.LblMensaje->text(), "PROCESO TERMINADO");
    EXPECT_TRUE(frm.BtnSalir->isEnabled());
    EXPECT_FALSE(frm.BtnDetener->isEnabled());
}

TEST(FrmProcesoTest, StoppingAfterItemThreeKeepsTheStopMessage)
{
    TFrmProceso frm;
    frm.Inicializar(10);
    EXPECT_FALSE(frm.BtnSalir->isEnabled());
    EXPECT_EQ(recorrer(frm, 10, 3), 3);
    EXPECT_EQ(frm.LblMensaje->text(), "DETENIENDO EL PROCESO...");
    // A message that arrives after the stop request must not cover it, because the caller may
    // still be finishing its current item.
    frm.MensajeDelProceso(QStringLiteral("Combinación con Word"));
    EXPECT_EQ(frm.LblMensaje->text(), "DETENIENDO EL PROCESO...");
    EXPECT_EQ(frm.PgbProceso->value(), 3);
}

TEST(FrmProcesoTest, ResetStartsAgainWithTheInitialTimesAndNoErrors)
{
    TFrmProceso frm;
    frm.Inicializar(4);
    // Stops after one item, which leaves the flag down, the counter at 1 and a time measured; the
    // second Inicializar has to undo all of it.
    recorrer(frm, 4, 1);
    frm.UltimoError(QStringLiteral("falla"));
    // The error text is preceded by the name of the current item, the last one given to
    // NombreItemActual.
    EXPECT_EQ(frm.LblUltimoError->text(), "Generando Registros...: falla");
    EXPECT_EQ(frm.LblNumeroErrores->text(), "1");
    frm.Inicializar(4);
    EXPECT_TRUE(frm.FContinuarProceso);
    EXPECT_EQ(frm.LblNumeroErrores->text(), "0");
    EXPECT_EQ(frm.LblUltimoTiempo->text(), "00m:00s:00ms");
    EXPECT_EQ(frm.LblTiempoTranscurrido->text(), "0h:00m:00s");
    EXPECT_EQ(frm.LblContador->text(), "0 de 4");
    EXPECT_EQ(recorrer(frm, 4), 4);
    EXPECT_TRUE(frm.LblUltimoTiempo->text().endsWith("ms"));
}

TEST(FrmProcesoTest, EmployeeItemShowsIdentificationThreeBlanksAndName)
{
    TFrmProceso frm;
    frm.Inicializar(2);
    frm.EmpleadoActual(QStringLiteral("ANA PÉREZ"), 7, 1032456.0);
    EXPECT_EQ(frm.LblItemActual->text(), "1032456   ANA PÉREZ");
    // The counter shows the position it is given even beyond the total: 7 out of 2 is not cut
    // down.
    EXPECT_EQ(frm.LblContador->text(), "7 de 2");
}

TEST(FrmProcesoTest, OneItemDoesNotDivideByZero)
{
    TFrmProceso frm;
    frm.Inicializar(1);
    // Half of one item is 0 in integer division, so the step cannot be worked out as it is for ten
    // items. It is the full 255, and the single item takes green straight to 0.
    EXPECT_EQ(frm.FPasosDeColor, 255);
    recorrer(frm, 1);
    EXPECT_EQ(frm.FColorVerde, 0);
}

TEST(FrmProcesoTest, DetailsHideAndShowTogether)
{
    TFrmProceso frm;
    frm.Inicializar(3);
    const int full = frm.height();
    frm.BtnVerDetalles->click();
    EXPECT_FALSE(frm.FVerDetalles);
    // isHidden is asked instead of isVisible: the window is never shown, so isVisible would be
    // false for its children in either state.
    EXPECT_TRUE(frm.PnlMensaje->isHidden());
    EXPECT_TRUE(frm.PnlEstadisticas->isHidden());
    EXPECT_LT(frm.height(), full);
    frm.BtnVerDetalles->click();
    EXPECT_EQ(frm.height(), full);
    EXPECT_FALSE(frm.PnlMensaje->isHidden());
}
