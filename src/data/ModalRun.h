#pragma once
// How this layer shows a window modally. The widget layer above installs its dialog service
// here (and tests their scripted one), so that no modal run of this layer ever blocks a test.
#include <functional>

class QDialog;

namespace data {

// Answers the dialog's result (QDialog::Accepted or Rejected, or the window's modal result).
using ModalRunner = std::function<int(QDialog &dialog)>;

int RunModal(QDialog &dialog);
// An empty runner brings back the default, QDialog::exec().
void SetModalRunner(ModalRunner runner);

} // namespace data
