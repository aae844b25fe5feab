#pragma once
// Where a program's help document lives, and the page shown when a program has none.
#include <QString>

namespace framework {

class HelpDocument {
public:
    // "ServidorWeb" of help.ini (section "AYUDAS") followed by "/Ayudas", else the suite's Ayuda folder.
    static QString Folder();
    // The page that says no help document was found, with detail as its text.
    static QString FallbackPage(const QString &detail = QString());
    // Writes the fallback page to kdblocal/errayuda.html of the suite, replacing it; answers its path.
    // Raises EInOutError when it cannot be written.
    static QString WriteFallbackPage();
};

} // namespace framework
