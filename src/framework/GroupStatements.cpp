#include "GroupStatements.h"

#include "SqlText.h"

#include "db/Params.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"

#include <QRegularExpression>

namespace framework {

namespace {

struct ConsultaGrupo {
    QString tabla;     // with its alias, as written after FROM
    QString condicion; // from WHERE on, without ORDER BY
    bool subconsulta = false;
};

ConsultaGrupo analizar(const QString &sql)
{
    const QString text = SqlMayusculas(sql);
    const QString masked = SqlSinLiterales(sql);
    const qsizetype from = PosPalabra(masked, QStringLiteral("FROM"));
    const qsizetype where = PosPalabra(masked, QStringLiteral("WHERE"), from < 0 ? 0 : from);
    ConsultaGrupo consulta;
    if (from >= 0) consulta.tabla = text.mid(from + 4, where >= 0 ? where - from - 4 : -1).trimmed();
    if (consulta.tabla.isEmpty() || consulta.tabla.contains(QLatin1Char(',')) || masked.contains(QLatin1String("JOIN")))
        throw rtl::Exception(QStringLiteral("La consulta principal debe ser de una única tabla."));
    if (where < 0)
        throw rtl::Exception(QStringLiteral(
            "La consulta principal no tiene condición (WHERE): no se puede operar en grupo sobre toda la tabla."));
    const qsizetype order = PosPalabra(masked, QStringLiteral("ORDER"), where);
    consulta.condicion = text.mid(where, order >= 0 ? order - where : -1).trimmed();
    consulta.subconsulta = PosPalabra(masked, QStringLiteral("SELECT"), where) >= 0;
    return consulta;
}

QString literalDe(const rtl::Variant &value)
{
    switch (value.type()) {
    case rtl::VarType::Empty:
    case rtl::VarType::Null:
        return QStringLiteral("NULL");
    case rtl::VarType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case rtl::VarType::Int:
        return QString::number(value.toInt());
    case rtl::VarType::Double:
        return QString::number(value.toDouble(), 'g', 17);
    case rtl::VarType::DateTime: {
        const rtl::DateTime date = value.toDateTime();
        return LiteralSql(date.timePart().isZero() ? rtl::DateToStr(date) : rtl::DateTimeToStr(date));
    }
    default:
        return LiteralSql(value.toString());
    }
}

} // namespace

void VerificarConsultaGrupo(const QString &sql)
{
    analizar(sql);
}

QStringList SqlBorradoGrupo(const QString &sql)
{
    const ConsultaGrupo consulta = analizar(sql);
    QString tabla = consulta.tabla;
    QString condicion = consulta.condicion;
    if (const qsizetype blank = tabla.indexOf(QLatin1Char(' ')); blank >= 0) {
        const QString alias = tabla.mid(blank + 1).trimmed();
        if (!consulta.subconsulta) condicion = QuitarAlias(condicion, alias);
        tabla = tabla.left(blank);
    }
    return {QStringLiteral(" DELETE "), tabla + QLatin1Char(' ') + condicion};
}

QString SustituirParametros(const QString &statement, const db::Params &params)
{
    static const QRegularExpression name(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    static const QStringList stamps = {QStringLiteral("PST_COD_USUA"), QStringLiteral("PDT_ACT_HORA"),
                                       QStringLiteral("PST_ACT_ESTA")};
    const QString masked = SqlSinLiterales(statement);
    QString text;
    qsizetype done = 0;
    for (QRegularExpressionMatchIterator it = name.globalMatch(masked); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const db::Param *param = params.FindParam(statement.mid(match.capturedStart(1), match.capturedLength(1)));
        if (!param || stamps.contains(param->Name(), Qt::CaseInsensitive)) continue;
        text += statement.mid(done, match.capturedStart() - done) + literalDe(param->Value());
        done = match.capturedEnd();
    }
    return text + statement.mid(done);
}

QString TablaLogGeneral(const QString &tipo, const QString &statement)
{
    const QString text = statement.toUpper();
    const bool update = tipo == QLatin1String("E");
    const qsizetype end = PosPalabra(SqlSinLiterales(text), update ? QStringLiteral("SET") : QStringLiteral("WHERE"));
    QString tabla = text.left(end);
    static const QRegularExpression words(QStringLiteral("\\b(DELETE|UPDATE|FROM)\\b"));
    return tabla.remove(words).trimmed();
}

} // namespace framework
