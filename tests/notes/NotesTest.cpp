// The notes window and button on the real server: each test uses its own form name, so that
// the notes of one test never reach another.
#include "notes/FrmNotas.h"
#include "notes/FrmAlertasVencidas.h"
#include "notes/KNotas.h"

#include "Database.h"
#include "support/MailSink.h"
#include "support/ModuleConnection.h"
#include "support/PrivateHome.h"
#include "uisupport/ScriptedDialogs.h"

#include "controls/DBCmbCodigoBox.h"
#include "data/SClientDataSet.h"
#include "ui/DBCheckBox.h"
#include "ui/SpeedButton.h"
#include "db/Field.h"
#include "rtl/Exception.h"
#include "rtl/IniFile.h"
#include "rtl/PravelPath.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace notes;
using testsupport::TestServer;
using uisupport::dialogs;

namespace {

// Fixture with one server and one home directory per suite, and a fresh administrator connection
// and form name per test. Tests act on the notes window through scripts that run while the window
// is open.
class Notes : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The home is made before the server and deleted after it, so it exists for the server's
        // whole life. Googletest calls this once per suite, so the suites of NotesSave and
        // NotesMail each start a server of their own.
        home = new testsupport::PrivateHome;
        server = new TestServer;
    }
    static void TearDownTestSuite()
    {
        delete server;
        delete home;
    }

    void SetUp() override
    {
        PRAVEL_REQUIRE_SERVER(server);
        dialogs().reset();
        admin = testsupport::connectModule(*server);
        ASSERT_TRUE(admin);
        // The form name is the test name cut to 20 characters in capitals:
        // PictureShowsOwnAndGenericNotesOnly becomes PICTURESHOWSOWNANDGE. Two tests of a suite
        // whose names agree in those first 20 letters would share their notes. The index of a
        // parameterized test can be cut off too, as happens in NotesSave.
        forma = QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name()).left(20).toUpper();
    }
    // An answer still queued here means that a question the test expected was never asked.
    void TearDown() override { EXPECT_EQ(dialogs().pending(), 0); }

    std::unique_ptr<data::SDCOMConnection> connect(const char *user)
    {
        auto connection = testsupport::connectModule(*server, QString::fromLatin1(user));
        EXPECT_TRUE(connection);
        return connection;
    }

    // Opens the notes of the form as user; script plays the user's part in the window.
    void notas(data::SDCOMConnection &connection, const QString &user, const std::function<void(TFrmNotas &)> &script)
    {
        TFrmNotas window;
        // The script is registered before the window opens because PGenerarNotas runs it modally:
        // the script is called while the window is up, and when notas returns the window is gone.
        // What a test wants to keep must be copied out through captured variables.
        dialogs().onModal([&](QDialog &) { script(window); });
        window.PGenerarNotas(nullptr, &connection, user, forma, QStringLiteral("Título"), QString(), QString(), QString());
    }
    void notas(const std::function<void(TFrmNotas &)> &script) { notas(*admin, QStringLiteral("ADMIN"), script); }

    static void set(TFrmNotas &w, const char *name, const rtl::Variant &value)
    {
        // Values go in through the dataset field, not the controls, yet the rules tied to a field
        // still run: setting ALE_NOTA to "N" also empties the alert's date and priority.
        w.QryGnNotas->FieldByName(QString::fromLatin1(name))->setValue(value);
    }
    static QString get(TFrmNotas &w, const char *name)
    {
        return w.QryGnNotas->FieldByName(QString::fromLatin1(name))->AsString();
    }
    // A new note with a topic, saved.
    static void nueva(TFrmNotas &w, const QString &tema, const char *tipo = "U")
    {
        // Insert, fill and Post are one complete save, so the number in RMT_NOTA can be read right
        // after this returns. The type "U" keeps the note personal and "G" shows it to other
        // users.
        w.QryGnNotas->Insert();
        set(w, "TEM_NOTA", tema);
        set(w, "TIP_ALER", QString::fromLatin1(tipo));
        w.QryGnNotas->Post();
    }

    bool existen(data::SDCOMConnection &connection, const QString &user)
    {
        // A new button is used for each question, so no state of an earlier answer can be carried
        // over; the result depends on the connection, the user and the form.
        TKNotas button;
        button.setServidor(&connection);
        button.Usuario = user;
        button.Forma = forma;
        return button.ExistenNotas();
    }

    static inline testsupport::PrivateHome *home = nullptr;
    static inline TestServer *server = nullptr;
    std::unique_ptr<data::SDCOMConnection> admin;
    QString forma;
};

