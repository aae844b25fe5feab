// The creation window of dynamic reports with real widgets: the fields offered by the audit rule,
// moving fields back and forth, the field limit of a click on Generar, and saving on the server.
#include "reports/FrmUDRepor.h"
#include "reports/DynamicReports.h"

#include "controls/KsListCodigo.h"
#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "rtl/Exception.h"
#include "support/ModuleConnection.h"
#include "support/TestServer.h"
#include "uisupport/ScriptedDialogs.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using reports::TFrmUDRepor;

// A dataset with the given fields; names starting with '-' are hidden.
std::unique_ptr<db::ClientDataSet> dataSet(const QStringList &names)
{
    auto ds = std::make_unique<db::ClientDataSet>();
    // Works on a copy, as remove() changes the string it is called on. It takes out every '-', not
    // just the first, so a field name can't contain one.
    for (const QString &name : names) ds->FieldDefs().Add(QString(name).remove(u'-'), db::ftString, 20);
    ds->CreateDataSet();
    // A second pass, since labels and visibility belong to the fields, which are looked up once
    // CreateDataSet() has run. The label differs from the field name so that tests can tell
    // caption and code apart.
    for (const QString &name : names) {
        db::Field &field = *ds->FieldByName(QString(name).remove(u'-'));
        field.setDisplayLabel(QStringLiteral("Etiqueta ") + field.FieldName());
        if (name.startsWith(u'-')) field.setVisible(false);
    }
    return ds;
}

QStringList codes(const controls::TKsListCodigo &list) { return list.Codigos(); }

// The audit right and the field codes the window must then offer, in dataset order.
struct Offered {
    bool audit;
    QStringList expected;
};

class AuditColumns : public testing::TestWithParam<Offered> {};

TEST_P(AuditColumns, SkipRules)
{
    const auto ds = dataSet({QStringLiteral("COD_EMPR"), QStringLiteral("ACT_USUA"), QStringLiteral("ACT_HORA"),
                             QStringLiteral("ACT_ESTA"), QStringLiteral("CAS_CONT"), QStringLiteral("-OCULTO")});
    TFrmUDRepor window;
    // Set before CargarCampos(), which applies the rule while it fills the list.
    window.gBoUsuaAudi = GetParam().audit;
    window.CargarCampos(*ds);
    EXPECT_EQ(codes(*window.LstDisponibles), GetParam().expected);
    EXPECT_EQ(window.LstSeleccionados->count(), 0);
    // item(0) of an empty list is null, so the caption is read only where a field is expected.
    if (!GetParam().expected.isEmpty()) {
        EXPECT_EQ(window.LstDisponibles->item(0)->text(), QStringLiteral("Etiqueta COD_EMPR"));
    }
}

// Without the right, COD_EMPR and the three ACT_ columns are held back and nothing is left. With
// it those four appear, while CAS_CONT and the hidden OCULTO stay out in both rows.
INSTANTIATE_TEST_SUITE_P(Rights, AuditColumns,
                         testing::Values(Offered{false, {}},
                                         Offered{true, {QStringLiteral("COD_EMPR"), QStringLiteral("ACT_USUA"),
                                                        QStringLiteral("ACT_HORA"), QStringLiteral("ACT_ESTA")}}));

TEST(CreationWindow, MovingBackDropsTheComputedNameColumns)
{
    const auto ds = dataSet({QStringLiteral("NOM_EMPL"), QStringLiteral("DtfNmbEmpleado"), QStringLiteral("VAL_DECL")});
    TFrmUDRepor window;
    window.CargarCampos(*ds);
    // Picking the third field first shows that the chosen list keeps the order of choosing:
    // VAL_DECL leads, then "add all" appends the other two in their old order.
    window.LstDisponibles->item(2)->setSelected(true);
    window.BtnAgregar->click();
    window.BtnAgregarTodos->click();
    EXPECT_EQ(codes(*window.LstSeleccionados),
              (QStringList{QStringLiteral("VAL_DECL"), QStringLiteral("NOM_EMPL"), QStringLiteral("DtfNmbEmpleado")}));
    EXPECT_EQ(window.LstDisponibles->count(), 0);
    // Three fields go back but two arrive: DtfNmbEmpleado is dropped, and the others keep the
    // order they had in the chosen list.
    window.BtnQuitarTodos->click();
    EXPECT_EQ(codes(*window.LstDisponibles), (QStringList{QStringLiteral("VAL_DECL"), QStringLiteral("NOM_EMPL")}));
    EXPECT_EQ(window.LstDisponibles->count(), 2);
}

