// Saved dynamic reports on the real server: default names and numbers around gaps, the stamps of
// a saved row, and a design read back by number.
#include "reports/DynamicReports.h"

#include "data/SClientDataSet.h"
#include "db/Field.h"
#include "rtl/Exception.h"
#include "support/ModuleConnection.h"
#include "support/ModuleSuite.h"

namespace {

using reports::DynamicReports;

class SavedDynamicReports : public testsupport::ModuleSuite {
protected:
    // The program code's rows as the server keeps them.
    std::unique_ptr<data::SClientDataSet> rows(const QString &program)
    {
        // A new dataset for each call, so a test sees the rows as stored now. They are sorted by
        // number, so the last row is the one with the highest.
        auto ds = std::make_unique<data::SClientDataSet>();
        ds->setRemoteServer(connection.get());
        ds->setProviderName(QStringLiteral("DtsPTemporal"));
        ds->setCommandText(QStringLiteral("SELECT * FROM GN_DREPO WHERE FOR_DREP = '%1' ORDER BY RMT_DREP").arg(program));
        ds->Open();
        return ds;
    }

};

QString text(db::DataSet &ds, const char *name) { return ds.FieldByName(QString::fromLatin1(name))->AsString().trimmed(); }

struct Gap {
    const char *program;
    QList<int> keep;  // numbers kept of the first three saved
    // The number in the next default name: the count of rows plus one, moved up while it is taken.
    int next;
};

// The fixture already derives from a test class, so the parameter is added through
// WithParamInterface; TestWithParam would bring in a second testing::Test base.
class DefaultNames : public SavedDynamicReports, public testing::WithParamInterface<Gap> {};

TEST_P(DefaultNames, CountPlusOneSkipsTakenAndSavingTakesTheHighestPlusOne)
{
    const QString program = QLatin1String(GetParam().program);
    DynamicReports saved(connection.get(), program, QStringLiteral("ADMIN"));
    // Each case uses its own program code, so its numbering starts at 1 whatever the other case
    // saved.
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(saved.Save(QStringLiteral("R%1").arg(i), QByteArray("d")), i);
    auto all = rows(program);
    // Delete leaves the cursor on the following row, so Next is called only for rows that stay;
    // calling it after both would skip a row.
    for (all->First(); !all->Eof();)
        if (!GetParam().keep.contains(int(all->FieldByName(QStringLiteral("RMT_DREP"))->Value().toInt())))
            all->Delete();
        else
            all->Next();
    // With 1 and 3 kept the count plus one is 3, which is taken, so the name gets 4. With 1 and 2
    // kept it is 3 and free.
    EXPECT_EQ(saved.DefaultName(), QStringLiteral("Reporte Dinámico %1").arg(GetParam().next));
}

INSTANTIATE_TEST_SUITE_P(Gaps, DefaultNames,
                         testing::Values(Gap{"PRGGAP13", {1, 3}, 4}, Gap{"PRGGAP12", {1, 2}, 3}));

TEST_F(SavedDynamicReports, SavedAfterOneAndThreeIsFourWithItsStamps)
{
    const QString program = QStringLiteral("prgstamp");
    DynamicReports saved(connection.get(), program, QStringLiteral("ADMIN"));
    for (int i = 1; i <= 3; ++i) saved.Save(QStringLiteral("R%1").arg(i), QByteArray("d"));
    auto all = rows(program);
    all->Next();
    all->Delete();  // number 2
    const QByteArray design("{\"diseño\": 1}");
    // Saving numbers after the highest, 3, and leaves the gap at 2 alone.
    ASSERT_EQ(saved.Save(QStringLiteral("Planilla"), design), 4);
    // Read again, because the dataset opened before the save lacks row 4.
    all = rows(program);
    all->Last();
    EXPECT_EQ(text(*all, "NOM_DREP"), QStringLiteral("Planilla"));
    EXPECT_EQ(text(*all, "ACT_USUA"), QStringLiteral("ADMIN"));
    EXPECT_EQ(text(*all, "ACT_ESTA"), QStringLiteral("A"));
    EXPECT_EQ(text(*all, "RUT_DREP"), QStringLiteral("PLANTILLA DINAMICA FASTREPORTS"));
    EXPECT_FALSE(all->FieldByName(QStringLiteral("ACT_HORA"))->IsNull());
    EXPECT_EQ(saved.Design(4), design);
    // A deleted number gives no design at all rather than an error or an empty one.
    EXPECT_EQ(saved.Design(2), std::nullopt);
    // The program code is compared without regard to letter case.
    EXPECT_EQ(DynamicReports(connection.get(), QStringLiteral("PRGSTAMP"), QStringLiteral("ADMIN")).Design(4), design);
}

TEST_F(SavedDynamicReports, AFailedSaveCarriesItsPrefix)
{
    // A user with the query and print rights only may not write.
    const auto reader = testsupport::connectModule(*server, QString::fromLatin1(testsupport::TestServer::Reader));
    ASSERT_NE(reader, nullptr);
    DynamicReports saved(reader.get(), QStringLiteral("PRGFAIL"), QStringLiteral("CONSUL"));
    try {
        saved.Save(QStringLiteral("Planilla"), QByteArray("d"));
        ADD_FAILURE() << "saved";
    } catch (const rtl::Exception &e) {
        // The prefix goes before the dataset's own message, which starts with CdsDRepo, so the
        // text tells both the action and its cause.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error al guardar el Reporte Dinámico: CdsDRepo: ")))
            << e.message().toStdString();
    }
}

} // namespace
