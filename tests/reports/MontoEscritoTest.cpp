/*
 * Checks the wording of money amounts in Spanish and where the currency names in it come from. The
 * names live in one process-wide record, LoadedCurrencyNames(), which every test clears first.
 * MontoEscrito() reads the MONTO0 section of Version/textos.ini below PRAVEL_ROOT and words the
 * amount with what it finds; without the file it uses the names already in the record.
 * CargarMoneda() fills the same record from a company's row, and turns to the file when the row or
 * one of its columns can't be had.
 */
#include "reports/MontoEscrito.h"

#include "db/ClientDataSet.h"
#include "db/Provider.h"
#include "rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reports;

namespace {

// A suite folder whose textos.ini holds the given MONTO0 section (or no file at all).
class MontoEscritoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the suite at this test's own temporary folder; it has to be set before the first
        // name is read.
        qputenv("PRAVEL_ROOT", root.path().toLocal8Bit());
        LoadedCurrencyNames() = {};
        // An empty MONTO0 section, which gives the default names such as PESOS and MCTE.
        writeIni("");
    }
    // The folder is removed with the fixture, so the variable must not go on pointing to it.
    void TearDown() override { qunsetenv("PRAVEL_ROOT"); }
    void writeIni(const QByteArray &monto0)
    {
        // QFile doesn't create folders, so the path is made first; an existing one does no harm.
        QDir().mkpath(root.filePath(QStringLiteral("Version")));
        QFile file(root.filePath(QStringLiteral("Version/textos.ini")));
        file.open(QIODevice::WriteOnly);
        // Opening for writing empties the file, so each call replaces the section. Another section
        // comes first, so the reader has to find MONTO0 by name. The file is closed on return,
        // before anything reads it.
        file.write("[GRILLA]\r\nColor=clWindow\r\n[MONTO0]\r\n" + monto0);
    }
    QTemporaryDir root;
};

