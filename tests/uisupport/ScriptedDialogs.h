#pragma once
// The dialogs of widget tests: every prompt is recorded and answered from a queue the test
// fills beforehand; a prompt nobody expected fails the test. Modal windows are shown without
// blocking and handed to a callback, which closes them with the result it wants.
#include "ui/Dialogs.h"

#include <QList>
#include <deque>
#include <functional>
#include <optional>

namespace uisupport {

struct Prompt {
    enum Kind { Message, Input, OpenFile, SaveFile, Folder, Color, Printer, Modal };
    Kind kind = Message;
    QString caption{};
    QString text{};    // message or input prompt; the window's objectName for Modal
    ui::MsgDlgType type = ui::mtInformation;
    ui::MsgDlgButtons buttons = 0;
    QString filter{};  // file dialogs
};

class ScriptedDialogs : public ui::Dialogs {
public:
    using ModalHandler = std::function<void(QDialog &)>;

    // The next message box is answered with RESULT (mrYes, mrOk...); a non-empty EXPECTED
    // must be its text.
    void answer(int result, const QString &expected = QString());
    // The next input box, file, folder or colour dialog: nullopt cancels it.
    void answerInput(std::optional<QString> value);
    void answerFile(std::optional<QString> fileName);
    void answerFolder(std::optional<QString> folder);
    void answerColor(std::optional<QColor> color);
    void answerPrinter(bool accept);
    // The next modal window is shown and handed to HANDLER; what it leaves as the window's
    // result (done(mrOk), accept(), reject()) is the modal result, nothing at all is mrCancel.
    void onModal(ModalHandler handler);

    const QList<Prompt> &prompts() const { return m_prompts; }
    // Answers queued but not asked for.
    int pending() const { return int(m_answers.size()); }
    void reset();

    int message(const ui::Message &message) override;
    bool input(const QString &caption, const QString &prompt, QString &value) override;
    bool openFile(ui::FileRequest &request) override;
    bool saveFile(ui::FileRequest &request) override;
    bool selectFolder(const QString &caption, QString &folder) override;
    bool chooseColor(QColor &color) override;
    bool printerSetup(QPrinter &printer) override;
    int runModal(QDialog &dialog) override;

private:
    struct Answer {
        int kindMask = 0;
        int result = 0;
        std::optional<QString> text{};
        std::optional<QColor> color{};
        ModalHandler modal{};
    };

    void queue(int kindMask, Answer answer);
    std::optional<Answer> take(const Prompt &prompt);
    bool fileAnswer(Prompt::Kind kind, ui::FileRequest &request);

    QList<Prompt> m_prompts;
    std::deque<Answer> m_answers;
};

// The instance the test main installed.
ScriptedDialogs &dialogs();

} // namespace uisupport