TEST_F(Notes, PictureShowsOwnAndGenericNotesOnly)
{
    EXPECT_FALSE(existen(*admin, QStringLiteral("ADMIN")));
    auto superv = connect(TestServer::Supervisor);
    notas(*superv, QStringLiteral("SUPERV"), [](TFrmNotas &w) { nueva(w, QStringLiteral("Personal"), "U"); });
    // The other user's personal note exists by now but must not count for ADMIN; the generic one
    // saved next must.
    EXPECT_FALSE(existen(*admin, QStringLiteral("ADMIN")));
    EXPECT_TRUE(existen(*superv, QStringLiteral("SUPERV")));
    notas(*superv, QStringLiteral("SUPERV"), [](TFrmNotas &w) { nueva(w, QStringLiteral("Para todos"), "G"); });
    EXPECT_TRUE(existen(*admin, QStringLiteral("ADMIN")));

    TKNotas button;
    button.setServidor(admin.get());
    button.Usuario = QStringLiteral("ADMIN");
    button.Forma = forma;
    // The empty script lets the window open and close untouched. The picture is checked after
    // Click has returned, when the button has been through the whole visit.
    dialogs().onModal([](QDialog &) {});
    button.Click();
    EXPECT_EQ(button.property("Picture").toString(), QStringLiteral("NOTASB"));
}

TEST_F(Notes, NumbersFollowTheMaximumOfTheForm)
{
    QList<int> numeros;
    notas([&](TFrmNotas &w) {
        for (const char *tema : {"uno", "dos", "tres"}) {
            nueva(w, QString::fromLatin1(tema));
            numeros << get(w, "RMT_NOTA").toInt();
        }
        // Delete works on the current row, so the cursor has to be on note 1 first. A failed
        // ASSERT here leaves the lambda, not the test.
        ASSERT_TRUE(w.QryGnNotas->Locate(QStringLiteral("RMT_NOTA"), qint64(1)));
        dialogs().answer(ui::mrYes, QStringLiteral("Desea Eliminar el Registro?"));
        w.QryGnNotas->Delete();
    });
    // Notes 2 and 3 remain. The next number must be the maximum plus one, 4; the count plus one
    // would give 3, which is taken. Opening a new window also proves that the number comes from
    // the stored notes.
    notas([&](TFrmNotas &w) {
        EXPECT_EQ(w.QryGnNotas->RecordCount(), 2);
        nueva(w, QStringLiteral("cuatro"));
        numeros << get(w, "RMT_NOTA").toInt();
        EXPECT_TRUE(w.gBoModificado);
    });
    EXPECT_EQ(numeros, (QList<int>{1, 2, 3, 4}));
}

