/*
 * Drives the group update window through scripted dialogs: a handler is set first, then the call
 * opens the window, and the handler fills the grid and presses a button while the call waits.
 * Accepted values come back as an UPDATE statement or as a list of pairs; a cancelled window gives
 * false and an empty text. The last test covers how the list of columns is built from a dataset.
 */
#include "uisupport/Screenshot.h"
#include "uisupport/ScriptedDialogs.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "framework/FrmGnUpdate.h"
#include "ui/SpeedButton.h"

#include <QDate>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace framework;
using uisupport::dialogs;

namespace {

// Has an alias and an ORDER BY on purpose, since neither may reach the UPDATE.
const char *kSql = "SELECT * FROM NM_VELSO A WHERE A.COD_EMPR = 1 ORDER BY A.COD_EMPL";

// The position in this list is the grid row used by the tests. The third value is the type: N is
// written bare, S and D are quoted, and an empty one can't be updated by statement.
UpdateFields columnas()
{
    return {{"COD_EMPL", "Código de Empleado", "N", ""},
            {"EST_DDJJ", "Estado de la Declaración", "S", ""},
            {"FEC_ASUM", "Fecha de Asunción", "D", ""},
            {"NOM_OBSE", "Observación del Nombramiento", "S", ""},
            {"TIE_ENTR", "Hora de Entrega", "", ""}};
}

// Types the values into the VALOR column and presses the given button.
void enter(QDialog &dialog, const QMap<int, QString> &values, bool accept = true)
{
    // The cast holds only while the group update window is the dialog on screen.
    auto &window = static_cast<TFrmGnUpdate &>(dialog);
    // The map's key is the grid row and column 3 holds the new value. Rows not named keep their
    // empty value and are left out of the result.
    for (auto it = values.begin(); it != values.end(); ++it) window.StrngGrdUpdate->item(it.key(), 3)->setText(it.value());
    (accept ? window.SpeedButton1 : window.SpeedButton2)->click();
}

} // namespace

TEST(FrmGnUpdateTest, StatementForTheSelection)
{
    TFrmGnUpdate window;
    dialogs().onModal([](QDialog &dialog) {
        auto &window = static_cast<TFrmGnUpdate &>(dialog);
        EXPECT_EQ(window.StrngGrdUpdate->rowCount(), 5);
        EXPECT_EQ(window.StrngGrdUpdate->horizontalHeaderItem(3)->text(), "VALOR");
        // The column with the description can't be selected.
        EXPECT_FALSE(window.StrngGrdUpdate->item(0, 1)->flags() & Qt::ItemIsSelectable);
        enter(dialog, {{1, "X"}});
    });
    QString sql;
    ASSERT_TRUE(window.FboGn_EstructurarUpdate(columnas(), false, kSql, sql));
    // Only the changed column is set. The three ACT_ columns are always added as parameters for
    // the caller to fill in, and the condition loses its alias.
    EXPECT_EQ(sql, "Update NM_VELSO set  EST_DDJJ = 'X', ACT_USUA = :PST_COD_USUA, "
                   "ACT_HORA = :PDT_ACT_HORA, ACT_ESTA = :PST_ACT_ESTA WHERE COD_EMPR = 1");
    // The year comes from today's date, so the expected caption is built the same way.
    EXPECT_EQ(dialogs().prompts().at(0).caption,
              QString("Pravel %1 - Actualización en Grupo.").arg(QDate::currentDate().year()));
}

TEST(FrmGnUpdateTest, PairsInRowOrder)
{
    TFrmGnUpdate window;
    dialogs().onModal([](QDialog &dialog) { enter(dialog, {{3, " Perez "}, {0, "1"}}); });
    QString pares;
    ASSERT_TRUE(window.FboGn_EstructurarCambios(columnas(), pares, true));
    // Values are trimmed and, with the last argument true, text is put in capitals: " Perez " in
    // row 3 gives PEREZ.
    EXPECT_EQ(pares, "COD_EMPL=1,NOM_OBSE=PEREZ");
    // The window keeps the same text in a member of its own, which has to match what was returned.
    EXPECT_EQ(window.FCAmposBloqueo, pares);
}

