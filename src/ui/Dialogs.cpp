/*
 * Turns the older message box and input calls into the primitives of whichever Dialogs object is
 * current. instance() picks that object, and setInstance() swaps it together with the data layer's
 * modal runner. MessageDlg and MessageBox each fill a Message, the latter by decoding a flag word,
 * and pass it to the virtual message().
 */
#include "Dialogs.h"

#include "QtDialogs.h"

#include "data/ModalRun.h"
#include "rtl/Application.h"

#include <QGuiApplication>

namespace ui {

namespace {

Dialogs *installed = nullptr;

MsgDlgButtons buttonsOfFlags(unsigned flags)
{
    switch (flags & 0xF) {
    case MB_OKCANCEL: return mbOKCancel;
    case MB_ABORTRETRYIGNORE: return mbAbortRetryIgnore;
    case MB_YESNOCANCEL: return mbYesNoCancel;
    case MB_YESNO: return mbYesNo;
    case MB_RETRYCANCEL: return mbRetryCancel;
    default: return mbOK;
    }
}

MsgDlgType typeOfFlags(unsigned flags)
{
    // Bits 4 to 7 hold the icon as a number, not as separate bits: 0x30 is a warning, not error
    // plus question.
    switch (flags & 0xF0) {
    case MB_ICONERROR: return mtError;
    case MB_ICONQUESTION: return mtConfirmation;
    case MB_ICONWARNING: return mtWarning;
    case MB_ICONINFORMATION: return mtInformation;
    default: return mtCustom;
    }
}

// The n-th button of a set, in the order the box shows them.
MsgDlgBtn nthButton(MsgDlgButtons buttons, int n)
{
    static const MsgDlgBtn order[] = {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore};
    for (MsgDlgBtn b : order) {
        // The counter drops only on buttons in the set: for mbYesNoCancel and n = 1, mbYes takes
        // it to 0 and mbNo is returned.
        if ((buttons & b) && n-- == 0) return b;
    }
    return MsgDlgBtn(0);
}

} // namespace

Dialogs &Dialogs::instance()
{
    static QtDialogs qtDialogs;
    return installed ? *installed : qtDialogs;
}

// The runner's lambda keeps the raw pointer, so call setInstance(nullptr) before DIALOGS is
// destroyed.
void Dialogs::setInstance(Dialogs *dialogs)
{
    installed = dialogs;
    // The data layer's modal windows go through the installed dialogs too.
    if (dialogs) data::SetModalRunner([dialogs](QDialog &dialog) { return dialogs->runModal(dialog); });
    else data::SetModalRunner({});
}

int Dialogs::MessageDlg(const QString &text, MsgDlgType type, MsgDlgButtons buttons)
{
    return message({captionOf(type), text, type, buttons});
}

int Dialogs::MessageBox(const QString &text, const QString &caption, unsigned flags)
{
    const MsgDlgButtons buttons = buttonsOfFlags(flags);
    // Bits 8 to 11 give the default's position: MB_YESNO | MB_DEFBUTTON2 is 0x104, so n = 1 and
    // the default is mbNo.
    return message({caption, text, typeOfFlags(flags), buttons, nthButton(buttons, int((flags >> 8) & 0xF))});
}

void Dialogs::ShowMessage(const QString &text) { message({applicationTitle(), text, mtCustom, mbOK}); }

bool Dialogs::InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    return input(caption, prompt, value);
}

QString Dialogs::InputBox(const QString &caption, const QString &prompt, const QString &defaultValue)
{
    QString value = defaultValue;
    // Cancelling answers defaultValue, so the caller cannot tell it from accepting the text
    // unchanged.
    return input(caption, prompt, value) ? value : defaultValue;
}

QString Dialogs::captionOf(MsgDlgType type)
{
    switch (type) {
    case mtWarning: return QStringLiteral("Advertencia");
    case mtError: return QStringLiteral("Error");
    case mtInformation: return QStringLiteral("Información");
    case mtConfirmation: return QStringLiteral("Confirmación");
    case mtCustom: break;
    }
    return applicationTitle();
}

QString Dialogs::applicationTitle()
{
    const QString &title = rtl::Application::instance().Title;
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

QString qtFilter(const QString &filter)
{
    if (!filter.contains(QLatin1Char('|'))) return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts pair up as description and patterns; a last part without a partner is dropped. "Texto
    // (*.txt)|*.txt;*.log" becomes "Texto (*.txt *.log)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // Qt reads the patterns from the parentheses, so the description loses its own.
        filters << parts[i].section(QLatin1Char('('), 0, 0).trimmed() + QStringLiteral(" (") + patterns
                       + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace ui
