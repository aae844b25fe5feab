/*
 * Plays the user for dialogs opened under test. The answer functions and onModal push entries
 * through queue(), each marked with the kinds of prompt it fits; the overrides describe the call
 * as a Prompt and get their entry from take(). The order is strict, as take() looks at the front
 * entry only. Without a fitting entry the test fails, and the override returns as if the user had
 * cancelled, so the code under test can go on.
 */
#include "ScriptedDialogs.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace uisupport {

namespace {

// One bit per kind lets an entry fit several: OpenFile is 2 and SaveFile 3, so their mask is 4 | 8
// = 12.
constexpr int bit(Prompt::Kind kind) { return 1 << kind; }

const char *kindName(Prompt::Kind kind)
{
    // Indexed by Prompt::Kind, so the order must follow that enum.
    static const char *names[] = {"message box", "input box", "open dialog", "save dialog",
                                  "folder dialog", "colour dialog", "printer dialog", "modal window"};
    return names[kind];
}

} // namespace

void ScriptedDialogs::queue(int kindMask, Answer answer)
{
    answer.kindMask = kindMask;
    m_answers.push_back(std::move(answer));
}

void ScriptedDialogs::answer(int result, const QString &expected)
{
    // An empty expected text is stored as nullopt, which makes message() skip the comparison.
    queue(bit(Prompt::Message),
          {.result = result, .text = expected.isEmpty() ? std::nullopt : std::optional(expected)});
}

void ScriptedDialogs::answerInput(std::optional<QString> value) { queue(bit(Prompt::Input), {.text = value}); }

void ScriptedDialogs::answerFile(std::optional<QString> fileName)
{
    // Fits whichever of the two file dialogs comes next.
    queue(bit(Prompt::OpenFile) | bit(Prompt::SaveFile), {.text = fileName});
}

void ScriptedDialogs::answerFolder(std::optional<QString> folder) { queue(bit(Prompt::Folder), {.text = folder}); }

void ScriptedDialogs::answerColor(std::optional<QColor> color)
{
    queue(bit(Prompt::Color), {.color = color});
}

void ScriptedDialogs::answerPrinter(bool accept) { queue(bit(Prompt::Printer), {.result = accept ? 1 : 0}); }

void ScriptedDialogs::onModal(ModalHandler handler)
{
    queue(bit(Prompt::Modal), {.modal = std::move(handler)});
}

// Also ends the life of references taken from prompts().
void ScriptedDialogs::reset()
{
    m_prompts.clear();
    m_answers.clear();
}

std::optional<ScriptedDialogs::Answer> ScriptedDialogs::take(const Prompt &prompt)
{
    // Recorded before the check, so prompts() holds the unexpected ones as well.
    m_prompts.append(prompt);
    // On a mismatch the front entry stays queued: it can still answer a later prompt of its kind,
    // and until then counts as pending.
    if (m_answers.empty() || !(m_answers.front().kindMask & bit(prompt.kind))) {
        ADD_FAILURE() << "Unexpected " << kindName(prompt.kind) << " \"" << prompt.caption.toStdString()
                      << "\": " << prompt.text.toStdString();
        return std::nullopt;
    }
    // Off the queue before the caller acts on it, so a modal handler that opens a further dialog
    // gets the next entry.
    Answer answer = std::move(m_answers.front());
    m_answers.pop_front();
    return answer;
}

int ScriptedDialogs::message(const ui::Message &message)
{
    const auto answer = take({.kind = Prompt::Message, .caption = message.caption, .text = message.text,
                               .type = message.type, .buttons = message.buttons});
    if (!answer) return ui::mrCancel;
    // A different text fails the test, but the scripted result is still returned.
    if (answer->text) {
        EXPECT_EQ(message.text.toStdString(), answer->text->toStdString());
    }
    return answer->result;
}

bool ScriptedDialogs::input(const QString &caption, const QString &prompt, QString &value)
{
    const auto answer = take({.kind = Prompt::Input, .caption = caption, .text = prompt});
    // Cancelled or unexpected, value keeps what the caller put in it.
    if (!answer || !answer->text) return false;
    value = *answer->text;
    return true;
}

bool ScriptedDialogs::fileAnswer(Prompt::Kind kind, ui::FileRequest &request)
{
    // The text recorded is the file name proposed by the caller, read before the answer replaces
    // it.
    const auto answer = take({.kind = kind, .caption = request.caption, .text = request.fileName, .type = ui::mtCustom,
                               .filter = request.filter});
    if (!answer || !answer->text) return false;
    request.fileName = *answer->text;
    // Both forms of the result are filled, so a caller reading the list finds the one name too.
    request.fileNames = {request.fileName};
    return true;
}

bool ScriptedDialogs::openFile(ui::FileRequest &request) { return fileAnswer(Prompt::OpenFile, request); }

bool ScriptedDialogs::saveFile(ui::FileRequest &request) { return fileAnswer(Prompt::SaveFile, request); }

bool ScriptedDialogs::selectFolder(const QString &caption, QString &folder)
{
    const auto answer = take({.kind = Prompt::Folder, .caption = caption, .text = folder});
    if (!answer || !answer->text) return false;
    folder = *answer->text;
    return true;
}

bool ScriptedDialogs::chooseColor(QColor &color)
{
    const auto answer = take({.kind = Prompt::Color, .text = color.name()});
    if (!answer || !answer->color) return false;
    color = *answer->color;
    return true;
}

bool ScriptedDialogs::printerSetup(QPrinter &)
{
    const auto answer = take({.kind = Prompt::Printer});
    // False for a refused setup and for an unexpected prompt alike; the printer itself is not
    // touched.
    return answer && answer->result != 0;
}

int ScriptedDialogs::runModal(QDialog &dialog)
{
    const auto answer = take({.kind = Prompt::Modal, .caption = dialog.windowTitle(), .text = dialog.objectName()});
    if (!answer) return ui::mrCancel;
    // Clears the result of an earlier run, so a window shown twice cannot return its old one.
    dialog.setResult(0);
    // Modal as a real run is, so the windows under it are blocked meanwhile.
    dialog.setWindowModality(Qt::ApplicationModal);
    // show() returns at once, so the handler runs here in place of an event loop. It must not
    // destroy the dialog, which is still used after it.
    dialog.show();
    answer->modal(dialog);
    dialog.hide();
    // Rejected is 0, the value set before the run, so reject() and a window left open both give
    // mrCancel.
    return dialog.result() == QDialog::Rejected ? ui::mrCancel : dialog.result();
}

} // namespace uisupport
