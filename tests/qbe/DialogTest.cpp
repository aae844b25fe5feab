// The example dialog driven as a user would: scripted answers to its questions and modal runs.
#include "qbe/KQBE.h"
#include "qbe/SavedQueries.h"
#include "support/Printers.h"
#include "uisupport/ScriptedDialogs.h"

#include "controls/KsCmbCodigo.h"
#include "controls/PravelDate.h"
#include "rtl/IniFile.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qbe;
using uisupport::dialogs;

namespace {

// Points PRAVEL_ROOT at a temporary folder that disappears with the object. The variable itself is
// not restored afterwards, so it names a removed folder until the next instance sets it again.
struct TemporaryRoot {
    // The body may call dir.path() because members are constructed before the constructor body
    // runs, even though dir is declared below.
    TemporaryRoot() { qputenv("PRAVEL_ROOT", dir.path().toUtf8()); }
    QTemporaryDir dir;
};

// Fixture with one example row per type letter and a request that points at them. Googletest
// builds a new fixture for each test, so changes to rows and request don't carry over. A test
// adjusts the request, lets run() play the user, then reads the result back from request and rows.
class Dialog : public testing::Test {
protected:
    Dialog()
    {
        // A row holds column name, caption, type letter and example. The tests address rows by
        // position: 0 is the number, 1 the text, 2 the date and 3 the memo, so a new row belongs
        // at the end.
        rows = {{"COD_EMPL", "Código de Empleado", "I", ""},
                {"NOM_EMPL", "Nombres", "S", ""},
                {"FEC_INGR", "Fecha de Ingreso", "D", ""},
                {"OBS_ERVA", "Observaciones", "M", ""}};
        // An empty date row shows this template instead of an empty string, so tests on row 2
        // compare with it.
        request.formatoFecha = "dd/mm/yyyy";
        // Makes the generated text open with " where ", so request.sql can follow a SELECT that
        // has no condition yet.
        request.whereFlag = true;
        // The request keeps a pointer, not a copy: an accepted dialog writes its examples back
        // into this vector, which therefore has to outlive run().
        request.rows = &rows;
        // Qualifies the columns in the generated SQL, as in V.COD_EMPL. The dot is added by the
        // code that builds the text.
        request.tabla = "V";
        request.permiteFiltro = true;
        // The saved-queries test opens SavedQueries with this same name to see the dialog's files;
        // change both together.
        request.owner = "TFrmPrueba";
    }

    // Runs the dialog; `script` plays the user's part and closes it (or not).
    bool run(const std::function<void(TKQBE &)> &script)
    {
        // The script has to be registered before FboGn_LlamarQBE, which blocks until the dialog
        // closes. The cast holds because the first modal window of the call is this dialog.
        TKQBE dialog;
        dialogs().onModal([&](QDialog &shown) { script(static_cast<TKQBE &>(shown)); });
        return dialog.FboGn_LlamarQBE(request);
    }

    // Column 1 of the grid holds the editable example; column 0 shows the caption and column 2 the
    // type.
    static void example(TKQBE &d, int row, const QString &text) { d.StringGrid1->item(row, 1)->setText(text); }
    static QString exampleOf(TKQBE &d, int row) { return d.StringGrid1->item(row, 1)->text(); }
    static void accept(TKQBE &d) { d.SpdBttnAceptar->click(); }

