/*
 * Expands a compact text listing of tables into TableDef objects and derives from them the CREATE
 * TABLE statements, the name lookups and the SQL conditions that keep a session within its
 * companies. The list is built on the first call of schema() and then stays constant, so
 * findTable() and clientTables() can hand out plain pointers into it. Access rules start from the
 * kind given to a table and the name of its company column; scopeRows() writes the bits that the
 * conditions of scopeCondition() later look up.
 */
#include "Schema.h"

namespace server {

namespace {

using rpc::FieldType;

// Columns are written "NAME:T[size][!][*]": T is C text, M memo, S small integer, I integer,
// L large integer, F float, D date and time, B bytes, N a key numbered by the engine; "!" marks
// a required column, "*" a key column (keys are required too).
enum Kind { Client, Internal, ServerOnly, ReadOnly, Global };

// One row of the listing below. A row that gives neither kind nor companyColumn is an ordinary
// client table scoped by COD_EMPR, if that column is among its columns; buildSchema() checks this.
struct TableText {
    const char *name;
    const char *columns;
    Kind kind = Client;
    const char *companyColumn = "COD_EMPR"; // when the table has it
};

// The trailing space separates these columns from the literal joined after them. None of the three
// is required here, which is why GN_DREPO spells them out with "!" instead of using the macro.
#define STAMPS "ACT_USUA:C8 ACT_HORA:D ACT_ESTA:C1 "

// The order of columns is their order in a newly created table. A column added later reaches an
// existing database through ALTER TABLE and so lands at its end, whatever its place here.
const TableText tables[] = {
    {"GN_EMPRE", STAMPS "COD_EMPR:S* INI_EMPR:C10 NOM_EMPR:C80 BMP_REPO:B NIT_EMPR:F PAI_EMPR:S "
                 "UNI_DADE:C30 UNI_DADS:C30 CEN_TAVO:C30 TER_MINA:C10 FOR_CTVO:C30 EMP_DEFA:C1"},
    {"BI_EMPLE", STAMPS "COD_EMPR:S* COD_EMPL:F* NOM_EMPL:C25 APE_EMPL:C40 BOX_MAIL:C50 EEE_MAIL:C50 "
                 "TIP_DOCU:C2 SEX_EMPL:C1 EST_CIVI:C1 NAC_IONA:C20 FEC_NACI:D COD_INTE:C10"},
    {"NM_CONTR", STAMPS "COD_EMPR:S* COD_EMPL:F* NRO_CONT:C12* COD_CARG:C6 COD_CCOS:S COD_CENP:S "
                 "COD_TNOM:S COD_GPRO:S SUE_BASI:F COD_FREP:F COD_MDEJ:C5 FEC_RESO:D FEC_SUEL:D "
                 "FEC_INGR:D IND_ACTI:C1 TIP_CONT:C2 TIP_SALA:C1 FOR_PAGO:C1 RMT_NIVE:I COD_AREA:C10 "
                 "COD_ARBO:C10 IDE_ARBO:I COD_NIV1:C10 COD_NIV2:C10 COD_NIV3:C10 COD_NIV4:C10 COD_NIV5:C10 "
                 "COD_NIV6:C10 COD_NIV7:C10"},
    {"GN_CCOST", STAMPS "COD_EMPR:S* COD_CCOS:S* NOM_CCOS:C90"},
    {"BI_CARGO", STAMPS "COD_EMPR:S* COD_CARG:C6* NOM_CARG:C40"},
    {"NM_CENTP", STAMPS "COD_EMPR:S* COD_CENP:S* NOM_CENP:C40"},
    {"NM_TNOMI", STAMPS "COD_EMPR:S* COD_TNOM:S* NOM_TNOM:C40"},
    {"NM_GPROT", STAMPS "COD_EMPR:S* COD_GPRO:S* NOM_GPRO:C40 CAL_NORM:S"},
    {"GN_CALEN", STAMPS "COD_EMPR:S* COD_TIPC:S* INI_TIPC:C2* FEC_CALE:D* TIP_DIAS:C1 IND_LABO:C1 "
                 "DES_DIAS:C60"},
    {"NM_VELSO", STAMPS "COD_EMPR:S* COD_EMPL:F* NRO_CONT:C12* COD_CARG:C6 OPO_ENTR:C1* EST_DDJJ:C1 "
                 "CGR_ENTR:C1 FEC_ACAR:D* FIN_PDJJ:D FLI_PDJJ:D FEC_RCGR:D FEN_PDJJ:D FIV_ODJJ:D "
                 "FLV_ODJJ:D FEC_RCUM:D FEC_PERU:D"},
    // Written by position by the audit trail: the first eight columns keep this order.
    {"GN_LOGBO", "LOG_TIPO:C1! LOG_USUA:C8! LOG_FECH:D! LOG_TABL:C30 LOG_REGI:M LOG_DIRI:C250 "
                 "LOG_MAQU:C50 LOG_EMPL:F LOG_CONS:N* COD_EMPR:S"},
    {"GN_NOTAS", "FOR_NOTA:C20* RMT_NOTA:I* CAM_NOTA:C8 CON_CAMP:C255 ALE_NOTA:C1 TIP_ALER:C1 "
                 "FEC_ALER:D CUM_ALER:C1 TEM_NOTA:C50 PRI_ALER:C1 COR_ALER:C1 USU_NOTA:C8 USU_ALTE:C8 "
                 "FEC_NOTA:D DES_NOT1:C50 DES_NOT2:C50 DES_NOT3:C50 DES_NOT4:C50 DES_NOT5:C50 "
                 "MOS_NOTA:C1 LIT_NOTA:M " STAMPS},
    {"GN_NFILE", STAMPS "FOR_NOTA:C20* RMT_NOTA:I* RUT_FILE:C250* DES_FILE:C255"},
    {"GN_CONOT", STAMPS "FOR_NOTA:C20* RMT_NOTA:I* COD_EMPR:S* COD_EMPL:F*"},
    {"GN_USUAR", STAMPS "COD_USUA:C8* NOM_USUA:C40 TIP_USUA:C1! USU_MBOX:C80 PAS_MBOX:C250 "
                 "COD_LANG:C5 FOR_FECH:C20 BLO_USUA:C1 MEN_BLOQ:C250", ServerOnly},
    // Rights of a user in a company: the nine flags of the rights text, "S" or "N".
    {"GN_UEMPR", STAMPS "COD_USUA:C8* COD_EMPR:S* DER_USUA:C9!", ServerOnly},
    // Programs a user of type "C" or "A" may open; type "D" opens every program.
    {"GN_UPROG", STAMPS "COD_USUA:C8* COD_PROG:C20*", ServerOnly},
    {"GN_PROGR", STAMPS "COD_PROG:C20* NOM_PROG:C80 PAT_PROG:C250 VER_PROG:C20 RTF_HELP:C250", ServerOnly},
    {"GN_DREPO", "ACT_USUA:C8! ACT_HORA:D! ACT_ESTA:C1! FOR_DREP:C20* RMT_DREP:I* NOM_DREP:C50! "
                 "RUT_DREP:C150! REP_PLAN:B"},
    {"GN_DGRAF", STAMPS "FOR_DGRA:C20* RMT_DGRA:I* NOM_DGRA:C50 REP_PLAN:B"},
    {"GN_CWORD", STAMPS "FOR_CWOR:C20* RMT_CWOR:I* NOM_CWOR:C50 RUT_PLAN:C150 RUT_DATA:C150 CAM_GENE:C255"},
    {"GN_INFNO", STAMPS "COD_EMPR:S* COD_PROG:C20* TIP_MAIL:C2* ASU_NTOM:C255 CUE_RPOM:M COR_EMPL:C1 "
                 "COR_JEIN:C1 COR_JEES:C1"},
    {"GN_CORNO", STAMPS "COD_EMPR:S* COD_PROG:C20* TIP_MAIL:C2* COD_EMPL:F* NOM_EMPL:C25 APE_EMPL:C40 "
                 "DIR_MAIL:C50"},
    {"GN_DVORN", STAMPS "COD_PROG:C20* COD_VARI:C8*", Global},
    // EMP_VARI 0: a flag of every company, written by administrators only.
    {"GN_VORNF", STAMPS "COD_VARI:C8* EMP_VARI:S* PAI_VARI:S* DES_VARI:M VAL_VARI:C20!", Client, "EMP_VARI"},
    {"GN_WEBSE", STAMPS "TIP_SERV:C3* WES_URLU:C250", Global},
    // Translation documents (JSON) by language and program, served by the translation service.
    {"GN_TRADU", STAMPS "COD_LANG:C5* COD_PROG:C20* DOC_TRAD:M", Global},
    {"GN_ERROR", STAMPS "COD_ERRO:I* COD_LANG:C5* DES_ERRO:C250", ReadOnly},
    {"PV_SESSI", "TOK_HASH:C64* COD_USUA:C8! TIP_USUA:C1 COD_EMPR:S DER_USUA:C40 FOR_FECH:C20 COD_PROG:C20 "
                 "DIR_IPCL:C50 APP_SERV:C250 FEC_CREA:D FEC_ULTI:D FEC_SALI:D", Internal},
    {"PV_CLAVE", "COD_USUA:C8* HAS_CLAV:C200! NUM_FALL:I FEC_FALL:D", Internal},
    // Failed logins by the name typed, known user or not, so that both are answered alike.
    {"PV_FALLO", "NOM_INGR:C80* NUM_FALL:I! FEC_FALL:D!", Internal},
    // One row per schema version the database was brought to (server/SchemaVersions.cpp).
    {"PV_VERSI", "NUM_VERS:I* FEC_VERS:D! VER_SERV:C20", Internal},
    {"PV_OUTBX", "NUM_CORR:N* COD_EMPR:S COD_PROG:C20 COD_USUA:C8 DES_TINO:C250 ASU_NTOM:C255 CUE_RPOM:M "
                 "COD_EMPL:F NRO_CONT:C12 EST_CORR:C1 NUM_INTE:I FEC_PROX:D FEC_ENVI:D ERR_CORR:C250", Internal},
    // Deadline reminders sent: one row per declaration, deadline (DDJJ, RRHH) and threshold in
    // working days (-1 overdue); its key is what keeps servers from sending one twice.
    {"PV_RECOR", "COD_EMPR:S* COD_EMPL:F* NRO_CONT:C12* OPO_ENTR:C1* FEC_ACAR:D* TIP_PLAZ:C4* NUM_UMBR:I* "
                 "FEC_LIMI:D FEC_ENVI:D", Internal},
};

// Takes the marks off the end before reading type and size, so "*" must come last if both are
// written. "COD_USUA:C8!" gives a required String of size 8; "NUM_CORR:N*" gives a required,
// generated LargeInt key of size 0.
ColumnDef parseColumn(const QString &text)
{
    ColumnDef c;
    const int colon = int(text.indexOf(QLatin1Char(':')));
    c.name = text.left(colon);
    QString rest = text.mid(colon + 1);
    c.key = rest.endsWith(QLatin1Char('*'));
    if (c.key)
        rest.chop(1);
    // Must be read before the "!" is cut off below; a key counts as required without one.
    c.required = c.key || rest.endsWith(QLatin1Char('!'));
    if (rest.endsWith(QLatin1Char('!')))
        rest.chop(1);
    // L and N share a type, and only the generated flag tells them apart. A letter outside this
    // map would not be reported: value() would answer a default FieldType.
    static const QHash<QChar, FieldType> types{
        {u'C', FieldType::String}, {u'M', FieldType::Memo},     {u'S', FieldType::SmallInt},
        {u'I', FieldType::Integer}, {u'L', FieldType::LargeInt}, {u'F', FieldType::Float},
        {u'D', FieldType::DateTime}, {u'B', FieldType::Blob},   {u'N', FieldType::LargeInt}};
    c.type = types.value(rest.at(0));
    c.generated = rest.at(0) == u'N';
    // Letters without digits, such as D or M, leave an empty text here, which toInt() turns into
    // 0.
    c.size = rest.mid(1).toInt();
    return c;
}

// Combines two sources of access rules: the kind written in the listing, and the list of names
// below, whose tables have the kind Client yet must not be written by clients.
QList<TableDef> buildSchema()
{
    QList<TableDef> result;
    for (const TableText &t : tables) {
        // Tables the module only reads through their own providers.
        static const QStringList readOnly{QStringLiteral("NM_CONTR"), QStringLiteral("GN_CALEN"), QStringLiteral("GN_INFNO"),
                                          QStringLiteral("GN_CORNO"), QStringLiteral("GN_EMPRE")};
        TableDef table;
        table.name = QString::fromLatin1(t.name);
        table.internal = t.kind == Internal;
        table.serverOnly = t.kind == ServerOnly;
        // A table named in the list keeps its company column, so reads of it are still limited to
        // the session's companies.
        table.readOnly = t.kind == ReadOnly || readOnly.contains(table.name);
        table.global = t.kind == Global;
        // Empty parts have to be skipped: GN_NOTAS ends with STAMPS and thus with a space, and
        // parseColumn() cannot take an empty text because it reads the first character of the
        // type.
        for (const QString &column : QString::fromLatin1(t.columns).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            table.columns.append(parseColumn(column));
        // Internal tables get no company column even when they have COD_EMPR, as PV_SESSI and
        // PV_OUTBX do, so companyScoped() is false for them.
        if (!table.internal && table.column(QString::fromLatin1(t.companyColumn)))
            table.companyColumn = QString::fromLatin1(t.companyColumn);
        result.append(table);
    }
    return result;
}

} // namespace

// Only String uses the size. The generated flag changes the type of a LargeInt alone, and the two
// engines differ just there and for Blob.
QString columnType(const ColumnDef &c, Engine engine)
{
    const bool pg = engine == Engine::Postgres;
    switch (c.type) {
    case FieldType::String: return QStringLiteral("VARCHAR(%1)").arg(c.size);
    case FieldType::Memo: return QStringLiteral("TEXT");
    case FieldType::SmallInt: return QStringLiteral("SMALLINT");
    case FieldType::Integer: return QStringLiteral("INTEGER");
    case FieldType::LargeInt:
        // SQLite numbers a key by itself only if its type is exactly INTEGER and it is declared
        // PRIMARY KEY on the column, so BIGINT would not do; createStatements() adds the other
        // half. PostgreSQL's BY DEFAULT still accepts a number supplied by the INSERT.
        if (c.generated)
            return pg ? QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY") : QStringLiteral("INTEGER");
        return QStringLiteral("BIGINT");
    case FieldType::Float: return QStringLiteral("DOUBLE PRECISION");
    case FieldType::DateTime: return QStringLiteral("TIMESTAMP");
    case FieldType::Blob: return pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    case FieldType::Boolean: return QStringLiteral("BOOLEAN");
    }
    return {};
}

// Ignores case and answers null for an unknown column. The pointer leads into this TableDef's own
// list, so it lasts only as long as that list is left unchanged.
const ColumnDef *TableDef::column(const QString &wanted) const
{
    for (const ColumnDef &c : columns)
        if (c.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Keeps the order of declaration, which createStatements() passes on as the column order of the
// primary key.
QStringList TableDef::keyColumns() const
{
    QStringList keys;
    for (const ColumnDef &c : columns)
        if (c.key)
            keys.append(c.name);
    return keys;
}

// Answers SQL text for a WHERE clause or a policy to use. For reads of GN_CCOST it is "COD_EMPR
// IN" followed by the subquery for ScopeRead; an empty text means that this function sets no
// limit, not that access is denied.
QString scopeCondition(const TableDef &table, Access access, const std::function<QString(int bit)> &companies, bool scanning)
{
    // A session reads every company of its user and their rights to choose the one it works in.
    static const QStringList companiesThemselves{QStringLiteral("GN_EMPRE"), QStringLiteral("GN_UEMPR")};
    // The unary plus leaves the value as it is but makes the term an expression, which SQLite does
    // not match to an index. The plain name stays in table.companyColumn for the comparison with
    // EMP_VARI below.
    const QString column = table.companyColumn.isEmpty() || !scanning ? table.companyColumn : u'+' + table.companyColumn;
    if (access == Access::Write) {
        // Has to come before the test for an empty column: global tables have no company column
        // and would otherwise be writable without a condition. The test does not depend on the
        // row, only on company 0 having the write bit.
        if (table.global)
            return QStringLiteral("0 IN %1").arg(companies(ScopeWrite));
        // Needs no special case for EMP_VARI: a row of company 0 passes only if the scope holds
        // company 0 with the write bit, which scopeRows() adds for administrators.
        return column.isEmpty() ? QString() : QStringLiteral("%1 IN %2").arg(column, companies(ScopeWrite));
    }
    if (column.isEmpty())
        return {};
    // Uses the wider set of listed companies; with ScopeRead a session could not see the companies
    // it may switch to.
    if (companiesThemselves.contains(table.name))
        return QStringLiteral("%1 IN %2").arg(column, companies(ScopeListed));
    // Rows of company 0 apply to all companies, so they are readable whatever the scope holds.
    if (table.companyColumn == QLatin1String("EMP_VARI"))
        return QStringLiteral("(%1 = 0 OR %1 IN %2)").arg(column, companies(ScopeRead));
    return QStringLiteral("%1 IN %2").arg(column, companies(ScopeRead));
}

// Merges the lists into one row per company. With read {1, 2}, write {1} and listed {1, 2, 3} the
// result is 1 -> 7, 2 -> 5 and 3 -> 4, plus 0 -> 2 for an administrator. A missing entry starts at
// 0, and a repeated company changes nothing.
QMap<int, int> scopeRows(const Scope &scope)
{
    QMap<int, int> bits;
    for (const int c : scope.read)
        bits[c] |= ScopeRead;
    for (const int c : scope.write)
        bits[c] |= ScopeWrite;
    for (const int c : scope.listed)
        bits[c] |= ScopeListed;
    if (scope.administrator)
        bits[0] |= ScopeWrite;
    return bits;
}

// Includes read-only and server-only tables, so being in this list does not mean that a client may
// write the table; clientWritable() tells that.
QList<const TableDef *> clientTables()
{
    QList<const TableDef *> tables;
    for (const TableDef &t : schema())
        if (!t.internal)
            tables.append(&t);
    return tables;
}

// The static is initialized once even if several threads arrive together. As it is never changed
// afterwards, pointers to its elements hold until the program ends.
const QList<TableDef> &schema()
{
    static const QList<TableDef> tables = buildSchema();
    return tables;
}

// Ignores case and surrounding spaces, and answers null for an unknown name.
const TableDef *findTable(const QString &name)
{
    for (const TableDef &t : schema())
        if (t.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Also false for a table the schema does not know, so false alone does not prove that clients may
// reach it.
bool isInternalTable(const QString &table)
{
    const TableDef *t = findTable(table);
    return t && t->internal;
}

// Each part between underscores gets one capital and the rest in lower case, so the case of the
// input does not matter: "gn_ccost" and "GN_CCOST" both give "DtsPGnCcost".
QString providerName(const QString &table)
{
    QString name = QStringLiteral("DtsP");
    for (const QString &part : table.split(QLatin1Char('_'), Qt::SkipEmptyParts))
        name += part.left(1).toUpper() + part.mid(1).toLower();
    return name;
}

// Gives one statement per table, in the order of the listing. Each table needs at least one key
// column, or its PRIMARY KEY clause would be empty.
QStringList createStatements(Engine engine)
{
    QStringList statements;
    for (const TableDef &t : schema()) {
        QStringList parts;
        for (const ColumnDef &c : t.columns) {
            QString column = c.name + QLatin1Char(' ') + columnType(c, engine);
            // The key is declared on the column itself because SQLite numbers it only then. Other
            // key columns do need NOT NULL, since SQLite otherwise lets nulls into a primary key.
            if (c.generated && engine == Engine::Sqlite)
                column += QStringLiteral(" PRIMARY KEY");
            else if (c.required)
                column += QStringLiteral(" NOT NULL");
            parts.append(column);
        }
        // True on SQLite for GN_LOGBO and PV_OUTBX, whose single key is generated. Their column
        // already carries PRIMARY KEY, and SQLite rejects a table that declares it twice.
        const bool rowidKey = engine == Engine::Sqlite && t.keyColumns().size() == 1 && t.column(t.keyColumns()[0])->generated;
        if (!rowidKey)
            parts.append(QStringLiteral("PRIMARY KEY (%1)").arg(t.keyColumns().join(QLatin1Char(','))));
        // IF NOT EXISTS lets the statements run at each upgrade; a table already there is left as
        // it is, and upgradeSchema() adds its missing columns.
        statements.append(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(t.name, parts.join(QLatin1String(", "))));
    }
    return statements;
}

} // namespace server
