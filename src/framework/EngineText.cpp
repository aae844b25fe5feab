/*
 * Builds the engine caption and picks the swatch colour from the engine code, comparing it
 * exactly, upper case included.
 */
#include "EngineText.h"

namespace framework {

QString EngineText(const QString &motor, const QString &base, const QString &servidor, const QString &protocolo)
{
    QString text = QStringLiteral("    Motor :") + motor;
    // For ORA, base goes after the "Servidor" label and servidor is not used.
    if (motor == QLatin1String("ORA"))
        text += QStringLiteral("  Base :") + QStringLiteral("  Servidor : ") + base;
    else
        text += QStringLiteral("  Base :") + base + QStringLiteral("  Servidor : ") + servidor;
    return text + QStringLiteral("     Protocolo: ") + protocolo;
}

ui::TColor EngineColor(const QString &motor, bool traza)
{
    // Tracing is tested first, so its colour hides the engine's own.
    if (traza) return ui::TColor(0x0006FFFF);
    if (motor == QLatin1String("ORA")) return ui::clRed;
    if (motor == QLatin1String("MSSQL")) return ui::clBlue;
    if (motor == QLatin1String("PG")) return ui::clGreen;
    if (motor == QLatin1String("SQLITE")) return ui::clPurple; // our embedded engine
    return ui::clBtnFace;
}

} // namespace framework