    TemporaryRoot root;
    ExampleRows rows;
    QbeRequest request;
};

TEST_F(Dialog, AcceptingWithoutExamplesAsksBeforeListingAll)
{
    EXPECT_TRUE(run([](TKQBE &d) {
        EXPECT_EQ(exampleOf(d, 2), "dd/mm/yyyy"); // the date template counts as empty
        // Answers are queued before the click, because the question is asked and answered inside
        // it.
        dialogs().answer(ui::mrNo, "Consulta Todos los Registros ?");
        accept(d);
        EXPECT_EQ(d.result(), 0) << "No keeps the dialog open";
        dialogs().answer(ui::mrYes, "Consulta Todos los Registros ?");
        accept(d);
    }));
    // Even with whereFlag set, no condition means an empty string and not a dangling " where ".
    EXPECT_EQ(request.sql, "");
    const uisupport::Prompt &question = dialogs().prompts().last();
    EXPECT_EQ(question.caption, "");
    EXPECT_EQ(question.buttons, ui::mbYes | ui::mbNo);
}

// Texts are whole at the dialog's own size, and the example grid grows with the window.
TEST_F(Dialog, TextsAreWholeAtItsSizeAndWhenResized)
{
    run([](TKQBE &d) {
        d.show();
        // A failed ASSERT leaves just this lambda, not the whole test, so the remaining steps of
        // the script are skipped while run() still returns to its caller.
        ASSERT_NE(d.layout(), nullptr) << "the dialog is laid out";
        // Qt normally postpones layout work to the event loop. Activating it here gives the
        // widgets their final sizes before they are measured.
        d.layout()->activate();
        for (QLabel *label : d.TbShGeneral->findChildren<QLabel *>())
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        int widest = 0;
        for (int i = 0; i < d.KsCmbCodigo1->count(); ++i)
            widest = std::max(widest, d.KsCmbCodigo1->fontMetrics().horizontalAdvance(d.KsCmbCodigo1->itemText(i)));
        // Strictly wider than the longest entry, since the combo's frame and arrow take room too.
        EXPECT_GT(d.KsCmbCodigo1->width(), widest);
        const QFontMetrics grid(d.StringGrid1->font());
        EXPECT_GT(d.StringGrid1->columnWidth(0), grid.horizontalAdvance(QStringLiteral("Código de Empleado")));

        const int before = d.StringGrid1->width();
        d.resize(d.width() + 200, d.height() + 100);
        // The outer layout goes first, as it hands the page its new size; the page's own layout
        // then divides that among the grid and its neighbours.
        d.layout()->activate();
        d.TbShGeneral->layout()->activate();
        EXPECT_GT(d.StringGrid1->width(), before);
        d.reject();
    });
}

// The filter page reads whole as well; the filter tabs grow with the window, and in contract mode take the
// width the hidden state box leaves.
TEST_F(Dialog, FilterPageIsWholeAndGrowsInBothModes)
{
    for (const bool contract : {false, true}) {
        request.boNmContr = contract;
        run([contract](TKQBE &d) {
            // The filter page has to be the current tab before measuring: widgets on a page in the
            // background are not visible, and the loops below would skip them.
            d.PageControl1->setCurrentWidget(d.TbShConsultas);
            d.show();
            ASSERT_NE(d.TbShConsultas->layout(), nullptr) << "the filter page is laid out";
            d.TbShConsultas->layout()->activate();
            for (QWidget *control : d.TbShConsultas->findChildren<QWidget *>()) {
                if (!control->isVisible() || control->parentWidget() == nullptr) continue;
                // geometry() is in the parent's coordinates, so it is compared with the parent's
                // rect(), which starts at 0,0.
                EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry()))
                    << control->objectName().toStdString() << " lies outside its parent";
            }
            for (QCheckBox *box : d.TbShConsultas->findChildren<QCheckBox *>()) {
                if (box->isVisible()) {
                    EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
                }
            }
            EXPECT_EQ(d.GrpBxFiltro->isVisible(), !contract);
            if (contract) {
                // Integer arithmetic: on a page 500 pixels wide the tabs must exceed 450.
                EXPECT_GT(d.PCFiltros->width(), d.TbShConsultas->width() * 9 / 10);
            }

            const int before = d.PCFiltros->width();
            // The heights are added up so that the extra room may go to either grid.
            const int tall = d.SGAdicEmple->height() + d.SGAdicContr->height();
            d.resize(d.width() + 200, d.height() + 100);
            d.layout()->activate();
            d.TbShConsultas->layout()->activate();
            // Of the 200 added pixels at most 10 may go elsewhere: tabs of 600 must become at
            // least 790.
            EXPECT_GE(d.PCFiltros->width(), before + 200 - 10);
            EXPECT_GT(d.SGAdicEmple->height() + d.SGAdicContr->height(), tall);
            d.reject();
        });
    }
}

TEST_F(Dialog, ContractStateChosenIsNotAsked)
{
    EXPECT_TRUE(run([](TKQBE &d) {
        // J is ticked before A, yet the result is "AJ": the letters don't follow the order of the
        // clicks. No answer is queued, because a chosen state already counts as a filter.
        d.CBIndActiJ->setChecked(true);
        d.CBIndActiA->setChecked(true);
        accept(d);
    }));
    EXPECT_EQ(request.filtros.estados, "AJ");
    EXPECT_TRUE(dialogs().prompts().size() == 1); // only the modal run
}

