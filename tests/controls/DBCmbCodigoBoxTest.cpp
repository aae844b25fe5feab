/*
 * Checks a combo box that shows item texts while the record stores a code for each. A test starts
 * on the first employee, whose PRI_NOTA is "A", and acts through the index, signals, keys or a
 * focus event. It then compares the box's index with the field's value and the dataset's state.
 */
#include "controls/DBCmbCodigoBox.h"
#include "Employees.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using controls::TDBCmbCodigoBox;

class CodeBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Items and codes pair up by position: "Baja" at index 2 goes with "B".
        box.addItems({QStringLiteral("Alta"), QStringLiteral("Media"), QStringLiteral("Baja")});
        box.setCodigos({QStringLiteral("A"), QStringLiteral("M"), QStringLiteral("B")});
        box.setDataSource(&employees.source);
        box.setDataField(QStringLiteral("PRI_NOTA"));
    }

    // Declared before the box, so the data source is destroyed after the control bound to it.
    Employees employees;
    TDBCmbCodigoBox box;
};

TEST_F(CodeBox, ShowsTheItemOfTheStoredCode)
{
    EXPECT_EQ(box.currentIndex(), 0);
    employees.data.Next(); // "X" is not among the codes
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(employees.field("PRI_NOTA").AsString(), QStringLiteral("X"));
    EXPECT_EQ(employees.data.State(), db::dsBrowse);
}

TEST_F(CodeBox, ChoosingAnItemWritesItsCode)
{
    box.setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), Qt's signal for a choice by the user, so the
    // test sends it.
    emit box.activated(2);
    EXPECT_EQ(employees.data.State(), db::dsEdit);
    employees.data.Post();
    EXPECT_EQ(employees.field("PRI_NOTA").AsString(), QStringLiteral("B"));
    EXPECT_EQ(box.currentIndex(), 2);
}

TEST_F(CodeBox, EscapeRestoresTheStoredItem)
{
    box.setCurrentIndex(1);
    emit box.activated(1);
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_EQ(box.currentIndex(), 0);
    // Posting after Escape shows that no pending "M" is left to be written.
    employees.data.Post();
    EXPECT_EQ(employees.field("PRI_NOTA").AsString(), QStringLiteral("A"));
}

TEST_F(CodeBox, AReadOnlyDataSetKeepsTheChoiceOut)
{
    employees.data.setReadOnly(true);
    box.setCurrentIndex(2);
    emit box.activated(2);
    // The index set above has to fall back to 0, the item of the stored "A".
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(employees.data.State(), db::dsBrowse);
}

TEST_F(CodeBox, LeavingWritesTheCodeIntoTheRecord)
{
    box.setCurrentIndex(1);
    emit box.activated(1);
    // Sending the event directly needs no visible window or real focus; its reason defaults to
    // Qt::OtherFocusReason.
    QFocusEvent leave(QEvent::FocusOut);
    QApplication::sendEvent(&box, &leave);
    EXPECT_EQ(employees.field("PRI_NOTA").AsString(), QStringLiteral("M"));
    // Leaving writes the field but does not post, so the dataset is still in edit.
    EXPECT_EQ(employees.data.State(), db::dsEdit);
}

TEST_F(CodeBox, ArrowKeysAndTypingNeedAnEditableDataSet)
{
    ASSERT_TRUE(box.lineEdit()->isReadOnly()) << "the edit part is read-only until editing starts";
    employees.data.setReadOnly(true);
    // The same key is pressed with the dataset locked and then unlocked; only the second press may
    // start an edit.
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.currentIndex(), 0);
    employees.data.setReadOnly(false);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(employees.data.State(), db::dsEdit);
    EXPECT_FALSE(box.lineEdit()->isReadOnly());
}
