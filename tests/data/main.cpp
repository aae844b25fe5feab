// The data tests run real dialogs offscreen; a dialog no test expected fails the test.
#include "data/ModalRun.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    data::SetModalRunner([](QDialog &dialog) {
        ADD_FAILURE() << "unexpected modal window " << dialog.windowTitle().toStdString();
        return int(QDialog::Rejected);
    });
    return RUN_ALL_TESTS();
}
