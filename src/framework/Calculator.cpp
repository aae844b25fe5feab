/*
 * Chooses the calculator command: a non-blank setting wins, without a check that its program
 * exists, and otherwise the first installed name of a fixed list is used.
 */
#include "Calculator.h"

#include "rtl/IniFile.h"
#include "rtl/PravelPath.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace framework {

QStringList CalculatorCommand()
{
    const QString ini = rtl::PravelPath(QStringLiteral("Version/textos.ini"));
    if (QFileInfo::exists(ini)) {
        const QString configured = rtl::IniFile(ini).ReadString(QStringLiteral("PROGRAMAS"), QStringLiteral("Calculadora"), QString());
        // Splits off the arguments while keeping quoted parts together, so a program path with
        // spaces must be quoted in the setting.
        if (!configured.trimmed().isEmpty()) return QProcess::splitCommand(configured);
    }
    for (const char *name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty()) return {program};
    }
    return {};
}

} // namespace framework
