/*
 * Holds the datasets of the declaration window and the rules that act while a declaration is
 * edited, saved and shown. The rules hang on events of the main dataset and its fields: entering
 * an employee brings the contract, entering a date brings the deadlines that follow from it, and a
 * post stamps the row and may send a notice. The deadline statuses come from the server in a
 * background read that starts before the main dataset opens and is collected once it has opened.
 * Calculated fields and the filter look them up by declaration key. A connection must be set
 * before anything is opened.
 */
#include "DtmNmVelso.h"

#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "db/Field.h"
#include "DeadlineKinds.h"
#include "FrxRNmVelso.h"
#include "reports/SumaAFecha.h"
#include "rtl/Application.h"
#include "rtl/Exception.h"
#include "rtl/SessionGlobals.h"

#include <optional>
#include <span>

namespace declarations {

namespace {

// A query parameter. The order in a dataset's list matters, as reopen sets the values by position.
struct ParamSpec {
    const char *name;
    db::FieldType type;
};

// A field to create on a dataset. Size stays 0 for types that need none, and a null label leaves
// the field's own display label alone.
struct FieldSpec {
    const char *name;
    db::FieldType type;
    int size = 0;
    const char *label = nullptr;
    db::FieldKind kind = db::fkData;
};

using db::fkCalculated;
using db::fkLookup;
using db::ftDateTime;
using db::ftFloat;
using db::ftMemo;
using db::ftSmallint;
using db::ftString;
using db::ftBlob;

// Fields marked fkCalculated are no columns of NM_VELSO: calcFields fills them for the row at
// hand. The fkLookup one takes its value from the company list given to setCompanyList.
const FieldSpec kNmVelsoFields[] = {
    // The stamps, titled as the audit panel names them (an auditor sees them as columns).
    {"ACT_USUA", ftString, 8, "Usuario"},
    {"ACT_HORA", ftDateTime, 0, "Fecha/Hora"},
    {"ACT_ESTA", ftString, 1, "Estado Registro"},
    {"COD_EMPR", ftSmallint, 0, "Cod. Empresa"},
    {"COD_EMPL", ftFloat, 0, "Identificación"},
    {"NRO_CONT", ftString, 12, "Nro. Contrato"},
    {"COD_CARG", ftString, 6, "Cod. Cargo"},
    {"OPO_ENTR", ftString, 1, "Oportunidad Entrega"},
    {"EST_DDJJ", ftString, 1, "Estado"},
    {"CGR_ENTR", ftString, 1, "Entregado CGR"},
    {"FEC_ACAR", ftDateTime, 0, "Fecha Asume Cargo"},
    {"FIN_PDJJ", ftDateTime, 0, "Fecha Inicial Presentación DDJJ"},
    {"FLI_PDJJ", ftDateTime, 0, "Fecha Limite Presentación DDJJ"},
    {"FEC_RCGR", ftDateTime, 0, "Fecha Registro CGR"},
    {"FEN_PDJJ", ftDateTime, 0, "Fecha Entrega Real Fisico"},
    {"FIV_ODJJ", ftDateTime, 0, "Fecha Inicial entrega RRHH a CGR"},
    {"FLV_ODJJ", ftDateTime, 0, "Fecha Limite entrega RRHH a CGR"},
    {"FEC_RCUM", ftDateTime, 0, "Fecha Entrega real al CGR"},
    {"FEC_PERU", ftDateTime, 0, "Fecha Publicación El Peruano"},
    {"DtfNmbEmpresa", ftString, 80, "Nombre Empresa", fkLookup},
    {"DtfCalNorm", ftSmallint, 0, "Calendario Normal", fkCalculated},
    {"DtfNmbEmpl", ftString, 25, "Nombres", fkCalculated},
    {"DtfApeEmpl", ftString, 40, "Apellidos", fkCalculated},
    {"DtfNmbCarg", ftString, 40, "Cargo", fkCalculated},
    {"DtfSitDdjj", ftString, 60, "Situación DDJJ", fkCalculated},
    {"DtfSitRrhh", ftString, 60, "Situación RRHH", fkCalculated},
};

// Must match the columns kBiEmpleSql selects. The names and the calendar CAL_NORM end up in the
// calculated fields of the declaration.
const FieldSpec kBiEmpleFields[] = {
    {"COD_EMPL", ftFloat},        {"NOM_EMPL", ftString, 25}, {"APE_EMPL", ftString, 40},
    {"NRO_CONT", ftString, 12},   {"SUE_BASI", ftFloat},      {"COD_CCOS", ftSmallint},
    {"NOM_CCOS", ftString, 90},   {"COD_CARG", ftString, 6},  {"NOM_CARG", ftString, 40},
    {"COD_FREP", ftFloat},        {"COD_MDEJ", ftString, 5},  {"FEC_RESO", ftDateTime},
    {"COD_CENP", ftSmallint},     {"NOM_CENP", ftString, 40}, {"COD_TNOM", ftSmallint},
    {"NOM_TNOM", ftString, 40},   {"FEC_SUEL", ftDateTime},   {"CAL_NORM", ftSmallint},
};

const FieldSpec kNmContrFields[] = {{"COD_EMPL", ftFloat}, {"NRO_CONT", ftString, 12}, {"COD_CARG", ftString, 6}};
const FieldSpec kGnCalenFields[] = {{"fec_cale", ftDateTime}};
const FieldSpec kGnInfnoFields[] = {{"ASU_NTOM", ftString, 255}, {"CUE_RPOM", ftMemo},
                                    {"COR_EMPL", ftString, 1},   {"COR_JEIN", ftString, 1},
                                    {"COR_JEES", ftString, 1}};
const FieldSpec kGnCornoFields[] = {{"COD_EMPL", ftFloat}, {"NOM_EMPL", ftString, 25},
                                    {"APE_EMPL", ftString, 40}, {"DIR_MAIL", ftString, 50}};
const FieldSpec kCorreoFields[] = {{"BOX_MAIL", ftString, 50}, {"EEE_MAIL", ftString, 50}};
const FieldSpec kGnEmpreFields[] = {{"PAI_EMPR", ftSmallint}};
const FieldSpec kGnEmpre2Fields[] = {{"COD_EMPR", ftSmallint},   {"INI_EMPR", ftString, 10},
                                     {"NOM_EMPR", ftString, 80}, {"BMP_REPO", ftBlob},
                                     {"NIT_EMPR", ftFloat},      {"PAI_EMPR", ftSmallint}};


// Contract, person, post and calendar in one row. All joins are inner: a contract whose cost
// centre, post, pay centre or other joined code has no match gives no row at all. The three
// parameters appear in the order in which they are created and later set.
const char *const kBiEmpleSql[] = {
    "SELECT C.COD_EMPL, E.NOM_EMPL, E.APE_EMPL, C.NRO_CONT, C.SUE_BASI,",
    "C.COD_CCOS, CC.NOM_CCOS, C.COD_CARG, CG.NOM_CARG,",
    "C.COD_FREP, C.COD_MDEJ, C.FEC_RESO, C.COD_CENP, CP.NOM_CENP,",
    "C.COD_TNOM, TN.NOM_TNOM, C.FEC_SUEL, GP.CAL_NORM",
    "FROM NM_CONTR C, BI_EMPLE E, GN_CCOST CC, BI_CARGO CG,",
    "NM_CENTP CP, NM_TNOMI TN, NM_GPROT GP",
    "WHERE (C.COD_EMPR = E.COD_EMPR) AND",
    "(C.COD_EMPL = E.COD_EMPL) AND",
    "",
    "(C.COD_EMPR = CC.COD_EMPR) AND",
    "(C.COD_CCOS = CC.COD_CCOS) AND",
    "",
    "(C.COD_EMPR = CG.COD_EMPR) AND",
    "(C.COD_CARG = CG.COD_CARG) AND",
    "",
    "(C.COD_EMPR = CP.COD_EMPR) AND",
    "(C.COD_CENP = CP.COD_CENP) AND",
    "",
    "(C.COD_EMPR = TN.COD_EMPR) AND",
    "(C.COD_TNOM = TN.COD_TNOM) AND",
    "",
    "(C.COD_EMPR = GP.COD_EMPR) AND",
    "(C.COD_GPRO = GP.COD_GPRO) AND",
    "",
    "(C.COD_EMPR = :P_COD_EMPR) AND",
    "(C.COD_EMPL = :P_COD_EMPL) AND",
    "(C.NRO_CONT = :P_NRO_CONT)",
};

// Active contracts only. The check of a typed employee and the filling in of the contract share
// this statement, so they judge alike.
const char *const kNmContrSql[] = {
    "SELECT COD_EMPL, NRO_CONT, COD_CARG",
    "FROM NM_CONTR",
    "WHERE (COD_EMPR = :P_COD_EMPR) AND",
    "(COD_EMPL = :P_COD_EMPL) AND",
    "(IND_ACTI = 'A')",
};

// The rules take the days in ascending order, so the statement asks for it.
const char *const kGnCalenSql[] = {
    "SELECT FEC_CALE",
    "FROM GN_CALEN",
    "WHERE (COD_EMPR = :P_COD_EMPR) AND",
    "(COD_TIPC = :P_COD_TIPC) AND",
    "(FEC_CALE > :P_FEC_INIC) AND",
    "(FEC_CALE <= :P_FEC_FINA) AND",
    "(INI_TIPC = 'BI') AND",
    "(TIP_DIAS = 'H') AND",
    "(IND_LABO = 'S')",
    "ORDER BY FEC_CALE",
};

// The subject, the text and the settings of a notice, chosen by company, program and kind of mail.
const char *const kGnInfnoSql[] = {
    "SELECT ASU_NTOM, CUE_RPOM, COR_EMPL, COR_JEIN,",
    "COR_JEES",
    "FROM GN_INFNO",
    "WHERE (COD_EMPR = :P_COD_EMPR) AND",
    "(COD_PROG = :P_COD_PROG) AND",
    "(TIP_MAIL = :P_TIP_MAIL)",
};

const char *const kGnCornoSql[] = {
    "SELECT COD_EMPL, NOM_EMPL, APE_EMPL, DIR_MAIL",
    "FROM GN_CORNO",
    "WHERE (COD_EMPR = :P_COD_EMPR) AND",
    "(COD_PROG = :P_COD_PROG) AND",
    "(TIP_MAIL = :P_TIP_MAIL)",
};

// The mail addresses on the employee's own record; EnviarAvisos sends to BOX_MAIL.
const char *const kCorreoSql[] = {
    "SELECT BOX_MAIL, EEE_MAIL",
    "FROM BI_EMPLE",
    "WHERE (COD_EMPR = :P_COD_EMPR) AND",
    "(COD_EMPL = :P_COD_EMPL) ",
};

const char *const kGnEmpreSql[] = {
    "SELECT PAI_EMPR",
    "FROM GN_EMPRE",
    "WHERE (COD_EMPR = :P_COD_EMPR)",
};

// Its parameter is named PSM_COD_EMPR, unlike the P_COD_EMPR of the other statements, and the
// constructor has to create it under that name.
const char *const kGnEmpre2Sql[] = {
    "SELECT COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR, PAI_EMPR",
    "FROM GN_EMPRE",
    "WHERE (COD_EMPR = :PSM_COD_EMPR)",
};

// Taking the array by reference lets the compiler deduce N, so a line can be added to a statement
// without keeping a count.
template <std::size_t N>
QStringList lines(const char *const (&text)[N])
{
    QStringList list;
    for (const char *line : text) list << QString::fromUtf8(line);
    return list;
}

// The application's Tag carries the company code. It is read at each call, so a change takes
// effect with the next query.
int currentCompany() { return rtl::Application::instance().Tag; }

// Keeps an empty date apart from a real one, so that a notice can tell the two.
std::optional<rtl::DateTime> dateOf(const db::Field &field)
{
    if (field.IsNull()) return std::nullopt;
    return field.AsDateTime();
}

// Opens dataset afresh with parameter values given in the order of its parameters.
void reopen(data::SClientDataSet &dataSet, const QList<rtl::Variant> &values)
{
    // Parameters take effect only on opening, hence the close first. For QryGnCalen the order is
    // company, calendar, first day, last day; values in another order would go to the wrong
    // parameters without an error here.
    dataSet.Close();
    for (int i = 0; i < values.size(); ++i) dataSet.Params()[i].setValue(values[i]);
    dataSet.Open();
}

// Makes a dataset with its parameters and fields ready but without a connection. The owner must be
// the data module itself, as setRemoteServer looks only among its direct children.
data::SClientDataSet *makeDataSet(QObject *owner, const char *name, const char *provider,
                                  const QStringList &sql, std::initializer_list<ParamSpec> params,
                                  std::span<const FieldSpec> fields)
{
    auto *ds = new data::SClientDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->setProviderName(QString::fromLatin1(provider));
    ds->setSQL(sql);
    for (const auto &p : params) ds->Params().CreateParam(p.type, QString::fromLatin1(p.name));
    for (const auto &f : fields) {
        db::Field *field = ds->CreateField(QString::fromLatin1(f.name), f.type, f.size, f.kind);
        if (f.label) field->setDisplayLabel(QString::fromUtf8(f.label));
    }
    return ds;
}

} // namespace

// --- construction

TDtmNmVelso::TDtmNmVelso(QObject *owner)
    : QObject(owner), fStCodProg(QStringLiteral("KNmVelso"))
{
    setObjectName(QStringLiteral("DtmNmVelso"));
    const ParamSpec company{"P_COD_EMPR", ftSmallint};
    const ParamSpec employee{"P_COD_EMPL", ftFloat};
    const ParamSpec program{"P_COD_PROG", ftString};
    const ParamSpec kind{"P_TIP_MAIL", ftString};

    // Has no parameters: the statement as set here selects the whole table.
    QryNmVelso = makeDataSet(this, "QryNmVelso", "DtsPNmVelso", {"SELECT * FROM NM_VELSO"}, {},
                             kNmVelsoFields);
    QryNmVelso->setSMainTable(QStringLiteral("NM_VELSO"));
    // Only the key and result columns of the lookup are set here; the dataset to look in arrives
    // later through setCompanyList.
    db::Field *companyName = field("DtfNmbEmpresa");
    companyName->setKeyFields(QStringLiteral("COD_EMPR"));
    companyName->setLookupKeyFields(QStringLiteral("COD_EMPR"));
    companyName->setLookupResultField(QStringLiteral("NOM_EMPR"));
    QryBiEmple = makeDataSet(this, "QryBiEmple", "DtsPBiEmple", lines(kBiEmpleSql),
                             {company, employee, {"P_NRO_CONT", ftString}}, kBiEmpleFields);
    QryNmContr = makeDataSet(this, "QryNmContr", "DtsPNmContr", lines(kNmContrSql), {company, employee},
                             kNmContrFields);
    QryGnCalen = makeDataSet(this, "QryGnCalen", "DtsPGnCalen", lines(kGnCalenSql),
                             {company, {"P_COD_TIPC", ftSmallint}, {"P_FEC_INIC", ftDateTime},
                              {"P_FEC_FINA", ftDateTime}},
                             kGnCalenFields);
    QryGnInfno = makeDataSet(this, "QryGnInfno", "DtsPGnInfno", lines(kGnInfnoSql),
                             {company, program, kind}, kGnInfnoFields);
    QryGnCorno = makeDataSet(this, "QryGnCorno", "DtsPGnCorno", lines(kGnCornoSql),
                             {company, program, kind}, kGnCornoFields);
    QryCorreo = makeDataSet(this, "QryCorreo", "DtsPCorreo", lines(kCorreoSql), {company, employee},
                            kCorreoFields);
    QryGnEmpre = makeDataSet(this, "QryGnEmpre", "DtsPGnEmpre", lines(kGnEmpreSql), {company},
                             kGnEmpreFields);
    QryGnEmpre2 = makeDataSet(this, "QryGnEmpre2", "DtsPGnEmpre", lines(kGnEmpre2Sql),
                              {{"PSM_COD_EMPR", ftSmallint}}, kGnEmpre2Fields);
    // Receives this object, so it is created when all the datasets exist.
    frxRNmVelso = CreateFrxRNmVelso(*this);
    // Needs the fields of QryNmVelso, which makeDataSet has created by now.
    attachRules();
}

TDtmNmVelso::~TDtmNmVelso() = default;

void TDtmNmVelso::setRemoteServer(data::SDCOMConnection *connection)
{
    // Reaches every dataset made with this object as its owner, so a new one needs no line here.
    for (auto *ds : findChildren<data::SClientDataSet *>(Qt::FindDirectChildrenOnly))
        ds->setRemoteServer(connection);
}

void TDtmNmVelso::setCompanyList(db::DataSet *companies)
{
    field("DtfNmbEmpresa")->setLookupDataSet(companies);
}

// --- rules

db::Field *TDtmNmVelso::field(const char *name) const
{
    return QryNmVelso->FieldByName(QString::fromLatin1(name));
}

// Ties the rules to their events. The dates form a chain: FEC_ACAR gives FIN_PDJJ, the first
// working day after it, and a change of FIN_PDJJ gives FLI_PDJJ, the fourteenth after that.
// FEN_PDJJ gives both human-resources dates, the first and the seventh working day after it.
void TDtmNmVelso::attachRules()
{
    // The check runs as validation, before the value is accepted; the filling in of the contract
    // waits for the change.
    field("COD_EMPL")->OnValidate = [this](db::Field &employee) { checkEmployee(employee); };
    field("COD_EMPL")->OnChange = [this](db::Field &) { employeeEntered(); };
    field("FEC_ACAR")->OnChange = [this](db::Field &) { setWorkingDay("FIN_PDJJ", 1, "FEC_ACAR"); };
    field("FIN_PDJJ")->OnChange = [this](db::Field &) { setWorkingDay("FLI_PDJJ", 14, "FIN_PDJJ"); };
    field("FEN_PDJJ")->OnChange = [this](db::Field &) {
        setWorkingDay("FIV_ODJJ", 1, "FEN_PDJJ");
        setWorkingDay("FLV_ODJJ", 7, "FEN_PDJJ");
    };
    QryNmVelso->BeforeEdit = [this](db::DataSet &) { beforeEdit(); };
    QryNmVelso->BeforePost = [this](db::DataSet &) { beforePost(); };
    QryNmVelso->AfterPost = [this](db::DataSet &) { afterPost(); };
    // Starting the status read before the open lets both run side by side. Collecting it in
    // AfterOpen makes a failed read show up there rather than while a row is being painted.
    QryNmVelso->BeforeOpen = [this](db::DataSet &) { loadDeadlines(); };
    QryNmVelso->AfterOpen = [this](db::DataSet &) { deadlines(); };
    // The server counts the statuses of what it holds: a save is counted once it is written.
    QryNmVelso->AfterApplyUpdates = [this](db::ClientDataSet &) { loadDeadlines(); };
    QryNmVelso->OnCalcFields = [this](db::DataSet &) { calcFields(); };
    // One pressing deadline is enough, either the presentation or the delivery. A declaration
    // without statuses has empty texts, which count as Uncounted, and is left out.
    QryNmVelso->OnFilterRecord = [this](db::DataSet &, bool &accept) {
        const auto statuses = deadlines().value(declarationKey());
        accept = isPressing(deadlineKind(statuses.first)) || isPressing(deadlineKind(statuses.second));
    };
    QryNmVelso->OnReconcileError = data::SClientDataSet::SevenReconcileError;
}

// Finds the n-th working day after fechaInicio, that day itself not included. The query returns
// working days only, in ascending order, so the n-th row is the answer. A zero date means that the
// calendar gave no days.
rtl::DateTime TDtmNmVelso::HallarDiaHabil(int n, rtl::DateTime fechaInicio)
{
    const rtl::DateTime end = reports::SumaAFecha(1, 'M', false, fechaInicio);
    // DtfCalNorm is a calculated field and is 0 as long as the row has no employee and contract,
    // so those have to be entered before the dates.
    reopen(*QryGnCalen, {currentCompany(), field("DtfCalNorm")->AsInteger(), fechaInicio, end});
    if (QryGnCalen->IsEmpty()) return rtl::DateTime();
    QryGnCalen->First();
    // The first row is already day 1, so n = 14 takes 13 steps and n = 1 takes none.
    for (int i = 1; i < n; ++i) QryGnCalen->Next();
    return QryGnCalen->FieldByName(QStringLiteral("fec_cale"))->AsDateTime();
}

// Without a calendar of working days (no contract yet) the deadline stays empty.
void TDtmNmVelso::setWorkingDay(const char *target, int n, const char *from)
{
    const db::Field *start = field(from);
    // Emptying the starting date leaves the target as it was; only a date that finds no working
    // day clears it.
    if (start->IsNull()) return;
    const rtl::DateTime day = HallarDiaHabil(n, start->AsDateTime());
    if (day.isZero()) field(target)->Clear();
    else field(target)->setAsDateTime(day);
}

// Without a contract given, a code typed in is refused unless the employee has an active
// contract in the company: the declaration would have no contract, post nor deadlines.
void TDtmNmVelso::checkEmployee(const db::Field &employee)
{
    // An empty code or a contract already chosen passes without a query.
    if (employee.IsNull() || !field("NRO_CONT")->AsString().trimmed().isEmpty()) return;
    reopen(*QryNmContr, {currentCompany(), employee.AsFloat()});
    // The answer is kept before the dataset is closed, and the dataset is closed before the throw,
    // so a refusal doesn't leave it open.
    const bool known = !QryNmContr->IsEmpty();
    QryNmContr->Close();
    if (!known)
        throw rtl::Exception(QString::fromUtf8("El empleado %1 no existe o no tiene un contrato activo en esta empresa.")
                                 .arg(employee.AsString()));
}

// A new employee brings the post of the active contract, unless a contract was chosen already.
void TDtmNmVelso::employeeEntered()
{
    db::Field *employee = field("COD_EMPL");
    // The same conditions as in checkEmployee, which has refused any code without an active
    // contract. The query here therefore relies on finding a row.
    if (employee->IsNull() || !field("NRO_CONT")->AsString().trimmed().isEmpty()) return;
    reopen(*QryNmContr, {currentCompany(), employee->AsFloat()});
    // The contract is set along with the post because both come from the same row; calcFields
    // needs the contract to show names and calendar.
    field("NRO_CONT")->setValue(QryNmContr->FieldByName(QStringLiteral("NRO_CONT"))->Value());
    field("COD_CARG")->setValue(QryNmContr->FieldByName(QStringLiteral("COD_CARG"))->Value());
    QryNmContr->Close();
}

// The server counts the statuses in working days, over every declaration of the company: they
// are read once per open of the declarations, on a second connection while the declarations load.
void TDtmNmVelso::loadDeadlines()
{
    // Waiting keeps two reads from running at once. The old result is not fetched, so neither its
    // rows nor its failure reach the new read.
    if (m_pendingDeadlines.valid()) m_pendingDeadlines.wait(); // the read of the previous open
    // Both caches go together: after an open or a save, the employees' details are read again just
    // like the statuses.
    m_deadlines.clear();
    m_employees.clear();
    const QList<rpc::Param> company{{QStringLiteral("P_COD_EMPR"), rpc::FieldType::SmallInt, currentCompany()}};
    m_pendingDeadlines =
        QryNmVelso->RemoteServer()->AppServer().OpenBeside(QStringLiteral("DtsPPlazos"), QString(), company, readDeadlines);
}

// Runs on the read's own thread.
TDtmNmVelso::Deadlines TDtmNmVelso::readDeadlines(rpc::OpenRows rows)
{
    // Works only on the rows it was handed and touches no dataset or member, which is what allows
    // it to run beside the main thread. Column names are compared without regard to case.
    const auto column = [&](const char *name) {
        for (qsizetype i = 0; i < rows.fields.size(); ++i)
            if (rows.fields[i].name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return size_t(i);
        // The exception stays with the pending read and is raised in deadlines(), on the thread
        // that collects it.
        throw rtl::Exception(QStringLiteral("Falta el campo %1 en los plazos del servidor").arg(QLatin1String(name)));
    };
    // Positions are looked up once, ahead of the loop, so a missing column fails even when there
    // are no rows.
    const size_t employee = column("COD_EMPL"), contract = column("NRO_CONT"), occasion = column("OPO_ENTR"),
                 taken = column("FEC_ACAR"), declared = column("SIT_DDJJ"), reviewed = column("SIT_RRHH");
    Deadlines deadlines;
    deadlines.reserve(qsizetype(rows.rows.size()));
    // The key is built by the same function as for the row on screen, so contracts padded with
    // blanks still match. If a key came twice, the later row would replace the earlier one.
    for (const std::vector<rtl::Variant> &row : rows.rows)
        deadlines.insert(declarationKeyOf(row[employee], row[contract], row[occasion], row[taken]),
                         {rtl::VarToStr(row[declared]), rtl::VarToStr(row[reviewed])});
    return deadlines;
}

// Waits for the read under way, if any; its failure fails the open that started it.
const TDtmNmVelso::Deadlines &TDtmNmVelso::deadlines()
{
    // A result can be taken only once. After that the pending read is no longer valid and further
    // calls return the stored map without waiting, which matters as each calculated row comes
    // through here.
    if (m_pendingDeadlines.valid()) m_deadlines = m_pendingDeadlines.get();
    return m_deadlines;
}

// Switches the filter set up in attachRules; the statuses are not read again for it.
void TDtmNmVelso::showOnlyPressing(bool on) { QryNmVelso->setFiltered(on); }

bool TDtmNmVelso::showsOnlyPressing() const { return QryNmVelso->Filtered(); }

// Built from the current record, so it follows the row being calculated or filtered.
DeclarationKey TDtmNmVelso::declarationKey() const
{
    return declarationKeyOf(field("COD_EMPL")->Value(), field("NRO_CONT")->Value(), field("OPO_ENTR")->Value(),
                            field("FEC_ACAR")->Value());
}

// Fills the calculated fields of the current row: first the statuses, then the employee's details.
// A row the server has not counted, such as a new one, finds no entry and shows empty statuses.
void TDtmNmVelso::calcFields()
{
    const auto statuses = deadlines().value(declarationKey());
    field("DtfSitDdjj")->setAsString(statuses.first);
    field("DtfSitRrhh")->setAsString(statuses.second);
    // The fields are reset first, so that an early return below leaves blanks and calendar 0
    // instead of an earlier employee's details.
    field("DtfCalNorm")->setAsInteger(0);
    for (const char *name : {"DtfApeEmpl", "DtfNmbEmpl", "DtfNmbCarg"}) field(name)->Clear();
    const db::Field *employee = field("COD_EMPL");
    const QString contract = field("NRO_CONT")->AsString();
    if (employee->IsNull() || contract.trimmed().isEmpty()) return;
    // Pairs of target field and source column. The cached values are stored in this order and
    // written back by the same index, so both loops depend on it.
    static const char *const shown[][2] = {{"DtfCalNorm", "CAL_NORM"}, {"DtfNmbEmpl", "NOM_EMPL"},
                                           {"DtfApeEmpl", "APE_EMPL"}, {"DtfNmbCarg", "NOM_CARG"}};
    // Each row painted comes here: an employee's details are read once per open of the declarations.
    const QString key = employee->AsString() + u'|' + contract;
    // The bar in the key keeps employee 12 with contract 34 ("12|34") apart from employee 1 with
    // contract 234 ("1|234").
    auto details = m_employees.constFind(key);
    if (details == m_employees.cend()) {
        // Runs only for a pair not met since the last loadDeadlines; the other rows are served
        // from the cache.
        reopen(*QryBiEmple, {currentCompany(), employee->AsFloat(), contract});
        rtl::VariantList values;
        for (const auto &names : shown)
            values.append(QryBiEmple->FieldByName(QString::fromLatin1(names[1]))->Value());
        details = m_employees.insert(key, values);
    }
    for (qsizetype i = 0; i < details->size(); ++i)
        field(shown[i][0])->setValue(details->at(i));
}

void TDtmNmVelso::beforeEdit()
{
    // Keeps the two dates as they were before the edit; noticeDue compares the posted ones with
    // them.
    gDtFivOdjj = field("FIV_ODJJ")->AsDateTime();
    gDtFlvOdjj = field("FLV_ODJJ")->AsDateTime();
}

void TDtmNmVelso::beforePost()
{
    const db::DataSetState state = QryNmVelso->State();
    // Stamps belong to an edit or an insertion only; in any other state nothing is touched.
    if (state != db::dsEdit && state != db::dsInsert) return;
    rtl::VariantList none;
    // The time is the server's, so stamps made at different workstations follow one clock.
    field("ACT_HORA")->setValue(callServer(QStringLiteral("BuscarFechaServidor"), none));
    field("ACT_USUA")->setAsString(rtl::Session().gStCodUsua);
    // A new row the server rejected is still new when it is corrected.
    const bool inserting = QryNmVelso->UpdateStatus() == db::usInserted;
    // The company is set on new rows only; an edited row keeps its own.
    if (inserting) field("COD_EMPR")->setAsInteger(currentCompany());
    // "A" marks a new row and "M" a changed one.
    field("ACT_ESTA")->setAsString(QLatin1String(inserting ? "A" : "M"));
    // Remembered for afterPost, where noticeDue has to know which of its two rules applies.
    gBoInsercion = inserting;
}

// Users rely on the notice once the human-resources dates are set.
void TDtmNmVelso::afterPost()
{
    if (noticeDue()) EnviarAvisos(QStringLiteral("RE"));
}

bool TDtmNmVelso::noticeDue() const
{
    // A new row needs both dates filled. An edited row needs both to differ from the values
    // beforeEdit kept: changing FLV_ODJJ alone sends nothing, while a new FEN_PDJJ that moves both
    // does.
    const db::Field *first = field("FIV_ODJJ");
    const db::Field *last = field("FLV_ODJJ");
    if (gBoInsercion) return !first->IsNull() && !last->IsNull();
    return first->AsDateTime() != gDtFivOdjj && last->AsDateTime() != gDtFlvOdjj;
}

// --- notices

QList<rtl::NoticePlaceholder> TDtmNmVelso::noticePlaceholders() const
{
    // Hands over three readers: employee details, dates that may be empty, and texts of the
    // declaration. The first reads QryBiEmple as it stands, so that must be open on the right
    // employee beforehand.
    return rtl::declarationPlaceholders({
        [this](const char *name) { return QryBiEmple->FieldByName(QString::fromLatin1(name))->AsString(); },
        [this](const char *name) { return dateOf(*field(name)); },
        [this](const char *name) { return field(name)->AsString(); },
    });
}

// Sends the notice of the given kind for the current declaration. The text is found by company,
// program and kind, its placeholders are filled in here, and the server does the sending.
void TDtmNmVelso::EnviarAvisos(const QString &tipoCorreo)
{
    const int company = currentCompany();
    reopen(*QryGnInfno, {company, fStCodProg, tipoCorreo});
    reopen(*QryGnCorno, {company, fStCodProg, tipoCorreo});
    // A company without a text for this kind sends no notice, and the post goes through quietly.
    if (QryGnInfno->IsEmpty()) return;
    const double employee = field("COD_EMPL")->AsFloat();
    const QString contract = field("NRO_CONT")->AsString();
    // Opened again although calcFields uses it too: with the details cached, the query may still
    // stand on another employee.
    reopen(*QryBiEmple, {company, employee, contract});
    reopen(*QryCorreo, {company, employee});
    const QString recipient = QryCorreo->FieldByName(QStringLiteral("BOX_MAIL"))->AsString();

    QryGnInfno->First();
    const QString subject = QryGnInfno->FieldByName(QStringLiteral("ASU_NTOM"))->AsString();
    // The placeholders are read from QryBiEmple and the declaration at this moment, hence after
    // the reopening above.
    const QString body = rtl::fillNotice(QryGnInfno->FieldByName(QStringLiteral("CUE_RPOM"))->AsString(),
                                    noticePlaceholders());
    // The server method receives these values as one array without names, so their order is part
    // of the call and can't be changed on this side alone.
    const rtl::Variant notice = rtl::VarArrayOf({company, fStCodProg, rtl::Session().gStCodUsua, subject,
                                                 body, employee, contract, recipient});
    rtl::VariantList args{notice, rtl::Variant(), rtl::Variant()};
    callServer(QStringLiteral("EnviaEmail"), args);
}

rtl::Variant TDtmNmVelso::callServer(const QString &method, rtl::VariantList &args) const
{
    data::SDCOMConnection *connection = QryNmVelso->RemoteServer();
    // Reports a missing connection as a dataset error; it has to throw, as the next line uses the
    // pointer.
    if (!connection) QryNmVelso->DatabaseError(QStringLiteral("Missing connection"));
    return connection->AppServer().Call(method, args);
}

// The owner given here is the Qt parent and deletes the object.
TDtmNmVelso *CreateDtmNmVelso(QObject *owner) { return new TDtmNmVelso(owner); }

} // namespace declarations
