/*
 * Decides where help documents are looked for and writes a substitute page when one cannot be
 * found. The folder comes from a setting in help.ini, with a local folder as the alternative.
 */
#include "HelpDocument.h"

#include "FrmFormaMaestro.h"

#include "rtl/Exception.h"
#include "rtl/IniFile.h"
#include "rtl/PravelPath.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace framework {

QString HelpDocument::Folder()
{
    const QString ini = rtl::PravelPath(QStringLiteral("Version/help.ini"));
    // A missing file and a missing key both end as "ERROR", the marker that selects the local
    // folder below.
    const QString server = QFileInfo::exists(ini)
        ? rtl::IniFile(ini).ReadString(QStringLiteral("AYUDAS"), QStringLiteral("ServidorWeb"), QStringLiteral("ERROR"))
        : QStringLiteral("ERROR");
    if (server != QLatin1String("ERROR")) return QDir::cleanPath(server + QStringLiteral("/Ayudas"));
    return rtl::PravelPath(QStringLiteral("Ayuda"));
}

// The detail goes into the page as HTML: it may carry tags, and a literal < or & must arrive
// already escaped.
QString HelpDocument::FallbackPage(const QString &detail)
{
    const QStringList lines{
        QStringLiteral("<html>"),
        QStringLiteral("\t<head>"),
        QStringLiteral("\t\t<title>") + TfrmFormaMaestro::makersNotice() + QStringLiteral("</title>"),
        QStringLiteral("\t</head>"),
        QStringLiteral("\t<body BGCOLOR=\"#cbdbea\">"),
        QStringLiteral("\t  <H1><font face=\"Arial\" size=\"3\"><b>No fue posible localizar el archivo de ayuda "
                       "seleccionado</b></font></H1>"),
        QStringLiteral("\t  <p><font face=\"Arial\" size=\"2\">") + detail + QStringLiteral("</font>"),
        QStringLiteral("\t</body>"),
        QStringLiteral("</html>"),
    };
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString HelpDocument::WriteFallbackPage()
{
    const QString fileName = rtl::PravelPath(QStringLiteral("kdblocal/errayuda.html"));
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // QSaveFile writes to a temporary file and replaces the page at commit, so a failed write
    // leaves the earlier page in place.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(FallbackPage().toUtf8()) < 0 || !file.commit())
        throw rtl::EInOutError(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(fileName, file.errorString()));
    return fileName;
}

} // namespace framework
