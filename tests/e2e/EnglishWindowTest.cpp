// The module opened by the demo user whose language is English: the translation service of the
// application server hands over the document and the window shows the English texts.
#include "declarations/FrmNmVelso.h"

#include "controls/PravelDBgrid.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "host/Exports.h"
#include "host/Module.h"
#include "declarations/DtmNmVelso.h"
#include "qbe/KSDBQbe.h"
#include "reports/Report.h"
#include "support/TestServer.h"
#include "ui/DBEdit.h"
#include "ui/DBRadioGroup.h"
#include "uisupport/Screenshot.h"

#include <QMenu>
#include <QScrollArea>
#include <QMenuBar>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using declarations::TFrmNmVelso;
using testsupport::TestServer;

// The pointer borrows the QString's own null-terminated buffer, so the string must stay alive and
// unmodified while the pointer is in use.
const char16_t *utf16(const QString &text) { return reinterpret_cast<const char16_t *>(text.utf16()); }

// One server serves the whole suite, while each test loads the module for its own user and unloads
// it afterwards.
class EnglishWindow : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Both variables are set before the server is built and before a module is loaded, so code
        // reading them from then on gets the temporary directory instead of the real user's
        // configuration.
        qputenv("PRAVEL_ROOT", root.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", root.path().toUtf8());
        server = new TestServer;
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override { PRAVEL_REQUIRE_SERVER(server); }
    // GoogleTest runs this even when an ASSERT ends the test body early, so one user's module is
    // not left loaded for the next test.
    void TearDown() override { KOpUnLoadDll(); }

    // Logs the user in, loads the module with that session and takes the window from the module
    // singleton, not from the returned handle. The result is null when there is no window of the
    // expected class, so callers assert on it first.
    TFrmNmVelso *load(const QString &user)
    {
        const QString session = server->login(user).session;
        const QString password = TestServer::demoPassword();
        const QString address = server->address();
        const std::intptr_t handle = KOpLoadDllW(0, u"DCOM", utf16(session), utf16(address), utf16(user), utf16(password),
                                                 u"1CSSSSSSSSS", u"", u"22.0.1;22/12/2026");
        // ASSERT macros need a void function, so a zero handle is recorded as a failure with the
        // module's last error and execution continues.
        EXPECT_NE(handle, 0) << QString::fromUtf16(PravelLastErrorW()).toStdString();
        auto *window = qobject_cast<TFrmNmVelso *>(host::Module::instance().moduleWindow());
        if (window) {
            window->resize(1200, 700);
            // A child widget reports isVisible() only when its ancestors are shown, which the
            // record panel check relies on.
            window->show();
        }
        return window;
    }

    static inline QTemporaryDir root;
    static inline TestServer *server = nullptr;
};

} // namespace

TEST_F(EnglishWindow, TheEnglishUserSeesTheModuleInEnglish)
{
    TFrmNmVelso *w = load(QStringLiteral("ENGLISH"));
    ASSERT_NE(w, nullptr);
    // The lookup uses the object name, which is Archivo1 for both users; only the title differs.
    // The ampersand marks the keyboard mnemonic and is part of the compared text.
    EXPECT_EQ(w->MMnFrm->findChild<QMenu *>(QStringLiteral("Archivo1"))->title(), "&File");
    EXPECT_EQ(w->DBRdgOpoEntr->Items(), QStringList({"&Taking office", "&Periodic", "&Leaving"}));
    EXPECT_EQ(w->DBRdgOpoEntr->title().trimmed(), "Occasion");
    // The field's label and the label attached to its edit.
    EXPECT_EQ(w->MainDataSet()->FieldByName(QStringLiteral("COD_EMPL"))->DisplayLabel(), "Identification");
    EXPECT_EQ(w->LblCodEmpl->text(), "Identification");
    EXPECT_EQ(w->GrbDatosEmpleado->title().trimmed(), "Employee details");
    const reports::Report &report = *w->DtmNmVelso()->frxRNmVelso;
    QStringList texts;
    // Gathering the texts first makes the check independent of their order and lets a failure
    // print them all.
    for (int i = 0; i < report.TextCount(); ++i) texts << report.Text(i);
    EXPECT_TRUE(texts.contains("Sworn Asset Declarations Report")) << texts.join(" | ").toStdString();

    w->DBQbe1->Kquery(QString());
    EXPECT_EQ(w->MainDataSet()->RecordCount(), 2);
    EXPECT_EQ(w->DBGFrm->model()->headerData(0, Qt::Horizontal).toString(), "Identification");
    EXPECT_FALSE(uisupport::saveScreenshot(*w, QStringLiteral("e2e-window-english")).isEmpty());
    w->SpeedButton1Click();
    EXPECT_TRUE(w->ScBFrm->isVisible());
    EXPECT_FALSE(uisupport::saveScreenshot(*w, QStringLiteral("e2e-record-panel-english")).isEmpty());
}

// Guards against the English texts reaching every user.
TEST_F(EnglishWindow, OtherUsersKeepTheSpanishTexts)
{
    TFrmNmVelso *w = load(QString::fromLatin1(TestServer::Admin));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->MMnFrm->findChild<QMenu *>(QStringLiteral("Archivo1"))->title(), "&Archivo");
    EXPECT_EQ(w->LblCodEmpl->text(), "Identificación");
}
