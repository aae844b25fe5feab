/*
 * Loads the error library at run time and calls its exported function the way a host program
 * would, through a plain function pointer with UTF-16 texts and a window handle. Each test shows
 * an owner window, makes the call, then finds the dialog among the owner's children by object name
 * and reads its labels. The library is looked up under PRAVEL_BUILD_DIR, which must be set. main
 * creates the QApplication before any test runs, since widgets can't exist without it.
 */
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>

using MostrarError = intptr_t (*)(intptr_t, const char16_t *, const char16_t *, const char16_t *, intptr_t);

// Null when either the library or the symbol is absent, so callers must assert before calling. The
// handle is never closed: the dialog's code has to stay loaded while a dialog exists.
MostrarError loadShow()
{
    const QByteArray path = qgetenv("PRAVEL_BUILD_DIR") + "/lib/libErrorLib.so";
    void *lib = dlopen(path.constData(), RTLD_NOW);
    if (!lib) ADD_FAILURE() << dlerror();
    return lib ? reinterpret_cast<MostrarError>(dlsym(lib, "PGnMostrarError")) : nullptr;
}

TEST(ErrorLib, ShowsTheErrorOverTheCallersWindowWithoutBlocking)
{
    auto show = loadShow();
    ASSERT_NE(show, nullptr);

    QWidget owner;
    owner.show();
    // Getting past this call is itself the check that it doesn't block, as nobody is there to
    // close the dialog. The "D" is what makes LblTipo speak of "base de datos" below.
    EXPECT_EQ(show(intptr_t(owner.winId()), u"Declaraciones", u"D", u"QryNmVelso: clave duplicada", 0), 1);

    auto *dialog = owner.findChild<QWidget *>(QStringLiteral("FrmGnMostrarError"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Declaraciones"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("LblMensaje"))->text(),
              QStringLiteral("QryNmVelso: clave duplicada"));
    EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("LblTipo"))->text().contains(QStringLiteral("base de datos")));
    // Deleted while its owner still lives; Qt then takes it off the owner's list of children, so
    // it isn't destroyed twice.
    delete dialog;
}

struct DetailsCase {
    const char *name;
    const char16_t *message;
    const char *shown;   // the start of what the user reads
    const char *details; // the details' text; empty: nothing more to show
};

class ErrorDetails : public testing::TestWithParam<DetailsCase> {};

// The engine's words go to the details only; the message is never repeated there.
TEST_P(ErrorDetails, ShowTheTechnicalTextOnly)
{
    const DetailsCase &c = GetParam();
    auto show = loadShow();
    ASSERT_NE(show, nullptr);
    QWidget owner;
    owner.show();
    show(intptr_t(owner.winId()), u"Declaraciones", u"D", c.message, 0);
    auto *dialog = owner.findChild<QWidget *>(QStringLiteral("FrmGnMostrarError"));
    ASSERT_NE(dialog, nullptr);
    const QString shown = dialog->findChild<QLabel *>(QStringLiteral("LblMensaje"))->text();
    const QString details = dialog->findChild<QPlainTextEdit *>(QStringLiteral("MemDetalle"))->toPlainText();
    // Only the start is compared, so the message may go on after it.
    EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.shown))) << shown.toStdString();
    EXPECT_EQ(details, QString::fromUtf8(c.details));
    // An empty details text starts with its terminating zero, so the button must be disabled
    // exactly when there is nothing to open.
    EXPECT_EQ(dialog->findChild<QPushButton *>(QStringLiteral("BtnDetalles"))->isEnabled(), *c.details != 0);
    delete dialog;
}

// Both engines' duplicate key texts lead to the same Spanish sentence, with the original kept in
// the details. A message already in Spanish is shown as it is and leaves the details empty.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorDetails,
    testing::Values(
        DetailsCase{"Sqlite", u"QryNmVelso: UNIQUE constraint failed: NM_VELSO.COD_EMPR", "Ya existe un registro con esa clave",
                    "QryNmVelso: UNIQUE constraint failed: NM_VELSO.COD_EMPR"},
        DetailsCase{"Postgres", u"QryNmVelso: duplicate key value violates unique constraint \"nm_velso_pkey\"",
                    "Ya existe un registro con esa clave",
                    "QryNmVelso: duplicate key value violates unique constraint \"nm_velso_pkey\""},
        DetailsCase{"Spanish", u"No se pudo conectar con el servidor de aplicaciones.",
                    "No se pudo conectar con el servidor de aplicaciones.", ""}),
    [](const auto &info) { return std::string(info.param.name); });

int main(int argc, char **argv)
{
    // Has to come before the QApplication, which picks its platform on construction. A platform
    // set from outside is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
