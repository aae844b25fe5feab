#pragma once
// The dialogs the user sees: Qt's message box, input, file, colour and printer dialogs.
#include "Dialogs.h"

namespace ui {

class QtDialogs : public Dialogs {
public:
    int message(const Message &message) override;
    bool input(const QString &caption, const QString &prompt, QString &value) override;
    bool openFile(FileRequest &request) override;
    bool saveFile(FileRequest &request) override;
    bool selectFolder(const QString &caption, QString &folder) override;
    bool chooseColor(QColor &color) override;
    bool printerSetup(QPrinter &printer) override;
    int runModal(QDialog &dialog) override;
};

} // namespace ui
