#include "GroupStatements.h"

#include "SqlText.h"

#include "rtl/Exception.h"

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
