/*
 * Checks the values typed for a group update and turns them into text, either "field=value" pairs
 * or one UPDATE statement. Both builders trim, upper-case and skip blank values through the same
 * helper, so a column left blank is not changed. They do not repeat the check:
 * ValidateUpdateValues has to run first, with the same output kind. The statement takes its table
 * and condition from reading the main query.
 */
#include "GnUpdateStatement.h"

#include "MainSelect.h"

#include "rtl/SqlTokenizer.h"

#include <QStringList>

namespace framework {

namespace {

QString valueOf(const UpdateField &campo, bool upperCase)
{
    const QString value = campo.Valor.trimmed();
    return upperCase && campo.Tipo == QLatin1String("S") ? value.toUpper() : value;
}

QString setClause(const UpdateFields &campos, bool upperCase)
{
    QString clause;
    for (const UpdateField &campo : campos) {
        const QString value = valueOf(campo, upperCase);
        // A value for a column without a type letter would be dropped here without a message.
        if (value.isEmpty() || campo.Tipo.trimmed().isEmpty()) continue; // refused before
        // The separator depends on whether the clause has begun: an "N" column A with 1 and an "S"
        // column B with x give set A = 1, B = the quoted x. Dates are quoted too, exactly as
        // typed.
        clause += clause.isEmpty() ? QStringLiteral("set ") : QStringLiteral(", ");
        clause += QLatin1Char(' ') + campo.FieldName.trimmed() + QStringLiteral(" = ")
                  + (campo.Tipo == QLatin1String("N") ? value : rtl::SqlQuoted(value));
    }
    return clause;
}

} // namespace

QString ValidateUpdateValues(const UpdateFields &campos, UpdateOutput salida)
{
    for (const UpdateField &campo : campos) {
        const QString value = campo.Valor.trimmed();
        if (value.isEmpty()) continue;
        const QString name = campo.DisplayLabel.trimmed().isEmpty() ? campo.FieldName.trimmed()
                                                                    : campo.DisplayLabel.trimmed();
        // Pairs need no type letter, and a number is not checked here, because the value goes to
        // the field as text.
        if (salida == UpdateOutput::Pairs) {
            if (value.contains(QLatin1Char(',')))
                return QStringLiteral("El valor de \"%1\" no puede contener comas.").arg(name);
        } else if (campo.Tipo.trimmed().isEmpty()) {
            return QStringLiteral("El campo \"%1\" no se puede actualizar en grupo: su tipo de dato no lo permite.")
                .arg(name);
        } else if (campo.Tipo == QLatin1String("N") && !rtl::IsSqlNumber(value)) {
            return QStringLiteral("El valor de \"%1\" debe ser un número.").arg(name);
        }
    }
    return QString();
}

QString UpdatePairs(const UpdateFields &campos, bool upperCase)
{
    QStringList pairs;
    for (const UpdateField &campo : campos) {
        const QString value = valueOf(campo, upperCase);
        if (!value.isEmpty()) pairs << campo.FieldName.trimmed() + QLatin1Char('=') + value;
    }
    return pairs.join(QLatin1Char(','));
}

QString UpdateStatement(const UpdateFields &campos, bool upperCase, const QString &commandText)
{
    const QString set = setClause(campos, upperCase);
    // Tested before the audit columns are appended; otherwise a statement that changes nothing but
    // the stamps would come out.
    if (set.isEmpty()) return QString();
    const MainSelect select = ReadMainSelect(commandText);
    return QStringLiteral("Update ") + select.table + QLatin1Char(' ') + set
           + QStringLiteral(", ACT_USUA = :PST_COD_USUA, ACT_HORA = :PDT_ACT_HORA, ACT_ESTA = :PST_ACT_ESTA ")
           + select.condition;
}

} // namespace framework
