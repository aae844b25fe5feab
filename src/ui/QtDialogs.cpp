/*
 * Puts Qt's dialogs behind the Dialogs primitives, with the application's active window as parent
 * of those built here. The text, file, folder and colour dialogs write to the caller's variable
 * only on acceptance, so a cancel leaves it as it was. Message boxes are built from one table that
 * ties a button's bit to its caption, role and result.
 */
#include "QtDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>

namespace ui {

namespace {

struct ButtonInfo {
    MsgDlgBtn button;
    const char16_t *text;
    // Qt places the buttons by role and platform style, so the table's order does not fix their
    // order on screen.
    QMessageBox::ButtonRole role;
    int result;
};

// Spanish captions: the program does not load Qt's translations.
const ButtonInfo buttonInfos[] = {
    {mbYes, u"&Sí", QMessageBox::YesRole, mrYes},
    {mbNo, u"&No", QMessageBox::NoRole, mrNo},
    {mbOK, u"Aceptar", QMessageBox::AcceptRole, mrOk},
    {mbCancel, u"Cancelar", QMessageBox::RejectRole, mrCancel},
    {mbAbort, u"&Anular", QMessageBox::RejectRole, mrAbort},
    {mbRetry, u"&Reintentar", QMessageBox::AcceptRole, mrRetry},
    {mbIgnore, u"&Ignorar", QMessageBox::AcceptRole, mrIgnore},
    {mbAll, u"&Todos", QMessageBox::YesRole, mrAll},
    {mbNoToAll, u"N&o a todos", QMessageBox::NoRole, mrNoToAll},
    {mbYesToAll, u"Sí a t&odos", QMessageBox::YesRole, mrYesToAll},
    {mbHelp, u"Ay&uda", QMessageBox::HelpRole, mrNone},
};

QMessageBox::Icon iconOf(MsgDlgType type)
{
    switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: break;
    }
    return QMessageBox::NoIcon;
}

// Null when none of the program's windows is active; a dialog then opens without a parent.
QWidget *activeWindow() { return QApplication::activeWindow(); }

bool runFileDialog(FileRequest &request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(activeWindow(), request.caption, request.directory, qtFilter(request.filter));
    dialog.setAcceptMode(mode);
    dialog.setDefaultSuffix(request.defaultExt);
    // Only opening demands an existing file; saving keeps Qt's AnyFile mode, so a new name can be
    // given.
    if (mode == QFileDialog::AcceptOpen)
        dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted) return false;
    request.fileNames = dialog.selectedFiles();
    // value(0) gives an empty name on an empty list, where an index would fail.
    request.fileName = request.fileNames.value(0);
    return true;
}

} // namespace

int QtDialogs::message(const Message &message)
{
    // Texts break lines with a carriage return alone, as the original platform's boxes allowed.
    QString text = message.text;
    // The CR LF pair goes first; otherwise "a\r\nb" would end up with two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(iconOf(message.type), message.caption, text, QMessageBox::NoButton, activeWindow());
    // Maps the buttons of this box to their results, since the box itself only tells which button
    // was clicked.
    QHash<QAbstractButton *, int> results;
    for (const ButtonInfo &info : buttonInfos) {
        if (!(message.buttons & info.button)) continue;
        QPushButton *button = box.addButton(QString::fromUtf16(info.text), info.role);
        results.insert(button, info.result);
        // With defaultButton 0 no row matches and Qt picks the default.
        if (info.button == message.defaultButton) box.setDefaultButton(button);
    }
    box.exec();
    // Closing the box without a button counts as its cancel, as the platform does.
    return results.value(box.clickedButton(), mrCancel);
}

bool QtDialogs::input(const QString &caption, const QString &prompt, QString &value)
{
    bool ok = false;
    const QString text = QInputDialog::getText(activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
    // ok tells an accepted empty text from a cancel, as getText() returns an empty string for
    // both.
    if (ok) value = text;
    return ok;
}

bool QtDialogs::openFile(FileRequest &request) { return runFileDialog(request, QFileDialog::AcceptOpen); }

bool QtDialogs::saveFile(FileRequest &request) { return runFileDialog(request, QFileDialog::AcceptSave); }

bool QtDialogs::selectFolder(const QString &caption, QString &folder)
{
    const QString chosen = QFileDialog::getExistingDirectory(activeWindow(), caption, folder);
    // getExistingDirectory() reports a cancel as an empty string.
    if (chosen.isEmpty()) return false;
    folder = chosen;
    return true;
}

bool QtDialogs::chooseColor(QColor &color)
{
    const QColor chosen = QColorDialog::getColor(color, activeWindow());
    // getColor() reports a cancel as an invalid colour.
    if (!chosen.isValid()) return false;
    color = chosen;
    return true;
}

bool QtDialogs::printerSetup(QPrinter &printer)
{
    // The dialog works on the caller's printer object itself, so nothing is copied back.
    QPrintDialog dialog(&printer, activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

int QtDialogs::runModal(QDialog &dialog)
{
    const int result = dialog.exec();
    // QDialog::Rejected is 0, the same number as mrNone, so it is turned into mrCancel;
    // QDialog::Accepted is 1 and already equals mrOk.
    return result == QDialog::Rejected ? mrCancel : result;
}

} // namespace ui