TEST_F(Dialog, RestrictedQueryNeedsAnExample)
{
    // With this flag an empty query gets a message with OK in place of the Yes/No question, so the
    // user can't go on to list everything.
    request.restingir = true;
    EXPECT_TRUE(run([](TKQBE &d) {
        dialogs().answer(ui::mrOk, "Query Restringido a Filtrar Siempre");
        accept(d);
        EXPECT_EQ(d.result(), 0);
        example(d, 1, "GARC%");
        accept(d);
    }));
    // A text column is compared with like and UPPER on both sides, which ignores case and lets %
    // work as a wildcard.
    EXPECT_EQ(request.sql, " where  (UPPER(V.NOM_EMPL) like UPPER('GARC%'))");
    EXPECT_EQ(rows[1].lStValoCampo, "GARC%");
}

TEST_F(Dialog, ExampleOutsideTheLanguageKeepsTheDialogOpen)
{
    EXPECT_TRUE(run([](TKQBE &d) {
        example(d, 0, "5; DELETE FROM NM_VELSO");
        // The script expects the full text, which names the column by its caption and shows the
        // refused character. The same dialog then accepts a corrected example.
        dialogs().answer(ui::mrOk, "Expresión QBE no válida en [Código de Empleado]: carácter no permitido <;>");
        accept(d);
        EXPECT_EQ(d.result(), 0);
        example(d, 0, "> 5");
        accept(d);
    }));
    EXPECT_EQ(request.sql, " where  (V.COD_EMPL > 5)");
}

TEST_F(Dialog, CancelReturnsFalseAndKeepsExamples)
{
    // Examples reach rows on acceptance alone, so the old value must survive what was typed before
    // Cancelar.
    rows[1].lStValoCampo = "ANTES";
    EXPECT_FALSE(run([](TKQBE &d) {
        example(d, 1, "DESPUES");
        d.SpdBttnCancelar->click();
    }));
    EXPECT_EQ(rows[1].lStValoCampo, "ANTES");
}

TEST_F(Dialog, LimpiarEmptiesExamplesAndFilters)
{
    rows[0].lStValoCampo = "5";
    rows[2].lStValoCampo = "01/01/2020";
    request.filtros.contratoOn = true;
    request.filtros.contrato[0] = "GER%";
    request.filtros.estados = "I";
    run([](TKQBE &d) {
        // Proves the request's filters were loaded into the grid; without this the emptiness
        // checks after the click could pass on a grid that was never filled.
        EXPECT_EQ(d.SGAdicContr->item(0, 1)->text(), "GER%");
        d.SpdBttnLimpiar->click();
        EXPECT_EQ(exampleOf(d, 0), "");
        EXPECT_EQ(exampleOf(d, 2), "dd/mm/yyyy");
        EXPECT_FALSE(d.CBIndActiI->isChecked());
        EXPECT_FALSE(d.CBAdicContr->isChecked());
        EXPECT_FALSE(d.SGAdicContr->isEnabled());
        EXPECT_EQ(d.SGAdicContr->item(0, 1)->text(), "");
        d.SpdBttnCancelar->click();
    });
}