TEST(FrmGnUpdateTest, RefusalsKeepTheWindowOpen)
{
    struct Case {
        QMap<int, QString> values;
        QString message;
    };
    const Case cases[] = {
        {{}, "No Existen Modificaciones Para Actualizar!!!"},
        {{{4, "10:30"}}, "El campo \"Hora de Entrega\" no se puede actualizar en grupo: su tipo de dato no lo permite."},
        {{{0, "1 OR 1=1"}}, "El valor de \"Código de Empleado\" debe ser un número."},
    };
    for (const Case &c : cases) {
        TFrmGnUpdate window;
        dialogs().onModal([&](QDialog &dialog) {
            // The expected message is scripted before the button is pressed, because it appears
            // during the click.
            dialogs().answer(ui::mrOk, c.message);
            enter(dialog, c.values);
            // A result of 0 means that neither accept nor reject has closed the dialog. It then
            // has to be cancelled, or the outer call would never return.
            EXPECT_EQ(dialog.result(), 0) << c.message.toStdString(); // still open
            static_cast<TFrmGnUpdate &>(dialog).SpeedButton2->click();
        });
        QString sql;
        EXPECT_FALSE(window.FboGn_EstructurarUpdate(columnas(), false, kSql, sql));
        EXPECT_TRUE(sql.isEmpty());
    }
}

TEST(FrmGnUpdateTest, CancelIsNotAccepted)
{
    TFrmGnUpdate window;
    // A value is typed before cancelling, so the empty result shows that it is dropped.
    dialogs().onModal([](QDialog &dialog) { enter(dialog, {{1, "X"}}, false); });
    QString pares;
    EXPECT_FALSE(window.FboGn_EstructurarCambios(columnas(), pares, false));
    EXPECT_TRUE(pares.isEmpty());
}

TEST(FrmGnUpdateTest, SearchSelectsFirstMatchingDescription)
{
    TFrmGnUpdate window;
    dialogs().onModal([](QDialog &dialog) {
        auto &window = static_cast<TFrmGnUpdate &>(dialog);
        // The search ignores case and looks inside the description: "nom" is found in
        // "Nombramiento", row 3, and "DECLARA" in "Declaración", row 1.
        window.EdtCampos->setText("nom");
        EXPECT_EQ(window.StrngGrdUpdate->currentRow(), 3);
        window.EdtCampos->setText("DECLARA");
        EXPECT_EQ(window.StrngGrdUpdate->currentRow(), 1);
        window.StrngGrdUpdate->item(1, 3)->setText("R");
        uisupport::saveScreenshot(window, "group-update");
        window.SpeedButton2->click();
    });
    QString pares;
    window.FboGn_EstructurarCambios(columnas(), pares, false);
}

TEST(FrmGnUpdateTest, ColumnsOfTheDatasetThatMayBeUpdated)
{
    db::ClientDataSet cds;
    const struct {
        const char *name;
        db::FieldType type;
    } fields[] = {{"COD_EMPR", db::ftSmallint}, {"nom_empl", db::ftString}, {"NRO_DIAS", db::ftInteger},
                  {"FEC_ASUM", db::ftDateTime}, {"FEC_SOLO", db::ftDate},     {"NOM_CALC", db::ftString},
                  {"act_usua", db::ftString},  {"ADJ_GUID", db::ftString},   {"IMP_MONT", db::ftFloat}};
    for (const auto &f : fields) {
        // Only the text fields are given a length.
        db::FieldDef def{f.name, f.type, f.type == db::ftString ? 20 : 0};
        db::Field *field = def.CreateField(&cds);
        field->setDisplayLabel(QString("Etiqueta %1").arg(f.name));
        // A calculated field has no column in the table, so it must not be offered for update.
        if (QLatin1String(f.name) == QLatin1String("NOM_CALC")) field->setFieldKind(db::fkCalculated);
    }
    cds.CreateDataSet();
    UpdateFields lista;
    TFrmGnUpdate::PLsGn_GenerarEstructura(cds, lista, true);
    QStringList described;
    for (const UpdateField &campo : lista) described << campo.FieldName + ":" + campo.Tipo;
    // COD_EMPR, ACT_USUA, ADJ_GUID and the calculated field are left out, and the names come back
    // in capitals. FEC_SOLO stays with an empty type, unlike the date and time field, which gets
    // D.
    EXPECT_EQ(described, QStringList({"NOM_EMPL:S", "NRO_DIAS:N", "FEC_ASUM:D", "FEC_SOLO:", "IMP_MONT:N"}));
    EXPECT_EQ(lista.at(0).DisplayLabel, "Etiqueta nom_empl");
    TFrmGnUpdate::PLsGn_LiberarEstructura(lista);
    EXPECT_TRUE(lista.isEmpty());
}