TEST_F(Notes, AlertsBoxSetsAndClearsTheAlert)
{
    notas([](TFrmNotas &w) {
        w.QryGnNotas->Insert();
        set(w, "TEM_NOTA", QStringLiteral("Alerta"));
        EXPECT_FALSE(w.DBChckBxCorreo->isEnabled());
        // The window is shown so that the simulated click reaches a visible check box, as a user's
        // would.
        w.show();
        QTest::mouseClick(w.DBChckBxAlertas, Qt::LeftButton);
        // Ticking the box presets the priority to "1", shown as "Media", and enables the mail box,
        // but leaves the date empty. That is why the Post below is refused until a date is given.
        EXPECT_EQ(get(w, "PRI_ALER"), QStringLiteral("1"));
        EXPECT_TRUE(w.QryGnNotas->FieldByName(QStringLiteral("FEC_ALER"))->IsNull());
        EXPECT_TRUE(w.DBChckBxAlertas->isChecked());
        EXPECT_TRUE(w.DBChckBxCorreo->isEnabled());
        EXPECT_EQ(w.DBCmbPrioridad->currentText(), QStringLiteral("Media"));
        try {
            w.QryGnNotas->Post();
            ADD_FAILURE() << "saved without a control date";
        } catch (const rtl::Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("No Existe Fecha de Control Para Cumplimiento de Alerta!!"));
        }
        // A refused save keeps the row in insert state with its values, so the user can complete
        // it and try again.
        EXPECT_EQ(w.QryGnNotas->State(), db::dsInsert);
        set(w, "FEC_ALER", rtl::DateTime(45000));
        set(w, "COR_ALER", QStringLiteral("S"));
        set(w, "ALE_NOTA", QStringLiteral("N"));
        // Switching the alert off undoes what belongs to it: date and priority become null, the
        // mail flag returns to "N" and its check box is disabled again.
        EXPECT_TRUE(w.QryGnNotas->FieldByName(QStringLiteral("FEC_ALER"))->IsNull());
        EXPECT_TRUE(w.QryGnNotas->FieldByName(QStringLiteral("PRI_ALER"))->IsNull());
        EXPECT_EQ(get(w, "COR_ALER"), QStringLiteral("N"));
        EXPECT_EQ(get(w, "MOS_NOTA"), QStringLiteral("N"));
        EXPECT_FALSE(w.DBChckBxCorreo->isEnabled());
        // Drops the unfinished row, so the window closes without a pending insert and nothing is
        // stored.
        w.QryGnNotas->Cancel();
    });
}

struct SaveCase {
    // The value for ALE_NOTA; the three flags that follow tell which fields are filled, and
    // message is the refusal expected for that mix.
    const char *alerta;
    bool fecha;
    bool prioridad;
    bool tema;
    const char *message;
};

class NotesSave : public Notes, public testing::WithParamInterface<SaveCase> {};