TEST_F(Dialog, OperatorsAndDoubleClicksEditTheExample)
{
    EXPECT_TRUE(run([](TKQBE &d) {
        ASSERT_EQ(d.KsCmbCodigo1->count(), 14);
        ASSERT_EQ(d.PppMnExpresiones->actions().size(), 15);
        EXPECT_TRUE(d.KsCmbCodigo1->itemText(3).startsWith("x>= y"));
        EXPECT_TRUE(d.KsCmbCodigo1->itemText(3).endsWith("Mayor o Igual que"));
        d.StringGrid1->setCurrentCell(0, 1);
        // Changing the index from code doesn't emit activated, which Qt reserves for the user's
        // choice, hence the explicit signal on the next line.
        d.KsCmbCodigo1->setCurrentIndex(3);
        emit d.KsCmbCodigo1->activated(3);          // the combo replaces the example
        EXPECT_EQ(exampleOf(d, 0), ">= ");
        example(d, 0, ">= 5");
        d.StringGrid1->setCurrentCell(0, 0); // the row, without an open editor
        // Unlike the combo, the menu and the double click add to the text: ">= 5" grows by " or ",
        // then "COD_EMPL", then "=".
        d.PppMnExpresiones->actions()[11]->trigger(); // " or "
        emit d.StringGrid1->cellDoubleClicked(0, 1);  // the column's name
        d.PppMnExpresiones->actions()[0]->trigger();  // "="
        EXPECT_EQ(exampleOf(d, 0), ">= 5 or COD_EMPL=");
        example(d, 0, exampleOf(d, 0) + "9");

        // The date picker from the type column of a date row.
        d.StringGrid1->setCurrentCell(2, 1);
        // Registered before the double click, since the picker runs modally inside that signal.
        // Over an untouched template the date goes in bare; after an operator, as in the second
        // run, it is appended in quotes.
        dialogs().onModal([](QDialog &picker) {
            static_cast<controls::TPravelDate &>(picker).MnthClndrPravel->setSelectedDate(QDate(2020, 12, 31));
            picker.done(ui::mrOk);
        });
        emit d.StringGrid1->cellDoubleClicked(2, 2);
        EXPECT_EQ(exampleOf(d, 2), "31/12/2020");
        example(d, 2, ">=");
        dialogs().onModal([](QDialog &picker) {
            static_cast<controls::TPravelDate &>(picker).MnthClndrPravel->setSelectedDate(QDate(2021, 1, 2));
            picker.done(ui::mrOk);
        });
        emit d.StringGrid1->cellDoubleClicked(2, 2);
        EXPECT_EQ(exampleOf(d, 2), ">= '02/01/2021'");
        accept(d);
    }));
    // The column name inserted by double click stays unqualified inside the example. Parentheses
    // around each row's condition keep its "or" from reaching past the "and" between rows.
    EXPECT_EQ(request.sql, " where  (V.COD_EMPL >= 5 or COD_EMPL=9) and (V.FEC_INGR >= '02/01/2021')");
}

TEST_F(Dialog, OrderListBecomesOrderBy)
{
    EXPECT_TRUE(run([](TKQBE &d) {
        example(d, 0, "> 0");
        d.StringGrid1->setCurrentCell(1, 1);
        d.SpdBtnCriterio->click();
        d.SpdBtnCriterio->click(); // once per column
        d.StringGrid1->setCurrentCell(0, 1);
        // The direction applies to the column added next; NOM_EMPL, already listed, keeps ASC as
        // checked below.
        d.RdBtnDesc->setChecked(true);
        d.SpdBtnCriterio->click();
        ASSERT_EQ(d.ListBoxO->count(), 2);
        d.ListBoxO->setCurrentRow(0);
        d.SpbArriba->click(); // nothing above the first
        // Row 0 moves down one place: NOM_EMPL, COD_EMPL becomes COD_EMPL, NOM_EMPL.
        d.SpbAbajo->click();
        EXPECT_EQ(d.ListBoxO->item(0)->text(), "COD_EMPL - DESC");
        EXPECT_EQ(d.ListBoxO->item(1)->text(), "NOM_EMPL - ASC");
        d.ListBoxO->setCurrentRow(1);
        // DESC is already checked from above, and checking it again would signal no change. Going
        // through ASC first makes the next line a real switch.
        d.RdBtnAsc->setChecked(true);
        d.RdBtnDesc->setChecked(true); // rewrites the selected item
        EXPECT_EQ(d.ListBoxO->item(1)->text(), "NOM_EMPL - DESC");
        // A third column is added and then removed, so OBS_ERVA must be absent from the final
        // order by.
        d.StringGrid1->setCurrentCell(3, 1);
        d.SpdBtnCriterio->click();
        d.ListBoxO->setCurrentRow(2);
        d.SpdBttnBorrado->click();
        accept(d);
    }));
    EXPECT_EQ(request.sql, " where  (V.COD_EMPL > 0) order by V.COD_EMPL DESC,V.NOM_EMPL DESC");
}

TEST_F(Dialog, FilterGridsGoBackToTheEngine)
{
    EXPECT_TRUE(run([](TKQBE &d) {
        EXPECT_TRUE(d.PageControl1->isTabVisible(1));
        d.CBAdicContr->setChecked(true);
        // A row of the filter grid maps to the same index of the array in request.filtros, here
        // 19. This value also makes the query filtered, so no question about listing everything is
        // scripted.
        d.SGAdicContr->item(19, 1)->setText("01/01/2020");
        d.CBAdicEmple->setChecked(true); // on, but nothing typed: turned off
        accept(d);
    }));
    EXPECT_TRUE(request.filtros.contratoOn);
    EXPECT_EQ(request.filtros.contrato[19], "01/01/2020");
    EXPECT_FALSE(request.filtros.biodataOn);
}