TEST_F(MontoEscritoTest, WorkedExamplesWithTheDefaultNames)
{
    // Compared to the letter, double spaces and closing stars included. "DE" comes in only when
    // nothing follows the millions: 1000000 is UN MILLON DE PESOS, 1000001 is UN MILLON UN PESOS.
    // The cents are rounded: 10.2 is stored slightly low, so its fraction times 100 is just under
    // 20, and cutting it off would give 19 and not VEINTE. 999999999999999 is the largest whole
    // amount accepted, and a double still holds it exactly.
    struct Case {
        double amount;
        const char *expected;
    } const cases[] = {
        {0, "CERO PESOS MCTE"},
        {1, "UN PESOS  MCTE *****"},
        {21, "VEINTIUN PESOS  MCTE *****"},
        {31, "TREINTA Y UN PESOS  MCTE *****"},
        {101.5, "CIENTO  UN PESOS CON CINCUENTA CENTAVOS  MCTE *****"},
        {100, "CIEN PESOS  MCTE *****"},
        {115, "CIENTO  QUINCE PESOS  MCTE *****"},
        {1000, "UN MIL PESOS  MCTE *****"},
        {1000000, "UN MILLON DE PESOS  MCTE *****"},
        {2500000, "DOS MILLONES QUINIENTOS MIL PESOS  MCTE *****"},
        {21000000, "VEINTIUN MILLONES DE PESOS  MCTE *****"},
        {1000001, "UN MILLON UN PESOS  MCTE *****"},
        {2000000000, "DOS MIL MILLONES DE PESOS  MCTE *****"},
        {1e12, "UN BILLON DE PESOS  MCTE *****"},
        {999999999999999, "NOVECIENTOS NOVENTA Y NUEVE BILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y "
                          "NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE PESOS  MCTE *****"},
        {-35.07, "MENOS TREINTA Y CINCO PESOS CON SIETE CENTAVOS  MCTE *****"},
        {1.999, "UN PESOS CON CIEN CENTAVOS  MCTE *****"},
        {0.5, "PESOS CON CINCUENTA CENTAVOS  MCTE *****"},
        {16.17, "DIECISEIS PESOS CON DIECISIETE CENTAVOS  MCTE *****"},
        {10.2, "DIEZ PESOS CON VEINTE CENTAVOS  MCTE *****"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MontoEscrito(c.amount), QString::fromUtf8(c.expected)) << c.amount;
}

TEST_F(MontoEscritoTest, CentsFormats)
{
    // For 25 cents, "U/100" puts the digits in place of the U, "$U" writes them in words, and a
    // format that is neither, like "xx", gives the bare digits.
    struct Case {
        const char *format;
        const char *expected;
    } const cases[] = {
        {"U/100", "DOCE PESOS CON 25/100 CENTAVOS  MCTE *****"},
        {"$U", "DOCE PESOS CON VEINTICINCO CENTAVOS  MCTE *****"},
        {"xx", "DOCE PESOS CON 25CENTAVOS  MCTE *****"},
    };
    for (const auto &c : cases) {
        // Nothing is reset between rounds: the next call reads the rewritten file and takes the
        // new format.
        writeIni(QByteArray("formato_centavo=") + c.format + "\r\n");
        EXPECT_EQ(MontoEscrito(12.25), QString::fromUtf8(c.expected)) << c.format;
    }
}

TEST_F(MontoEscritoTest, NamesFromTheIniSection)
{
    // Keys match in upper, lower or mixed case, and the accented value is read as UTF-8. A key
    // that is present but blank clears the name, so MCTE disappears, while a key left out keeps
    // its default, as PESO shows below.
    writeIni("UNIDADES=SOLES\r\ncentavos=CÉNTIMOS\r\nTerminal=\r\n");
    EXPECT_EQ(MontoEscrito(2.5), QStringLiteral("DOS SOLES CON CINCUENTA CÉNTIMOS   *****"));
    EXPECT_EQ(LoadedCurrencyNames().singular, QStringLiteral("PESO"));
}

TEST_F(MontoEscritoTest, WithoutTheFileTheNamesStayAsTheyWere)
{
    QFile::remove(root.filePath(QStringLiteral("Version/textos.ini")));
    // The record is blank after SetUp and stays so: the default names come from reading the file,
    // not from the record itself.
    EXPECT_EQ(MontoEscrito(1), QStringLiteral("UN    *****"));
    LoadedCurrencyNames().plural = QStringLiteral("SOLES");
    EXPECT_EQ(MontoEscrito(1), QStringLiteral("UN SOLES   *****"));
}

TEST_F(MontoEscritoTest, CompanyNamesFromADataSetFirst)
{
    QString statement;
    // A source takes the SQL and returns a function that gives a value by column name. This one
    // keeps the statement for checking and answers two columns, leaving the others null.
    const CurrencySource source = [&](const QString &sql) -> CurrencyRow {
        statement = sql;
        return [](const QString &column) {
            if (column == QLatin1String("UNI_DADS")) return rtl::Variant(QStringLiteral("DOLARES"));
            if (column == QLatin1String("TER_MINA")) return rtl::Variant(QStringLiteral("USD"));
            return rtl::Variant::null();
        };
    };
    CargarMoneda(12, source);
    EXPECT_EQ(statement, QStringLiteral("SELECT UNI_DADE, UNI_DADS, CEN_TAVO, TER_MINA, FOR_CTVO  FROM GN_EMPRE WHERE COD_EMPR = 12"));
    EXPECT_EQ(LoadedCurrencyNames().plural, QStringLiteral("DOLARES"));
    EXPECT_EQ(LoadedCurrencyNames().cents, QStringLiteral("CENTAVOS")); // null keeps the default

    // A missing column falls back to the file.
    CargarMoneda(12, [](const QString &) -> CurrencyRow {
        // Fails on whichever column is asked for first, as a dataset without that field would.
        return [](const QString &) -> rtl::Variant { throw rtl::EDatabaseError(QStringLiteral("Campo No Asignado")); };
    });
    // DOLARES from the load before is gone: falling back replaces the old names with the file's.
    EXPECT_EQ(LoadedCurrencyNames().plural, QStringLiteral("PESOS"));

    // So does a missing dataset.
    writeIni("unidades=SOLES\r\n");
    CargarMoneda(12, DataSetCurrencySource(nullptr));
    EXPECT_EQ(LoadedCurrencyNames().plural, QStringLiteral("SOLES"));
}

// GN_EMPRE's currency columns as the server would answer them.
class CompanyProvider : public db::Provider {
public:
    // Answers each query with the same single row and keeps the statement. `columns` and `row` are
    // matched by position, so both must have the same length.
    db::DataPacket open(const QString &commandText, const db::Params &) override
    {
        statement = commandText;
        db::DataPacket packet;
        for (const char *name : columns) packet.FieldDefs.Add(QString::fromLatin1(name), db::ftString, 20);
        packet.Rows.push_back(row);
        return packet;
    }
    // Loading the names never writes, so there is nothing to apply.
    db::ApplyResult apply(const QString &, const db::Delta &, int) override { return {}; }

    std::vector<const char *> columns{"UNI_DADE", "UNI_DADS", "CEN_TAVO", "TER_MINA", "FOR_CTVO"};
    std::vector<rtl::Variant> row{QStringLiteral("SOL"), QStringLiteral("SOLES"), rtl::Variant::null(),
                                  QStringLiteral("S/."), QStringLiteral("U/100")};
    QString statement;
};

TEST_F(MontoEscritoTest, CompanyNamesFromAClientDataSet)
{
    CompanyProvider provider;
    db::ClientDataSet dataSet;
    dataSet.setProvider(&provider);
    CargarMoneda(3, DataSetCurrencySource(&dataSet));
    EXPECT_TRUE(provider.statement.endsWith(QStringLiteral("FROM GN_EMPRE WHERE COD_EMPR = 3")));
    // A reference to the shared record, so it shows whatever was loaded last.
    const CurrencyNames &names = LoadedCurrencyNames();
    EXPECT_EQ(names.singular, QStringLiteral("SOL"));
    EXPECT_EQ(names.plural, QStringLiteral("SOLES"));
    EXPECT_EQ(names.cents, QStringLiteral("CENTAVOS"));
    EXPECT_EQ(names.terminal, QStringLiteral("S/."));
    EXPECT_EQ(names.centsFormat, QStringLiteral("U/100"));

    // One missing column rejects the whole row: UNI_DADS still says SOLES here, yet the file's
    // DOLARES wins. Name and value are removed together to keep the two vectors in step.
    provider.columns.pop_back(); // FOR_CTVO missing: "Campo No Asignado" selects the file
    provider.row.pop_back();
    writeIni("unidades=DOLARES\r\n");
    CargarMoneda(3, DataSetCurrencySource(&dataSet));
    EXPECT_EQ(LoadedCurrencyNames().plural, QStringLiteral("DOLARES"));
}

TEST_F(MontoEscritoTest, AmountsOutOfRangeAreRefused)
{
    // 1e15 is one above the largest amount accepted, and the limit holds for negatives too. NaN
    // compares false with any bound, so a plain "too large" test would let it through.
    for (double amount : {1e15, -1e15, 1e300, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_THROW(MontoEscrito(amount), rtl::Exception) << amount;
    // The function for whole numbers checks the limit itself and doesn't depend on its caller.
    EXPECT_THROW(NumeroEnLetras(1'000'000'000'000'000), rtl::Exception);
}

} // namespace
