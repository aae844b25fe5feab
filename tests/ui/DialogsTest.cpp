#include "data/ModalRun.h"
#include "ui/Dialogs.h"
#include "uisupport/ScriptedDialogs.h"

#include <QDialog>
#include <QPushButton>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace ui;

struct MessageBoxCase {
    unsigned flags;
    MsgDlgType type;
    MsgDlgButtons buttons;
    MsgDlgBtn defaultButton;
};

class MessageBoxForms : public ::testing::TestWithParam<MessageBoxCase> {};

// The script does not compare its answer with the buttons on offer, so mrNo comes back as IDNO
// even in the MB_OK case. What varies between the cases is the type and button set derived from
// the flags.
TEST_P(MessageBoxForms, AreAskedAsTheirIconAndButtons)
{
    const MessageBoxCase c = GetParam();
    uisupport::dialogs().answer(mrNo);
    EXPECT_EQ(Dialogs::instance().MessageBox(QStringLiteral("Eliminar Registro ?"), QStringLiteral("Título"), c.flags), IDNO);
    const uisupport::Prompt &prompt = uisupport::dialogs().prompts().at(0);
    EXPECT_EQ(prompt.caption, QStringLiteral("Título"));
    EXPECT_EQ(prompt.type, c.type);
    EXPECT_EQ(prompt.buttons, c.buttons);
}

// The icon flag decides the type and the button flag the set of buttons; without an icon flag the
// type is mtCustom.
INSTANTIATE_TEST_SUITE_P(Flags, MessageBoxForms, ::testing::Values(
    MessageBoxCase{MB_OK, mtCustom, mbOK, MsgDlgBtn(0)},
    MessageBoxCase{MB_OKCANCEL | MB_ICONQUESTION, mtConfirmation, mbOKCancel, MsgDlgBtn(0)},
    MessageBoxCase{MB_YESNO | MB_ICONWARNING, mtWarning, mbYesNo, MsgDlgBtn(0)},
    MessageBoxCase{MB_YESNOCANCEL | MB_ICONERROR, mtError, mbYesNoCancel, MsgDlgBtn(0)},
    MessageBoxCase{MB_ABORTRETRYIGNORE | MB_ICONINFORMATION, mtInformation, mbAbortRetryIgnore, MsgDlgBtn(0)}));

TEST(ScriptedDialogs, RecordsMessageDlgAndInput)
{
    auto &script = uisupport::dialogs();
    script.answer(mrYes, QStringLiteral("Consulta Todos los Registros ?"));
    script.answerInput(QStringLiteral("nuevo"));
    // A cancelled input: InputBox then returns the default it was given, here x.
    script.answerInput(std::nullopt);
    EXPECT_EQ(Dialogs::instance().MessageDlg(QStringLiteral("Consulta Todos los Registros ?"), mtConfirmation, mbYesNo), mrYes);
    QString value = QStringLiteral("viejo");
    EXPECT_TRUE(Dialogs::instance().InputQuery(QStringLiteral("Nombre"), QStringLiteral("Valor"), value));
    EXPECT_EQ(value, QStringLiteral("nuevo"));
    EXPECT_EQ(Dialogs::instance().InputBox(QStringLiteral("Nombre"), QStringLiteral("Valor"), QStringLiteral("x")), QStringLiteral("x"));
    // Stops the test here if prompts are missing, since the next lines index the list.
    ASSERT_EQ(script.prompts().size(), 3);
    // MessageDlg was given no caption; this one follows from mtConfirmation.
    EXPECT_EQ(script.prompts()[0].caption, QStringLiteral("Confirmación"));
    EXPECT_EQ(script.prompts()[1].kind, uisupport::Prompt::Input);
}

TEST(ScriptedDialogs, HandsAModalWindowToTheTestAndReturnsItsResult)
{
    QDialog window;
    window.setObjectName(QStringLiteral("FrmPrueba"));
    auto *accept = new QPushButton(&window);
    QObject::connect(accept, &QPushButton::clicked, &window, [&] { window.done(mrOk); });
    bool wasVisible = false;
    // Runs while runModal is still on the stack and the window is showing; the click ends the
    // dialog with mrOk.
    uisupport::dialogs().onModal([&](QDialog &shown) {
        wasVisible = shown.isVisible();
        accept->click();
    });
    // Leaves the window open on its second run. The mrOk of the first run must not be reported
    // again.
    uisupport::dialogs().onModal([](QDialog &) {});
    EXPECT_EQ(Dialogs::instance().runModal(window), mrOk);
    EXPECT_TRUE(wasVisible);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(Dialogs::instance().runModal(window), mrCancel) << "left open counts as cancelled";
    EXPECT_EQ(uisupport::dialogs().prompts().at(0).text, QStringLiteral("FrmPrueba"));
}

// EXPECT_NONFATAL_FAILURE catches the failure the script adds and itself fails if there is none.
// It wants exactly one, so the EXPECT_EQ nested in the second use has to hold: an unexpected
// message box returns mrCancel.
TEST(ScriptedDialogs, AnUnexpectedPromptFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(Dialogs::instance().ShowMessage(QStringLiteral("Hola")), "Unexpected message box");
    // An answer of the wrong kind is as good as none: the message box fails and the input answer
    // stays queued.
    uisupport::dialogs().answerInput(QStringLiteral("x"));
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(Dialogs::instance().MessageDlg(QStringLiteral("¿Seguro?"), mtWarning, mbYesNo), mrCancel),
                            "Unexpected message box");
    // Drops the unused input answer, which the check at the end of the test would otherwise
    // report.
    uisupport::dialogs().reset();
}

// The source form alternates label and masks, separated by bars. In the result *.* becomes *,
// semicolons become spaces, a label that already carries its mask is not given it twice, and a
// lone label passes unchanged.
TEST(DialogFilters, TheOriginalFormBecomesQtsForm)
{
    EXPECT_EQ(qtFilter(QStringLiteral("Texto (*.txt)|*.txt|Todos|*.*")), QStringLiteral("Texto (*.txt);;Todos (*)"));
    EXPECT_EQ(qtFilter(QStringLiteral("Excel|*.xls;*.xlsx")), QStringLiteral("Excel (*.xls *.xlsx)"));
    EXPECT_EQ(qtFilter(QStringLiteral("Base de Datos (*.sqlite)")), QStringLiteral("Base de Datos (*.sqlite)"));
}

// accept() leaves QDialog::Accepted as the result, which runModal passes on unchanged.
TEST(ScriptedDialogs, TheDataLayersModalWindowsComeHereToo)
{
    QDialog window;
    uisupport::dialogs().onModal([](QDialog &shown) { shown.accept(); });
    EXPECT_EQ(data::RunModal(window), QDialog::Accepted);
}
