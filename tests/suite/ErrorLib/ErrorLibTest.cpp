#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>

using MostrarError = intptr_t (*)(intptr_t, const char16_t *, const char16_t *, const char16_t *, intptr_t);

TEST(ErrorLib, ShowsTheErrorOverTheCallersWindowWithoutBlocking)
{
    const QByteArray path = qgetenv("PRAVEL_BUILD_DIR") + "/lib/libErrorLib.so";
    void *lib = dlopen(path.constData(), RTLD_NOW);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto show = reinterpret_cast<MostrarError>(dlsym(lib, "PGnMostrarError"));
    ASSERT_NE(show, nullptr);

    QWidget owner;
    owner.show();
    EXPECT_EQ(show(intptr_t(owner.winId()), u"Declaraciones", u"D", u"QryNmVelso: clave duplicada", 0), 1);

    auto *dialog = owner.findChild<QWidget *>(QStringLiteral("FrmGnMostrarError"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Declaraciones"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("LblMensaje"))->text(),
              QStringLiteral("QryNmVelso: clave duplicada"));
    EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("LblTipo"))->text().contains(QStringLiteral("base de datos")));
    delete dialog;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
