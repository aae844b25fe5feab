/*
 * Sends modal dialogs through one replaceable runner shared by the whole process, or to exec()
 * when none is installed.
 */
#include "ModalRun.h"

#include <QDialog>

namespace data {

namespace {
ModalRunner &runner()
{
    static ModalRunner installed;
    return installed;
}
} // namespace

int RunModal(QDialog &dialog) { return runner() ? runner()(dialog) : dialog.exec(); }

void SetModalRunner(ModalRunner modalRunner) { runner() = std::move(modalRunner); }

} // namespace data
