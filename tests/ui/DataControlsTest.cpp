/*
 * Drives the data-bound controls against a small in-memory data set and checks both directions:
 * what a control shows for the current record, and what its input leaves in the field after Post.
 * Each test binds its controls to the fixture's source, then uses clicks or key events as a user
 * would. The later tests cover data sets that refuse to be edited, where the control has to keep
 * showing the stored value.
 */
#include "ui/DBCheckBox.h"
#include "ui/DBEdit.h"
#include "ui/DBMemo.h"
#include "ui/DBRadioGroup.h"

#include "db/ClientDataSet.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "rtl/Application.h"
#include "rtl/Exception.h"

#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

class DataControls : public ::testing::Test {
protected:
    // The field definitions have to be there before CreateDataSet builds the set from them.
    // First() puts the cursor on Quispe, the record whose values the tests expect at the start.
    void SetUp() override
    {
        data.FieldDefs().Add(QStringLiteral("CGR_ENTR"), db::ftString, 1);
        data.FieldDefs().Add(QStringLiteral("NOM_EMPL"), db::ftString, 10);
        data.FieldDefs().Add(QStringLiteral("NRO_DIAS"), db::ftInteger);
        data.CreateDataSet();
        data.AppendRecord({"S", "Quispe", 14});
        data.AppendRecord({"N", "Mamani", 7});
        data.First();
        source.setDataSet(&data);
    }
    // Reads from the current record, so the result follows the cursor; name has to be one of the
    // fields defined in SetUp.
    db::Field &field(const char *name) { return *data.FieldByName(QLatin1String(name)); }

    // Declared before source so that it is destroyed after it, as source points to it.
    db::ClientDataSet data;
    db::DataSource source;
};

TEST_F(DataControls, CheckBoxShowsAndStoresSAndN)
{
    ui::DBCheckBox box;
    box.setDataSource(&source);
    box.setDataField(QStringLiteral("CGR_ENTR"));
    EXPECT_TRUE(box.isChecked());
    // Moving the cursor alone has to refresh the box: the second record holds N.
    data.Next();
    EXPECT_FALSE(box.isChecked());
    // The click ticks the box and puts the data set into edit mode by itself; no test code calls
    // Edit.
    box.click();
    EXPECT_EQ(data.State(), db::dsEdit);
    data.Post();
    EXPECT_EQ(field("CGR_ENTR").AsString(), QStringLiteral("S"));
}

TEST_F(DataControls, RadioGroupStoresTheValueOfTheItem)
{
    ui::DBRadioGroup group;
    group.setItems({QStringLiteral("Sí"), QStringLiteral("No")});
    group.setValues({QStringLiteral("S"), QStringLiteral("N")});
    group.setDataSource(&source);
    group.setDataField(QStringLiteral("CGR_ENTR"));
    EXPECT_EQ(group.ItemIndex(), 0);
    // Shown before the click so that the buttons are laid out where the simulated mouse press
    // lands.
    group.show();
    // Button 1 is captioned No, but what is stored is the entry at the same index of the values,
    // N.
    QTest::mouseClick(group.findChildren<QRadioButton *>().at(1), Qt::LeftButton);
    data.Post();
    EXPECT_EQ(field("CGR_ENTR").AsString(), QStringLiteral("N"));
}

TEST_F(DataControls, EditTypesIntoTheFieldAndEscapeRestoresIt)
{
    ui::DBEdit edit;
    edit.setDataSource(&source);
    edit.setDataField(QStringLiteral("NRO_DIAS"));
    EXPECT_EQ(edit.text(), QStringLiteral("14"));
    // The x is dropped and the 5 goes behind the 14 already there, giving 145.
    QTest::keyClicks(&edit, QStringLiteral("x5"));
    EXPECT_EQ(edit.text(), QStringLiteral("145")) << "a number field drops letters";
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_EQ(edit.text(), QStringLiteral("14"));
    EXPECT_EQ(edit.selectedText(), QStringLiteral("14"));
    // Escape left the whole text selected, and typing would replace it. End drops the selection,
    // so the 0 is appended to 14 and 140 is stored.
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClicks(&edit, QStringLiteral("0"));
    data.Post();
    EXPECT_EQ(field("NRO_DIAS").AsInteger(), 140);
}

TEST_F(DataControls, NothingIsTypedIntoADataSetThatCannotBeEdited)
{
    data.setReadOnly(true);
    ui::DBEdit edit;
    ui::DBMemo memo;
    edit.setDataSource(&source);
    edit.setDataField(QStringLiteral("NOM_EMPL"));
    memo.setDataSource(&source);
    memo.setDataField(QStringLiteral("NOM_EMPL"));
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    QTest::keyClicks(&memo, QStringLiteral("abc"));
    EXPECT_EQ(edit.text(), QStringLiteral("Quispe"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Quispe"));
    EXPECT_EQ(data.State(), db::dsBrowse);
}

TEST_F(DataControls, ARefusedEditReachesTheErrorDisplayAndDropsTheKey)
{
    QStringList shown;
    rtl::Application::instance().OnException = [&](const std::exception &error) { shown << QString::fromUtf8(error.what()); };
    // The exception starts inside the control's key handling. It has to end at OnException instead
    // of leaving keyClicks, and the typed letter must not appear.
    data.BeforeEdit = [](db::DataSet &) { throw rtl::Exception(QStringLiteral("Usuario sin derecho de edición")); };
    ui::DBEdit edit;
    edit.setDataSource(&source);
    edit.setDataField(QStringLiteral("NOM_EMPL"));
    QTest::keyClicks(&edit, QStringLiteral("a"));
    EXPECT_EQ(edit.text(), QStringLiteral("Quispe"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Usuario sin derecho de edición")});
    // The handler refers to the local list and the application object outlives this test, so it is
    // removed before the list goes away.
    rtl::Application::instance().OnException = nullptr;
}