TEST_P(NotesSave, RefusedWithItsMessage)
{
    // The four cases share one form name, because the cut to 20 characters drops their index. They
    // do not disturb each other, since each save is refused and then cancelled.
    const SaveCase c = GetParam();
    notas([&](TFrmNotas &w) {
        w.QryGnNotas->Insert();
        set(w, "ALE_NOTA", QString::fromLatin1(c.alerta));
        if (c.fecha) set(w, "FEC_ALER", rtl::DateTime(45000));
        // Turning the alert on fills in a priority by itself, so a missing one has to be cleared
        // on purpose.
        if (!c.prioridad) w.QryGnNotas->FieldByName(QStringLiteral("PRI_ALER"))->Clear();
        if (c.tema) set(w, "TEM_NOTA", QStringLiteral("Tema"));
        try {
            w.QryGnNotas->Post();
            ADD_FAILURE() << "saved";
        } catch (const rtl::Exception &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(w.QryGnNotas->State(), db::dsInsert);
        w.QryGnNotas->Cancel();
    });
}

// Each of the first three cases lacks exactly one field and gets the message for it. In the last
// the alert is off, so the missing date and priority are no obstacle and the topic is what stops
// the save.
INSTANTIATE_TEST_SUITE_P(Messages, NotesSave,
                         testing::Values(SaveCase{"S", false, true, true, "No Existe Fecha de Control Para Cumplimiento de Alerta!!"},
                                         SaveCase{"S", true, false, true, "No Existe Prioridad de Alerta!!"},
                                         SaveCase{"S", true, true, false, "No Existe Tema/Objeto de NOTA/ALERTA!!!"},
                                         SaveCase{"N", false, false, false, "No Existe Tema/Objeto de NOTA/ALERTA!!!"}));

TEST_F(Notes, DeletingANoteWithFilesAsksTwice)
{
    QTemporaryDir folder;
    notas([&](TFrmNotas &w) {
        nueva(w, QStringLiteral("Con archivos"));
        for (const char *name : {"a.txt", "b.txt"}) {
            w.QryGnNfile->Insert();
            // No file is created at this path; the test needs the stored rows, not their contents.
            w.QryGnNfile->FieldByName(QStringLiteral("RUT_FILE"))->setAsString(folder.filePath(QString::fromLatin1(name)));
            w.QryGnNfile->FieldByName(QStringLiteral("DES_FILE"))->setAsString(QStringLiteral("Archivo"));
            w.QryGnNfile->Post();
        }
        dialogs().answer(ui::mrYes, QStringLiteral("Desea Eliminar el Registro?"));
        // The answers are used in the order they are queued: yes to deleting the note, then no to
        // losing its files. The second one makes Delete throw EAbort.
        dialogs().answer(ui::mrNo, QStringLiteral("La nota seleccionada contiene archivos asociados que serán eliminados.\r\nDesea continuar?"));
        EXPECT_THROW(w.QryGnNotas->Delete(), rtl::EAbort);
    });
    // A new window reads the notes again, which shows that the abandoned delete removed neither
    // the note nor its files from the server.
    notas([&](TFrmNotas &w) {
        EXPECT_EQ(w.QryGnNotas->RecordCount(), 1);
        EXPECT_EQ(w.QryGnNfile->RecordCount(), 2);
        dialogs().answer(ui::mrYes);
        dialogs().answer(ui::mrYes);
        w.QryGnNotas->Delete();
    });
    notas([&](TFrmNotas &w) {
        EXPECT_EQ(w.QryGnNotas->RecordCount(), 0);
        auto &temp = *w.QryGnUsuar;
        Q_UNUSED(temp)
    });
    auto client = server->login();
    // Counts in the table itself, through a separate login, because file rows left behind would
    // have no note in the window to appear under.
    const auto rows = client.client->open(QStringLiteral("DtsPTemporal"),
                                          QStringLiteral("SELECT COUNT(*) FROM GN_NFILE WHERE FOR_NOTA = '%1'").arg(forma));
    EXPECT_EQ(rows.rows[0][0].toInt(), 0);
}

TEST_F(Notes, TwoClientsSavingTheFirstNoteOneIsRefusedByTheKey)
{
    auto superv = connect(TestServer::Supervisor);
    // The late window stays open while the inner call to notas opens, saves and closes another one
    // on the administrator's connection. Number 1 is set by hand, the same number the first note
    // receives, so both carry the same key.
    notas(*superv, QStringLiteral("SUPERV"), [&](TFrmNotas &late) {
        // Both read "no notes yet"; the other client saves first.
        late.QryGnNotas->Insert();
        set(late, "TEM_NOTA", QStringLiteral("Segundo"));
        set(late, "RMT_NOTA", qint64(1));
        notas([](TFrmNotas &first) { nueva(first, QStringLiteral("Primero")); });
        try {
            late.QryGnNotas->Post();
            ADD_FAILURE() << "the second note with the same key was taken";
        } catch (const rtl::Exception &e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
        // The failed insert remains as one pending change in the client, so what the user typed is
        // not lost.
        EXPECT_EQ(late.QryGnNotas->ChangeCount(), 1) << "the refused note is kept to be saved again";
    });
    notas([](TFrmNotas &w) {
        ASSERT_EQ(w.QryGnNotas->RecordCount(), 1);
        // The stored topic is trimmed before comparing, so padding does not matter.
        EXPECT_EQ(get(w, "TEM_NOTA").trimmed(), QStringLiteral("Primero"));
    });
}

TEST_F(Notes, FieldValueOfAnotherTypeGivesAnEmptyTopic)
{
    db::ClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("FOTO"), db::ftBlob);
    ds.CreateDataSet();
    ds.Append();
    // A blob has content here but no text form, so the test covers an unsupported type and not an
    // empty field.
    ds.FieldByName(QStringLiteral("FOTO"))->setAsBytes(QByteArray("png"));
    ds.Post();
    TKNotas button;
    button.setServidor(admin.get());
    button.Usuario = QStringLiteral("ADMIN");
    button.Forma = forma;
    button.Campo = QStringLiteral("FOTO");
    button.setDataSet(&ds);
    QString caption;
    // Starts with a value the window cannot produce here, so an empty topic at the end proves that
    // the script ran and read the parameter.
    QString tema = QStringLiteral("?");
    dialogs().onModal([&](QDialog &window) {
        caption = window.windowTitle();
        // The parameter is read inside the script because the window does not outlive Click. The
        // cast relies on the button opening a TFrmNotas.
        tema = static_cast<TFrmNotas &>(window).QryGnNotas->Params().ParamByName(QStringLiteral("PST_CON_CAMP")).Value().toString();
    });
    button.Click();
    EXPECT_EQ(tema, QString());
    EXPECT_EQ(caption, QStringLiteral("-FOTO-"));
}

TEST_F(Notes, PrintWithoutTheLibraryDoesNothing)
{
    notas([](TFrmNotas &w) {
        nueva(w, QStringLiteral("Para imprimir"));
        // With a library name that cannot be loaded, the print button must return without a
        // message; the single prompt recorded is the notes window.
        w.NombreNotePrint = QStringLiteral("NoHayNotePrint");
        w.SpeedButton1->click();
        EXPECT_EQ(dialogs().prompts().size(), 1) << "only the window itself was shown";
    });
}

// The library shows its own preview (its own dialogs, not the test's): it is read and closed
// from a timer while it runs.
TEST_F(Notes, PrintShowsTheNotesInThePreview)
{
    QString title;
    QImage picture;
    notas([&](TFrmNotas &w) {
        nueva(w, QStringLiteral("Primera nota impresa"));
        // The timer is armed before the click because the click does not return until the preview
        // closes. The half second gives the preview time to open and paint. If no modal window is
        // active by then, title and picture stay empty and the checks after the script fail.
        QTimer::singleShot(500, [&] {
            if (QWidget *preview = QApplication::activeModalWidget()) {
                title = preview->windowTitle();
                picture = preview->grab().toImage();
                preview->close();
            }
        });
        w.SpeedButton1->click();
    });
    EXPECT_EQ(title, QStringLiteral("Notas de ") + forma);
    ASSERT_FALSE(picture.isNull());
    // Kept in the temporary folder so that the preview can be looked at by eye; no check depends
    // on the file.
    picture.save(QDir::temp().filePath(QStringLiteral("pravel-notes-preview.png")));
}

TEST_F(Notes, DueAlertsAreListedInAPanelAndCountedInTheHint)
{
    // Dates are day numbers with the time as a fraction, so hoy - 1 is yesterday at midnight and
    // hoy + 0.5 is today at noon.
    const double hoy = rtl::DateTime::today().days();
    auto alerta = [](TFrmNotas &w, const char *tema, double fecha, const char *tipo = "U", bool cumplida = false) {
        w.QryGnNotas->Insert();
        set(w, "TEM_NOTA", QString::fromLatin1(tema));
        set(w, "TIP_ALER", QString::fromLatin1(tipo));
        set(w, "ALE_NOTA", QStringLiteral("S"));
        set(w, "FEC_ALER", rtl::DateTime(fecha));
        if (cumplida) set(w, "CUM_ALER", QStringLiteral("S"));
        w.QryGnNotas->Post();
    };
    notas([&](TFrmNotas &w) {
        // Of these five notes two are due: yesterday's and today's. The noon alert counts whatever
        // the time of the run, since the whole day is due. Tomorrow's, the fulfilled one and the
        // note without an alert do not count.
        alerta(w, "vencida ayer", hoy - 1);
        alerta(w, "vence hoy", hoy + 0.5);
        alerta(w, "vence manana", hoy + 1);
        alerta(w, "ya cumplida", hoy - 2, "U", true);
        nueva(w, "sin alerta");
    });
    auto superv = connect(TestServer::Supervisor);
    notas(*superv, QStringLiteral("SUPERV"), [&](TFrmNotas &w) {
        // ADMIN must not see the personal alert of SUPERV but does see the generic one, which
        // brings the total to 3.
        alerta(w, "personal de otro", hoy - 1);
        alerta(w, "generica de otro", hoy - 3, "G");
    });

    TKNotas button;
    button.setServidor(admin.get());
    button.Usuario = QStringLiteral("ADMIN");
    button.Forma = forma;
    button.setToolTip(QStringLiteral("Notas Pravel"));
    EXPECT_EQ(button.MostrarAlertasVencidas(), 3);
    // The count is added to the hint the button already had instead of replacing it.
    EXPECT_EQ(button.toolTip(), QStringLiteral("Notas Pravel (3 alertas vencidas)"));
    auto *panel = qobject_cast<TFrmAlertasVencidas *>(button.PanelAlertas());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    ASSERT_EQ(panel->LstAlertas->count(), 3);
    // The list runs from the oldest date to the newest: three days ago, yesterday, today. The
    // double click further down relies on this order, taking item 1 as yesterday's alert.
    EXPECT_TRUE(panel->LstAlertas->item(0)->text().endsWith(QStringLiteral("generica de otro")));
    EXPECT_TRUE(panel->LstAlertas->item(2)->text().endsWith(QStringLiteral("vence hoy")));
    panel->grab().save(QDir::temp().filePath(QStringLiteral("pravel-notes-alerts.png")));

    QString abierta;
    // Registered before the double click, which opens the notes window modally. The script notes
    // which note is current, to prove that the window opened on the chosen alert, and then marks
    // it as fulfilled.
    dialogs().onModal([&](QDialog &window) {
        auto &w = static_cast<TFrmNotas &>(window);
        abierta = get(w, "TEM_NOTA").trimmed();
        w.QryGnNotas->Edit();
        set(w, "CUM_ALER", QStringLiteral("S"));
        w.QryGnNotas->Post();
    });
    // The signal is emitted directly instead of simulating the mouse. The notes window opens and
    // closes inside this call, so the results can be checked on the next line.
    emit panel->LstAlertas->itemDoubleClicked(panel->LstAlertas->item(1));
    EXPECT_EQ(abierta, QStringLiteral("vencida ayer"));
    EXPECT_EQ(panel->LstAlertas->count(), 2) << "the fulfilled alert leaves the list";
}

// --- mail

class NotesMail : public Notes {
protected:
    // Points the mail settings at this machine and the given port. It must run before the save
    // that sends the mail, and its folder is created in SetUp.
    void correo(int port, bool noAuth = true)
    {
        rtl::IniFile ini(rtl::PravelPath(QStringLiteral("Version/textos.ini")));
        ini.WriteString(QStringLiteral("CORREO"), QStringLiteral("SERVIDOR"), QStringLiteral("127.0.0.1"));
        ini.WriteString(QStringLiteral("CORREO"), QStringLiteral("PORT"), QString::number(port));
        ini.WriteString(QStringLiteral("CORREO"), QStringLiteral("USEAEXCHANGE"), noAuth ? QStringLiteral("S") : QStringLiteral("N"));
        ini.UpdateFile();
    }
    void SetUp() override
    {
        Notes::SetUp();
        // A skip in the base SetUp returns from that function alone. Without this check the code
        // would go on and use admin, which is still null when there is no server.
        if (IsSkipped()) return;
        QDir().mkpath(rtl::PravelPath(QStringLiteral("Version")));
        rtl::VariantList args{QStringLiteral("clave-buzon")};
        // Sending needs a mailbox password as well as an address, so one is stored through the
        // server before each test.
        admin->AppServer().Call(QStringLiteral("GuardarClaveCorreo"), args);
    }
};

// Splits a received message with Python's email package: each attachment into folder.
QStringList attachments(const QString &mail, const QString &folder)
{
    QProcess python;
    // The script writes each named part, decoded, under its own name and an unnamed plain text
    // part as "body". It prints one line per attachment with name and content type, and those
    // lines are the result. If Python cannot run, the list is empty and the caller's comparison
    // fails.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral(
                      "import email, os, sys\n"
                      "m = email.message_from_bytes(sys.stdin.buffer.read())\n"
                      "for p in m.walk():\n"
                      "    n = p.get_filename()\n"
                      "    if n:\n"
                      "        open(os.path.join(sys.argv[1], n), 'wb').write(p.get_payload(decode=True))\n"
                      "        print(n + ' ' + p.get_content_type())\n"
                      "    elif p.get_content_type() == 'text/plain':\n"
                      "        open(os.path.join(sys.argv[1], 'body'), 'wb').write(p.get_payload(decode=True))\n"),
                  folder});
    python.write(mail.toUtf8());
    // The script reads its input to the end, so it would wait until the timeout if the channel
    // stayed open.
    python.closeWriteChannel();
    python.waitForFinished(10000);
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

