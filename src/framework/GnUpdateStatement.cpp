#include "GnUpdateStatement.h"

#include "SqlText.h"

#include <QRegularExpression>
#include <QStringList>

namespace framework {

namespace {

QString valueOf(const TGnCampoUpdate &campo, bool upperCase)
{
    const QString value = campo.Valor.trimmed();
    return upperCase && campo.Tipo == QLatin1String("S") ? value.toUpper() : value;
}

bool isNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return number.match(text).hasMatch();
}

QString quoted(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString setClause(const TGnListaCampos &campos, bool upperCase)
{
    QString clause;
    for (const TGnCampoUpdate &campo : campos) {
        const QString value = valueOf(campo, upperCase);
        if (value.isEmpty() || campo.Tipo.trimmed().isEmpty()) continue; // refused before
        clause += clause.isEmpty() ? QStringLiteral("set ") : QStringLiteral(", ");
        clause += QLatin1Char(' ') + campo.FieldName.trimmed() + QStringLiteral(" = ")
                  + (campo.Tipo == QLatin1String("N") ? value : quoted(value));
    }
    return clause;
}

// Removes "alias." where it starts a name, outside quoted literals, so that a literal such as
// 'MARIA.' or a column ending in the alias' letters is left alone.
QString withoutAlias(const QString &condition, const QString &alias)
{
    const QString prefix = alias + QLatin1Char('.');
    QString result;
    bool inLiteral = false;
    for (qsizetype i = 0; i < condition.size();) {
        const QChar c = condition.at(i);
        const bool startsName = i == 0 || !(condition.at(i - 1).isLetterOrNumber() || condition.at(i - 1) == u'_');
        if (!inLiteral && startsName && condition.mid(i, prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0) {
            i += prefix.size();
            continue;
        }
        if (c == u'\'') inLiteral = !inLiteral;
        result += c;
        ++i;
    }
    return result;
}

struct ParsedSelect {
    QString table;
    QString alias;
    QString condition;
};

ParsedSelect parseSelect(const QString &commandText)
{
    QStringList lines;
    for (const QString &line : commandText.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        lines << line.trimmed();
    // Literals keep their letter case: upper-casing them would update other rows than those shown.
    const QString sql = SqlMayusculas(lines.join(QLatin1Char(' '))) + QLatin1Char(' ');

    ParsedSelect parsed;
    const qsizetype from = sql.indexOf(QLatin1String("FROM"));
    const qsizetype where = sql.indexOf(QLatin1String("WHERE"));
    QString fromPart;
    if (from >= 0) fromPart = sql.mid(from + 4, where > from ? where - from - 4 : -1).trimmed();
    const qsizetype blank = fromPart.indexOf(QLatin1Char(' '));
    parsed.table = blank >= 0 ? fromPart.left(blank).trimmed() : fromPart;
    parsed.alias = blank >= 0 ? fromPart.mid(blank + 1).trimmed() : QString();
    if (where >= 0) {
        const qsizetype order = sql.indexOf(QLatin1String("ORDER BY"), where);
        parsed.condition = sql.mid(where, order >= 0 ? order - where : -1).trimmed();
    }
    if (!parsed.alias.isEmpty() && !parsed.condition.contains(QLatin1String("SELECT")))
        parsed.condition = withoutAlias(parsed.condition, parsed.alias);
    return parsed;
}

} // namespace

QString GnValidarValores(const TGnListaCampos &campos, TGnSalida salida)
{
    for (const TGnCampoUpdate &campo : campos) {
        const QString value = campo.Valor.trimmed();
        if (value.isEmpty()) continue;
        const QString name = campo.DisplayLabel.trimmed().isEmpty() ? campo.FieldName.trimmed()
                                                                    : campo.DisplayLabel.trimmed();
        if (salida == TGnSalida::Pares) {
            if (value.contains(QLatin1Char(',')))
                return QStringLiteral("El valor de \"%1\" no puede contener comas.").arg(name);
        } else if (campo.Tipo.trimmed().isEmpty()) {
            return QStringLiteral("El campo \"%1\" no se puede actualizar en grupo: su tipo de dato no lo permite.")
                .arg(name);
        } else if (campo.Tipo == QLatin1String("N") && !isNumber(value)) {
            return QStringLiteral("El valor de \"%1\" debe ser un número.").arg(name);
        }
    }
    return QString();
}

QString GnGenerarPares(const TGnListaCampos &campos, bool upperCase)
{
    QStringList pairs;
    for (const TGnCampoUpdate &campo : campos) {
        const QString value = valueOf(campo, upperCase);
        if (!value.isEmpty()) pairs << campo.FieldName.trimmed() + QLatin1Char('=') + value;
    }
    return pairs.join(QLatin1Char(','));
}

QString GnGenerarUpdate(const TGnListaCampos &campos, bool upperCase, const QString &commandText)
{
    const QString set = setClause(campos, upperCase);
    if (set.isEmpty()) return QString();
    const ParsedSelect select = parseSelect(commandText);
    return QStringLiteral("Update ") + select.table + QLatin1Char(' ') + set
           + QStringLiteral(", ACT_USUA = :PST_COD_USUA, ACT_HORA = :PDT_ACT_HORA, ACT_ESTA = :PST_ACT_ESTA ")
           + select.condition;
}

} // namespace framework
