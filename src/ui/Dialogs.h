#pragma once
// The one way the program talks to the user through a modal box: message boxes, questions,
// input, file, folder, colour and printer dialogs, and modal windows. Tests install a scripted
// implementation so that nothing ever blocks.
#include <QColor>
#include <QString>
#include <QStringList>

class QDialog;
class QPrinter;

namespace ui {

// Kinds of icon of a message box.
enum MsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons of a message box, combined with |.
enum MsgDlgBtn : unsigned {
    mbYes = 1u << 0, mbNo = 1u << 1, mbOK = 1u << 2, mbCancel = 1u << 3, mbAbort = 1u << 4,
    mbRetry = 1u << 5, mbIgnore = 1u << 6, mbAll = 1u << 7, mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9, mbHelp = 1u << 10,
};
using MsgDlgButtons = unsigned;
inline constexpr MsgDlgButtons mbOKCancel = mbOK | mbCancel;
inline constexpr MsgDlgButtons mbYesNo = mbYes | mbNo;
inline constexpr MsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr MsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;
inline constexpr MsgDlgButtons mbRetryCancel = mbRetry | mbCancel;

// Results of a message box or a modal window. The IDOK... values of MessageBox are the same.
enum ModalResult : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
    mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11,
};

// Flags of the MessageBox form: one button set, one icon, one default button.
enum MessageBoxFlags : unsigned {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON1 = 0x000, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200,
};
inline constexpr int IDOK = mrOk, IDCANCEL = mrCancel, IDABORT = mrAbort, IDRETRY = mrRetry,
                     IDIGNORE = mrIgnore, IDYES = mrYes, IDNO = mrNo;

// One message box as it is asked. defaultButton 0 lets the dialog choose.
struct Message {
    QString caption;
    QString text;
    MsgDlgType type = mtInformation;
    MsgDlgButtons buttons = mbOK;
    MsgDlgBtn defaultButton = MsgDlgBtn(0);
};

// A file dialog. Filter is either Qt's form ("Texto (*.txt);;Todos (*)") or the original
// "Texto (*.txt)|*.txt|Todos|*.*" form. fileName is the start name and the chosen one.
struct FileRequest {
    QString caption{};
    QString directory{};
    QString filter{};
    QString defaultExt{};
    QString fileName{};
    QStringList fileNames{}; // all chosen names when multiSelect
    bool multiSelect = false;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The installed implementation; the Qt one unless a test installed its own.
    static Dialogs &instance();
    // Installs an implementation (not owned); nullptr brings the Qt one back.
    static void setInstance(Dialogs *dialogs);

    // Primitive operations every implementation provides.
    virtual int message(const Message &message) = 0;
    virtual bool input(const QString &caption, const QString &prompt, QString &value) = 0;
    virtual bool openFile(FileRequest &request) = 0;
    virtual bool saveFile(FileRequest &request) = 0;
    virtual bool selectFolder(const QString &caption, QString &folder) = 0;
    virtual bool chooseColor(QColor &color) = 0;
    virtual bool printerSetup(QPrinter &printer) = 0;
    // Shows the window modally; answers its modal result (a closed or rejected window: mrCancel).
    virtual int runModal(QDialog &dialog) = 0;

    // The original platform's forms, built on the primitives.
    int MessageDlg(const QString &text, MsgDlgType type, MsgDlgButtons buttons);
    int MessageBox(const QString &text, const QString &caption, unsigned flags);
    void ShowMessage(const QString &text);
    bool InputQuery(const QString &caption, const QString &prompt, QString &value);
    QString InputBox(const QString &caption, const QString &prompt, const QString &defaultValue);

    // The caption MessageDlg gives each kind of box.
    static QString captionOf(MsgDlgType type);
    // Title of the application, the caption of ShowMessage and of custom boxes.
    static QString applicationTitle();
};

// Qt's filter text for either form a FileRequest accepts.
QString qtFilter(const QString &filter);

} // namespace ui