TEST_F(NotesMail, ANoteWithTwoFilesArrivesWithBoth)
{
    QTemporaryDir folder;
    testsupport::MailSink sink;
    correo(sink.port());
    // Bytes that are not valid text, 9 + 3000 + 3 = 3012 of them, so that any treatment as text on
    // the way would show. The length 3 is given because the last piece begins with a zero byte,
    // which would otherwise end it.
    const QByteArray pdf = QByteArray("%PDF-1.4\n") + QByteArray(3000, '\x9c') + QByteArray("\x00\x01\xff", 3);
    const QByteArray texto = QStringLiteral("línea única\r\n").toUtf8();
    const QString pdfPath = folder.filePath(QStringLiteral("informe anual.pdf"));
    const QString txtPath = folder.filePath(QStringLiteral("notas.txt"));
    for (const auto &[path, bytes] : {std::pair{pdfPath, pdf}, std::pair{txtPath, texto}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    notas([&](TFrmNotas &w) {
        // Saved first without an alert, so no mail goes out yet and the files have a note to
        // belong to.
        nueva(w, QStringLiteral("Declaración pendiente"));
        for (const QString &path : {pdfPath, txtPath}) {
            w.QryGnNfile->Insert();
            w.QryGnNfile->FieldByName(QStringLiteral("RUT_FILE"))->setAsString(path);
            w.QryGnNfile->FieldByName(QStringLiteral("DES_FILE"))->setAsString(QStringLiteral("Adjunto"));
            w.QryGnNfile->Post();
        }
        // The second save asks for the mail, with both files already stored. Day 45372 is
        // 21/03/2024 and priority "0" reads "Alta", as the body further down shows.
        w.QryGnNotas->Edit();
        set(w, "ALE_NOTA", QStringLiteral("S"));
        set(w, "FEC_ALER", rtl::DateTime(45372));
        set(w, "PRI_ALER", QStringLiteral("0"));
        set(w, "DES_NOT2", QStringLiteral("Segunda línea"));
        set(w, "COR_ALER", QStringLiteral("S"));
        w.QryGnNotas->Post();
    });
    // Waits up to ten seconds for one message; an empty result means that none arrived.
    const std::optional<testsupport::Mail> mail = sink.waitFor(1, 10000);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->to, QStringList{QStringLiteral("admin@minandina.pe")});
    EXPECT_EQ(mail->subject, QStringLiteral("Declaración pendiente"));
    QTemporaryDir parts;
    const QStringList found = attachments(mail->raw, parts.path());
    EXPECT_EQ(found, (QStringList{QStringLiteral("informe anual.pdf application/pdf"), QStringLiteral("notas.txt text/plain")}));
    for (const auto &[name, bytes] : {std::pair{QStringLiteral("informe anual.pdf"), pdf}, std::pair{QStringLiteral("notas.txt"), texto}}) {
        QFile part(parts.filePath(name));
        ASSERT_TRUE(part.open(QIODevice::ReadOnly)) << name.toStdString();
        // Compared byte by byte, since a matching name and type would not reveal content damaged
        // by the encoding.
        EXPECT_EQ(part.readAll(), bytes) << name.toStdString();
    }
    QFile body(parts.filePath(QStringLiteral("body")));
    ASSERT_TRUE(body.open(QIODevice::ReadOnly));
    // The same layout that NoteBody builds, with each bare carriage return sent as a full line
    // ending. The first line of the note is empty, so the text starts at "2: ".
    EXPECT_EQ(QString::fromUtf8(body.readAll()),
              QStringLiteral("\r\nFecha: 21/03/2024\r\nPrioridad: Alta\r\n\r\n2: Segunda línea\r\n\r\n"
                             "Archivo: informe anual.pdf\r\nAdjunto\r\nArchivo: notas.txt\r\nAdjunto"));
}

TEST_F(NotesMail, AFailedConnectionIsSaidAndTheNoteStays)
{
    // A free port has no listener, so the connection is refused.
    correo(testsupport::FreePort());
    notas([&](TFrmNotas &w) {
        w.QryGnNotas->Insert();
        set(w, "TEM_NOTA", QStringLiteral("Sin servidor"));
        set(w, "ALE_NOTA", QStringLiteral("S"));
        set(w, "FEC_ALER", rtl::DateTime(45372));
        set(w, "COR_ALER", QStringLiteral("S"));
        // Queued before the save, because the error message appears while Post is still running
        // and has to be closed.
        dialogs().answer(ui::mrOk);
        w.QryGnNotas->Post();
        ASSERT_FALSE(dialogs().prompts().isEmpty());
        EXPECT_TRUE(dialogs().prompts().last().text.startsWith(QStringLiteral("Imposible conectar con el servidor \"127.0.0.1\"\r")))
            << dialogs().prompts().last().text.toStdString();
    });
    // The note is stored even though its mail failed; a new window finds it.
    notas([](TFrmNotas &w) { EXPECT_EQ(w.QryGnNotas->RecordCount(), 1); });
}

// Without a mailbox address and password there is nothing to send and nothing to say.
TEST_F(NotesMail, WithoutAMailboxNothingIsSentNorSaid)
{
    testsupport::MailSink sink;
    // A working mail server is listening, so silence at the end cannot be put down to a failed
    // connection.
    correo(sink.port());
    // A second connection to the server's own database, used to change the user's row directly.
    auto db = server::openDatabase(server::Storage{server->database(), {}, {}});
    // The address is kept because this database serves the whole suite and other tests need it;
    // the last line puts it back. The password is not restored here, as SetUp stores one before
    // each test.
    const QString mailbox = rtl::VarToStr(db->query(QStringLiteral("SELECT USU_MBOX FROM GN_USUAR WHERE COD_USUA = 'ADMIN'"), {}).rows[0][0]);
    db->execute(QStringLiteral("UPDATE GN_USUAR SET USU_MBOX = NULL, PAS_MBOX = NULL WHERE COD_USUA = 'ADMIN'"));
    notas([&](TFrmNotas &w) {
        w.QryGnNotas->Insert();
        set(w, "TEM_NOTA", QStringLiteral("Sin buzón"));
        set(w, "ALE_NOTA", QStringLiteral("S"));
        set(w, "FEC_ALER", rtl::DateTime(45372));
        set(w, "COR_ALER", QStringLiteral("S"));
        w.QryGnNotas->Post();
        // The notes window is itself recorded as a prompt under its object name, so any other text
        // would be a message to the user.
        for (const auto &prompt : dialogs().prompts()) // the window itself runs modally; no message
            EXPECT_EQ(prompt.text, w.objectName());
    });
    // Proving that nothing arrives takes the full two seconds, so a mail sent late would still be
    // noticed within that time.
    EXPECT_FALSE(sink.waitFor(1, 2000));
    notas([](TFrmNotas &w) { EXPECT_EQ(w.QryGnNotas->RecordCount(), 1); });
    db->execute(QStringLiteral("UPDATE GN_USUAR SET USU_MBOX = '%1' WHERE COD_USUA = 'ADMIN'").arg(mailbox));
}

} // namespace
