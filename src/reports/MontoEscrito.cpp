/*
 * Turns an amount of money into Spanish words with a company's currency names. Loading tries a
 * database row first and falls back to textos.ini; both fill the same process-wide names, from
 * which the text is then built. The integer part is cut into groups of three digits, spelled one
 * after the other and joined with MIL, MILLONES and BILLONES, and the cents follow in words or
 * digits. Pieces carry their own trailing blank, so they are joined by plain concatenation.
 */
#include "MontoEscrito.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "rtl/Application.h"
#include "rtl/Exception.h"
#include "rtl/IniFile.h"
#include "rtl/PravelPath.h"

#include <QFileInfo>
#include <array>
#include <cmath>

namespace reports {

namespace {

// Five groups of three digits fit below this limit, the highest counting the BILLONES (10^12). It
// is also exact as a double, which the range check in MontoEscrito relies on.
constexpr qint64 kLimit = 1'000'000'000'000'000; // 10^15

using Words = std::array<const char *, 10>; // by digit; index 0 unused
constexpr Words kUnits = {"", "UN", "DOS", "TRES", "CUATRO", "CINCO", "SEIS", "SIETE", "OCHO", "NUEVE"};
constexpr Words kTens = {"", "DIEZ", "VEINTE", "TREINTA", "CUARENTA", "CINCUENTA", "SESENTA", "SETENTA", "OCHENTA",
                         "NOVENTA"};
constexpr Words kHundreds = {"", "CIEN", "DOSCIENTOS", "TRESCIENTOS", "CUATROCIENTOS", "QUINIENTOS", "SEISCIENTOS",
                             "SETECIENTOS", "OCHOCIENTOS", "NOVECIENTOS"};
constexpr Words kTeens = {"", "ONCE", "DOCE", "TRECE", "CATORCE", "QUINCE", "DIECISEIS", "DIECISIETE", "DIECIOCHO",
                          "DIECINUEVE"};

// The tables are read as Latin-1, so their words have to stay unaccented.
QString word(const char *text)
{
    return QString::fromLatin1(text) + QLatin1Char(' ');
}

// Words of a group of three digits (0 to 999).
QString groupWords(int group)
{
    // 121 splits into 1, 2, 1 and gives CIENTO, then VEINTIUN; 35 gives TREINTA Y CINCO. A group
    // of 0 gives an empty text, so callers may append it unchecked.
    const int h = group / 100, t = group / 10 % 10, u = group % 10;
    QString text;
    if (h == 1) text += (t || u) ? QStringLiteral("CIENTO  ") : word("CIEN");
    else if (h > 1) text += word(kHundreds[h]);
    switch (t) {
    case 0: if (u) text += word(kUnits[u]); break;
    case 1: text += u ? word(kTeens[u]) : word("DIEZ"); break;
    case 2: text += u ? QStringLiteral("VEINTI") + word(kUnits[u]) : word("VEINTE"); break;
    default:
        text += word(kTens[t]);
        if (u) text += word("Y") + word(kUnits[u]);
    }
    return text;
}

void loadFromSource(int companyCode, const CurrencySource &source, CurrencyNames &names)
{
    // An empty std::function tests false; throwing here is what sends CargarMoneda to the ini
    // file.
    if (!source) throw rtl::EDatabaseError(QStringLiteral("DataSet No Asignado"));
    const CurrencyRow row =
        source(QStringLiteral("SELECT UNI_DADE, UNI_DADS, CEN_TAVO, TER_MINA, FOR_CTVO  FROM GN_EMPRE WHERE COD_EMPR = ")
               + QString::number(companyCode));
    const CurrencyNames defaults{QStringLiteral("PESO"), QStringLiteral("PESOS"), QStringLiteral("CENTAVOS"),
                                 QStringLiteral("MCTE"), QStringLiteral("$U")};
    auto column = [&](const char *name, const QString &fallback) {
        const rtl::Variant value = row(QString::fromLatin1(name));
        return value.isEmptyOrNull() ? fallback : value.toString();
    };
    // Read every column before changing anything, so that a missing one leaves the names whole.
    CurrencyNames loaded{column("UNI_DADE", defaults.singular), column("UNI_DADS", defaults.plural),
                         column("CEN_TAVO", defaults.cents), column("TER_MINA", defaults.terminal),
                         column("FOR_CTVO", defaults.centsFormat)};
    names = loaded;
}

void loadFromIni(CurrencyNames &names)
{
    const QString fileName = rtl::PravelPath(QStringLiteral("Version/textos.ini"));
    if (!QFileInfo::exists(fileName)) return;
    const rtl::IniFile ini(fileName);
    const int selector = CurrencySelector();
    const QString section = selector == 1 ? QStringLiteral("MONTO") : QStringLiteral("MONTO%1").arg(selector);
    names.singular = ini.ReadString(section, QStringLiteral("unidad"), QStringLiteral("PESO"));
    names.plural = ini.ReadString(section, QStringLiteral("unidades"), QStringLiteral("PESOS"));
    names.cents = ini.ReadString(section, QStringLiteral("Centavos"), QStringLiteral("CENTAVOS"));
    names.terminal = ini.ReadString(section, QStringLiteral("terminal"), QStringLiteral("MCTE"));
    names.centsFormat = ini.ReadString(section, QStringLiteral("formato_centavo"), QStringLiteral("$U"));
}

[[noreturn]] void refuse(const QString &amount)
{
    throw rtl::Exception(
        QStringLiteral("El monto %1 está fuera del rango que se puede escribir en letras (menor que mil billones).")
            .arg(amount));
}

QString centsText(int cents, const CurrencyNames &names)
{
    if (cents == 0) return QString();
    const QString con = QStringLiteral("CON ");
    if (names.centsFormat == QLatin1String("$U")) return con + groupWords(cents) + names.cents + QLatin1Char(' ');
    // With the format U/100, 5 cents read CON 5/100, followed by the cents name.
    const qsizetype u = names.centsFormat.indexOf(QLatin1Char('U'));
    if (u >= 0) {
        const QString formatted = QString(names.centsFormat).replace(u, 1, QString::number(cents));
        return con + formatted + QLatin1Char(' ') + names.cents + QLatin1Char(' ');
    }
    return con + QString::number(cents) + names.cents + QLatin1Char(' ');
}

} // namespace

CurrencySource DataSetCurrencySource(db::ClientDataSet *dataSet)
{
    // The pointer is checked when the statement runs, not when the source is made, so the error
    // arises inside CargarMoneda and leads to its fallback. The dataset must outlive the source.
    return [dataSet](const QString &statement) -> CurrencyRow {
        if (!dataSet) throw rtl::EDatabaseError(QStringLiteral("DataSet No Asignado"));
        dataSet->Close();
        dataSet->setCommandText(statement);
        dataSet->Open();
        // The reader looks at the dataset itself, not at a copy of the row: read the columns
        // before the dataset is moved, closed or reopened.
        return [dataSet](const QString &column) {
            const db::Field *field = dataSet->FindField(column);
            if (!field) throw rtl::EDatabaseError(QStringLiteral("Campo No Asignado"));
            return field->Value();
        };
    };
}

CurrencyNames &LoadedCurrencyNames()
{
    // Callers share this one object by reference, so a later load changes the names they already
    // hold.
    static CurrencyNames names;
    return names;
}

int &CurrencySelector()
{
    static int selector = 0;
    return selector;
}

void CargarMoneda(int companyCode, const CurrencySource &source)
{
    try {
        loadFromSource(companyCode, source, LoadedCurrencyNames());
    } catch (const std::exception &) {
        // Any failure of the company's own names falls back to the installation's file.
        loadFromIni(LoadedCurrencyNames());
    }
}

QString NumeroEnLetras(qint64 n)
{
    if (n <= 0) return QString();
    if (n >= kLimit) refuse(QString::number(n));
    // 1234567 gives g0 = 567, g1 = 234, g2 = 1 and zeros above. g4 needs no remainder because n is
    // below the limit.
    const int g0 = int(n % 1000), g1 = int(n / 1000 % 1000), g2 = int(n / 1'000'000 % 1000),
              g3 = int(n / 1'000'000'000 % 1000), g4 = int(n / 1'000'000'000'000);
    QString text;
    if (g4) text += groupWords(g4) + (g4 == 1 ? word("BILLON") : word("BILLONES"));
    if (g3) text += groupWords(g3) + word("MIL");
    // Thousands of millions need the word MILLONES even when g2 is 0: 2000000000 gives DOS MIL
    // MILLONES. The singular is kept for 1000000 to 1999999, so 21000000 gives VEINTIUN MILLONES.
    if (n >= 1'000'000 && (g2 || g3))
        text += groupWords(g2) + (n < 10'000'000 && g2 == 1 ? word("MILLON") : word("MILLONES"));
    if (g1) text += groupWords(g1) + word("MIL");
    // Whole millions take DE before the currency: UN MILLON DE PESOS, but UN MILLON UN MIL PESOS.
    if (n >= 1'000'000 && !g1 && !g0) text += word("DE");
    return text + groupWords(g0);
}

QString MontoEscrito(double amount)
{
    // No source is passed, so the names come from textos.ini at each call. This precedes the zero
    // case, which needs them too.
    CargarMoneda(rtl::Application::instance().Tag);
    const CurrencyNames &names = LoadedCurrencyNames();
    if (amount == 0) return QStringLiteral("CERO ") + names.plural + QLatin1Char(' ') + names.terminal;
    // A comparison with NaN is false, hence the separate test. Both must precede the cast to
    // qint64, which is undefined for values it cannot hold.
    if (!std::isfinite(amount) || std::fabs(amount) >= double(kLimit))
        refuse(QString::number(amount, 'f', 2));
    const QString sign = amount < 0 ? QStringLiteral("MENOS ") : QString();
    const double magnitude = std::fabs(amount);
    const double integer = std::trunc(magnitude);
    // 2.125 leaves 0.125, thus 12.5, which rounds to 12 cents; 2.375 gives 37.5 and rounds to 38.
    const int cents = int(std::nearbyint((magnitude - integer) * 100)); // ties to even
    // With the default names 1234.5 gives UN MIL DOSCIENTOS TREINTA Y CUATRO PESOS CON CINCUENTA
    // CENTAVOS, two blanks, MCTE and the asterisks.
    return sign + NumeroEnLetras(qint64(integer)) + names.plural + QLatin1Char(' ') + centsText(cents, names)
        + QLatin1Char(' ') + names.terminal + QStringLiteral(" *****");
}

} // namespace reports