QString generated(int fields)
{
    // Runs a whole generation with fields CAMPO_1 to CAMPO_n and returns the refusal's message, or
    // an empty string on success. With 0 the dataset has no fields, so nothing can be chosen.
    QStringList names;
    for (int i = 1; i <= fields; ++i) names.append(QStringLiteral("CAMPO_%1").arg(i));
    const auto ds = dataSet(names);
    const auto company = dataSet({QStringLiteral("NOM_EMPR"), QStringLiteral("NIT_EMPR"), QStringLiteral("BMP_REPO")});
    TFrmUDRepor window;
    // The report is given plain pointers to both datasets, which are declared before the window
    // and so outlive it.
    window.FrxReporte.setDataSet(QStringLiteral("QryDatos"), ds.get());
    window.FrxReporte.setDataSet(QStringLiteral("QryGnEmpre"), company.get());
    window.CargarCampos(*ds);
    window.BtnAgregarTodos->click();
    try {
        window.Generar();
    } catch (const rtl::Exception &e) {
        // A refused generation must leave nothing to save, so the button stays disabled.
        EXPECT_FALSE(window.BtnGuardar->isEnabled());
        return e.message();
    }
    EXPECT_TRUE(window.gBoGeneroReporte);
    EXPECT_TRUE(window.BtnGuardar->isEnabled() && window.BtnPreview->isEnabled());
    return {};
}

TEST(CreationWindow, GeneratesUpToThirteenFields)
{
    // The limit from both sides: 13 fields pass and 14 are refused. Choosing none is refused with
    // a message of its own.
    EXPECT_EQ(generated(13), QString());
    EXPECT_TRUE(generated(14).startsWith(QStringLiteral("Para un correcto diseño automático del reporte")));
    EXPECT_EQ(generated(0), QStringLiteral("No Ha Seleccionado ningún Campo."));
}

TEST(CreationWindow, SavesTheGeneratedLayoutAsTheNextNumberAndReopensIt)
{
    testsupport::TestServer server;
    PRAVEL_REQUIRE_SERVER(&server);
    const auto connection = testsupport::connectModule(server);
    ASSERT_NE(connection, nullptr);
    const auto ds = dataSet({QStringLiteral("NOM_EMPL")});
    uisupport::ScriptedDialogs dialogs;
    ui::Dialogs::setInstance(&dialogs);
    TFrmUDRepor window;
    window.IniciarReporteDinamico(connection.get(), 1, ds.get(), false, QStringLiteral("Declaraciones"),
                                  QStringLiteral("FrmNmVelso"), QStringLiteral("ADMIN"), QStringLiteral("KNMVELSO"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Pravel - Declaraciones"));
    window.CargarCampos(*ds);
    window.BtnAgregarTodos->click();
    window.Generar();
    // No saves nothing, yet it still ends this design: the save button goes off and the chosen
    // list is emptied without its fields returning to the available one.
    dialogs.answer(ui::mrNo, QStringLiteral("Desea Guardar Este Diseño de Reporte?"));
    window.Guardar();
    EXPECT_FALSE(window.gBoCreoReporte);
    EXPECT_FALSE(window.BtnGuardar->isEnabled());
    window.BtnAgregarTodos->click();  // nothing left to add: the chosen list was emptied
    EXPECT_EQ(window.LstSeleccionados->count(), 0);
    // The fields have to be loaded again, since both lists are empty by now.
    window.CargarCampos(*ds);
    window.BtnAgregarTodos->click();
    window.Generar();
    dialogs.answer(ui::mrYes);
    window.Guardar();
    EXPECT_TRUE(window.gBoCreoReporte);
    ui::Dialogs::setInstance(nullptr);
    reports::DynamicReports saved(connection.get(), QStringLiteral("KNMVELSO"), QStringLiteral("ADMIN"));
    // The save is number 1, so the design declined earlier used up no number, and the next default
    // name carries a 2.
    EXPECT_TRUE(saved.Design(1).has_value());
    EXPECT_EQ(saved.DefaultName(), QStringLiteral("Reporte Dinámico 2"));

    // Reopened by number in a window set up the same way, it prints the title and the rows.
    ds->AppendRecord({QStringLiteral("Ana Pérez")});
    // A second window has nothing generated in it, so the layout it prints must come from the
    // server. The row was added after saving, which shows that the data is read when the report is
    // prepared.
    TFrmUDRepor reopened;
    reopened.IniciarReporteDinamico(connection.get(), 1, ds.get(), false, QStringLiteral("Declaraciones"),
                                    QStringLiteral("FrmNmVelso"), QStringLiteral("ADMIN"), QStringLiteral("KNMVELSO"));
    ui::Dialogs::setInstance(&dialogs);
    bool previewed = false;
    dialogs.onModal([&](QDialog &) { previewed = true; });
    // Number 7 was never saved. The scripted callback is still waiting afterwards, which proves no
    // dialog opened; opening number 1 then uses it.
    reopened.AbrirReporteDinamico(7);  // none: nothing opens
    EXPECT_EQ(dialogs.pending(), 1);
    reopened.AbrirReporteDinamico(1);
    ui::Dialogs::setInstance(nullptr);
    EXPECT_TRUE(previewed);
    QStringList texts;
    // Texts are gathered from all pages, so the checks depend on what is printed and not on where.
    for (const auto &page : reopened.FrxReporte.PrepareReport().pages)
        for (const auto &run : page.texts) texts.append(run.text);
    EXPECT_TRUE(texts.contains(QStringLiteral("Reporte Dinámico Declaraciones"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Ana Pérez")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Etiqueta NOM_EMPL")));
}

} // namespace