TEST_F(Dialog, SavedQueriesAreWrittenLoadedRenamedAndDeleted)
{
    const SavedQueries saved("TFrmPrueba");
    run([&](TKQBE &d) {
        EXPECT_EQ(d.LstVwConsulta->count(), 0);
        example(d, 0, "> 5");
        // An INI value takes one line, so the line break is saved as a space, and the example
        // comes back that way when loaded.
        example(d, 1, "GARC%\nLOPEZ");
        d.StringGrid1->setCurrentCell(1, 1);
        d.SpdBtnCriterio->click();
        d.SpdBttnNueva->click();
        ASSERT_EQ(d.LstVwConsulta->count(), 1);
        EXPECT_EQ(d.LstVwConsulta->item(0)->text(), "SQL001");
        rtl::IniFile file(saved.fileName("SQL001"));
        EXPECT_EQ(file.ReadString("SQL", "NOM_EMPL", ""), "GARC% LOPEZ");
        // The default "-" tells a missing key from a stored one; here the untouched template
        // itself is stored.
        EXPECT_EQ(file.ReadString("SQL", "FEC_INGR", "-"), "dd/mm/yyyy");
        EXPECT_EQ(file.ReadString("ORDER", "0", ""), "NOM_EMPL - ASC");

        // A second query whose date row keeps a template of another format.
        d.SpdBttnLimpiar->click();
        example(d, 2, "mm-dd-yyyy");
        d.SpdBttnNueva->click();
        rtl::IniFile(saved.fileName("SQL002")).WriteString("SQL", "FEC_INGR", "yyyy/mm/dd");

        d.SpdBttnSiguiente->click(); // nothing focused: the first
        EXPECT_EQ(d.LstVwConsulta->currentRow(), 0);
        EXPECT_EQ(exampleOf(d, 1), "GARC% LOPEZ");
        EXPECT_EQ(d.ListBoxO->count(), 1);
        EXPECT_EQ(d.LstVwConsulta->item(0)->data(Qt::UserRole).toInt(), 1);
        d.SpdBttnSiguiente->click();
        // Loading replaces a template in a foreign format with the dialog's own and also corrects
        // the file, as the next check shows.
        EXPECT_EQ(exampleOf(d, 2), "dd/mm/yyyy");
        EXPECT_EQ(rtl::IniFile(saved.fileName("SQL002")).ReadString("SQL", "FEC_INGR", ""), "dd/mm/yyyy");
        EXPECT_EQ(rtl::IniFile(saved.fileName("SQL002")).ReadString("SQL", "COD_EMPL", "-"), "");
        EXPECT_EQ(d.ListBoxO->count(), 1);
        d.SpdBttnSiguiente->click(); // nothing after the last
        EXPECT_EQ(d.LstVwConsulta->currentRow(), 1);
        d.SpdBttnAnterior->click();
        EXPECT_EQ(d.LstVwConsulta->currentRow(), 0);

        // setText raises the same change signal as finishing an edit in the list. Surrounding
        // blanks are trimmed before the file takes the new name.
        d.LstVwConsulta->item(0)->setText("  Mis empleados "); // the edit of "Renombrar" ends
        EXPECT_EQ(saved.names(), (QStringList{"Mis empleados", "SQL002"}));
        d.LstVwConsulta->setCurrentRow(1);
        d.SpdBttnBorraConsulta->click();
        EXPECT_EQ(saved.names(), QStringList{"Mis empleados"});
        EXPECT_EQ(d.LstVwConsulta->count(), 1);

        // A new name never overwrites: the count repeats 2, SQL002 is free again, SQL003 not.
        rtl::IniFile(saved.fileName("SQL002")).WriteString("SQL", "COD_EMPL", "1");
        // SQL002 was just put back on disk without the list knowing, so a free name has to be
        // sought among the files and not just the entries shown.
        d.SpdBttnNueva->click();
        EXPECT_EQ(d.LstVwConsulta->item(1)->text(), "SQL003");
        d.SpdBttnCancelar->click();
    });
}

} // namespace
