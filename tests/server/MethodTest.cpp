/*
 * Calls the server's named methods as a signed-in client and checks both the return value and what
 * comes back in the arguments. A call takes a list whose first element usually packs the inputs
 * into an array, while the later elements are slots that hold results and error text afterwards.
 * Several tests send values that the server must overrule or refuse because of who the session
 * belongs to: a foreign user name, a company outside the session, a program the user may not open.
 */
#include "ServerTest.h"

#include "rtl/Exception.h"

namespace {

using rtl::DateTime;
using rtl::Variant;
using rtl::VariantList;

class Methods : public ServerTest {};

TEST_F(Methods, ServerDateIsNow)
{
    auto admin = server->login();
    VariantList none;
    const double answer = call(*admin.client, "BuscarFechaServidor", none).toDateTime().days();
    // DateTime counts in days, so 60.0 / 86400 allows one minute between the server's clock and
    // this one.
    EXPECT_NEAR(answer, DateTime::now().days(), 60.0 / 86400);
}

TEST_F(Methods, GenericRunsRegisteredFunctionsOnly)
{
    auto admin = server->login();
    VariantList unknown{Variant(VariantList{QStringLiteral("NoExiste"), 1}), Variant()};
    // The return value separates three outcomes: -1 for a function that is not registered, 0 for a
    // refusal and 1 for success. The text for the first two is in element 0 of the second
    // argument.
    EXPECT_EQ(call(*admin.client, "Generic", unknown).toInt(), -1);
    EXPECT_TRUE(unknown[1].toArray()[0].toString().contains(QStringLiteral("NoExiste")));

    VariantList days{Variant(VariantList{QStringLiteral("DiasHabiles"), 1, 1, DateTime::encode(2024, 3, 1), DateTime::encode(2024, 4, 1)}),
                     Variant()};
    ASSERT_EQ(call(*admin.client, "Generic", days).toInt(), 1);
    EXPECT_EQ(days[1].toArray()[0].toString(), QString());
    // The start day is not counted and the end day is. From 4 to 29 March 2024 there are 20
    // weekdays, and 1 April makes 21; less Holy Thursday and Good Friday that leaves 19.
    EXPECT_EQ(days[1].toArray()[1].toInt(), 19);

    // A company the session does not cover is answered with a refusal, not its calendar.
    auto reader = server->login(QStringLiteral("CONSUL")); // company 1 only
    for (const char *function : {"DiasHabiles", "NombreEmpresa", "SituacionPlazo"}) {
        VariantList other{Variant(VariantList{QString::fromLatin1(function), 2, 1, DateTime::encode(2024, 3, 1),
                                              DateTime::encode(2024, 4, 1)}),
                          Variant()};
        EXPECT_EQ(call(*reader.client, "Generic", other).toInt(), 0) << function;
        EXPECT_FALSE(other[1].toArray()[0].toString().isEmpty()) << function;
        // One element means the message alone: the value that a success puts at index 1 must be
        // absent, so nothing of company 2 gets out with the refusal.
        EXPECT_EQ(other[1].toArray().size(), 1) << function;
    }
}

TEST_F(Methods, ProgramPathsOnlyForProgramsTheUserMayOpen)
{
    // The answer keeps one place for each program asked for, in the order asked, and leaves it
    // empty when the user may not open that program. So "KNmContr," grants the first of two, and
    // "," grants neither.
    const struct {
        const char *user;
        const char *paths;
    } cases[] = {{"ADMIN", "KNmContr,KBiEmple"}, {"SUPERV", "KNmContr,"}, {"CONSUL", ","}};
    for (const auto &c : cases) {
        auto login = server->login(QString::fromLatin1(c.user));
        VariantList args{Variant(VariantList{QStringLiteral("\"KNmContr\",\"KBiEmple\"")}), QStringLiteral("ignored"),
                         QStringLiteral("C"), QString::fromLatin1(c.user)};
        const Variant answer = call(*login.client, "BuscarPathProgramaArreglo", args);
        ASSERT_TRUE(answer.isArray()) << c.user;
        EXPECT_EQ(answer.toArray()[0].toString(), QString::fromLatin1(c.paths)) << c.user;
    }
}

TEST_F(Methods, GroupStatementsStampTheSessionUser)
{
    auto admin = server->login();
    // The values after the statement fill its parameters in order, so :PST_COD_USUA is given OTRO.
    // The row read back must say ADMIN, the user of the session.
    VariantList update{Variant(VariantList{QStringLiteral("Update NM_VELSO set EST_DDJJ = 'E', ACT_USUA = :PST_COD_USUA, "
                                                          "ACT_HORA = :PDT_ACT_HORA, ACT_ESTA = :PST_ACT_ESTA WHERE COD_EMPR = 1"),
                                           QStringLiteral("OTRO"), DateTime::now(), QStringLiteral("M")}),
                       Variant(), Variant()};
    ASSERT_EQ(call(*admin.client, "EjecutarSQL", update).toInt(), 1) << rtl::VarToStr(update[2]).toStdString();
    EXPECT_EQ(update[1].toInt(), 1);
    // DISTINCT folds equal rows together, so a single row shows that all the declarations of
    // company 1 got the same values.
    const rpc::OpenResult rows = admin.client->open(QStringLiteral("DtsPTemporal"),
                                                    QStringLiteral("SELECT DISTINCT EST_DDJJ, ACT_USUA, ACT_ESTA FROM NM_VELSO WHERE COD_EMPR = 1"));
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_TRUE(rows.rows[0] == (VariantList{QStringLiteral("E"), QStringLiteral("ADMIN"), QStringLiteral("M")}));

    // An unfiltered selection is updated whole, within the session's companies.
    VariantList all{Variant(VariantList{QStringLiteral("Update NM_VELSO set CGR_ENTR = 'S'")}), Variant(), Variant()};
    ASSERT_EQ(call(*admin.client, "EjecutarSQL", all).toInt(), 1) << rtl::VarToStr(all[2]).toStdString();

    // The module's group delete writes the table without FROM.
    VariantList remove{Variant(VariantList{QStringLiteral(" DELETE \nNM_VELSO WHERE COD_EMPR = 2")}), Variant(), Variant()};
    ASSERT_EQ(call(*admin.client, "EjecutarSQL", remove).toInt(), 1) << rtl::VarToStr(remove[2]).toStdString();
    EXPECT_EQ(admin.client->open(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT COUNT(*) FROM NM_VELSO WHERE COD_EMPR = 2"))
                  .rows[0][0].toInt(), 0);
}

TEST_F(Methods, MailIsQueued)
{
    auto admin = server->login();
    VariantList args{Variant(VariantList{1, QStringLiteral("KNmVelso"), QStringLiteral("ADMIN"), QStringLiteral("Asunto"),
                                         QStringLiteral("Cuerpo"), 10456789.0, QStringLiteral("C1-001"),
                                         QStringLiteral("carlos.quispe@minandina.pe")}),
                     Variant(), Variant()};
    // A result of 1 means the message was queued, with a number above zero in the second argument;
    // delivery is not waited for.
    EXPECT_EQ(call(*admin.client, "EnviaEmail", args).toInt(), 1);
    EXPECT_GT(args[1].toInt(), 0);
    // An empty recipient is refused at the call itself, with 0 and a reason in the third argument.
    VariantList noRecipient{Variant(VariantList{1, QStringLiteral("KNmVelso"), QStringLiteral("ADMIN"), QStringLiteral("Asunto"),
                                                QStringLiteral("Cuerpo"), 10456789.0, QStringLiteral("C1-001"), QString()}),
                            Variant(), Variant()};
    EXPECT_EQ(call(*admin.client, "EnviaEmail", noRecipient).toInt(), 0);
    EXPECT_FALSE(rtl::VarToStr(noRecipient[2]).isEmpty());
}

// The texts are char16_t because QString::fromUtf16 reads them. The name becomes part of the
// test's name, where gtest accepts only letters, digits and underscores.
struct HeaderCase {
    const char *name;
    const char16_t *subject;
    const char16_t *recipient;
};

class MailHeaders : public ServerTest, public testing::WithParamInterface<HeaderCase> {};

// A line break in a header value would start a header of its own: refused with the reason.
TEST_P(MailHeaders, LineBreaksAreRefused)
{
    auto admin = server->login();
    VariantList args{Variant(VariantList{1, QStringLiteral("KNmVelso"), QStringLiteral("ADMIN"), QString::fromUtf16(GetParam().subject),
                                         QStringLiteral("Cuerpo"), 10456789.0, QStringLiteral("C1-001"),
                                         QString::fromUtf16(GetParam().recipient)}),
                     Variant(), Variant()};
    EXPECT_EQ(call(*admin.client, "EnviaEmail", args).toInt(), 0);
    // No queue number may be given, since a refused message must not be waiting for delivery.
    EXPECT_EQ(args[1].toInt(), 0);
    EXPECT_FALSE(rtl::VarToStr(args[2]).isEmpty());
}

// CR LF, LF alone and CR alone are tried in the subject, because a check for the pair only would
// let the single characters through. The recipient is a header value as well.
INSTANTIATE_TEST_SUITE_P(
    Values, MailHeaders,
    testing::Values(HeaderCase{"SubjectCrLf", u"Aviso\r\nBcc: intruso@otro.pe", u"carlos.quispe@minandina.pe"},
                    HeaderCase{"SubjectLf", u"Aviso\nBcc: intruso@otro.pe", u"carlos.quispe@minandina.pe"},
                    HeaderCase{"SubjectCr", u"Aviso\rX-Extra: 1", u"carlos.quispe@minandina.pe"},
                    HeaderCase{"RecipientCrLf", u"Aviso", u"carlos.quispe@minandina.pe\r\nBcc: intruso@otro.pe"}),
    [](const testing::TestParamInfo<HeaderCase> &info) { return std::string(info.param.name); });

TEST_F(Methods, UnknownMethodIsAClearError)
{
    auto admin = server->login();
    VariantList none;
    try {
        call(*admin.client, "NoSuchMethod", none);
        // Reached only if the call does not throw; without it a silent success would pass the
        // test.
        FAIL();
    } catch (const rtl::Exception &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NoSuchMethod")));
    }
}

} // namespace
