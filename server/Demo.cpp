/*
 * Fills an empty database with two sample companies, their staff, contracts, calendars, mail
 * texts, users and settings, and can add a large number of generated declarations to an existing
 * one. Each of the two loads runs in a single transaction, so a failure leaves none of its rows
 * behind. The rows refer to one another by codes written in several places, such as posts, cost
 * centres, contract numbers and the calendar type, and these must be changed together. Sample rows
 * carry the stamp DEMO and generated ones BENCH, which is how the generator finds its own earlier
 * rows.
 */
#include "Demo.h"

#include "Reminders.h"
#include "Sessions.h"
#include "rtl/Exception.h"

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>
#include <cmath>

namespace server {

namespace {

// The first word of a name as a mailbox name: plain ASCII, since mail servers refuse accented
// addresses unless both ends speak SMTPUTF8.
QString mailboxName(const char *name)
{
    // Decomposition splits an accented letter into its plain letter and a combining mark, and the
    // filter below then drops the mark: "María Elena" becomes "maria", and a leading "Ñ" becomes
    // "n". Without it the filter would remove the whole letter.
    QString word = QString::fromUtf8(name).section(u' ', 0, 0).toLower().normalized(QString::NormalizationForm_D);
    word.remove(QRegularExpression(QStringLiteral("[^a-z0-9]")));
    return word;
}


using rtl::DateTime;
using rtl::Variant;
using rtl::VariantList;

void insert(Database &db, const QString &table, const QStringList &columns, const VariantList &values)
{
    // Values are bound by position, so they must have the number and order of the columns. Table
    // and column names go into the statement as text and come from the literals in this code.
    QStringList marks;
    for (int i = 1; i <= columns.size(); ++i)
        marks.append(db.placeholder(i));
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u',')), values);
}

// Inserts rows given as one list of values per row, after the stamps of the demo loader.
void insertRows(Database &db, const QString &table, const QString &columns, const QList<VariantList> &rows)
{
    // The stamps go in front of both the names and the values, so callers list only the table's
    // other columns, separated by spaces, with each row in the same order.
    const QStringList names = QStringList{QStringLiteral("ACT_USUA"), QStringLiteral("ACT_HORA"), QStringLiteral("ACT_ESTA")}
                              + columns.split(u' ', Qt::SkipEmptyParts);
    const VariantList stamps{QStringLiteral("DEMO"), DateTime::encode(2024, 1, 2, 8, 0), QStringLiteral("A")};
    for (const VariantList &row : rows)
        insert(db, table, names, stamps + row);
}

// Gregorian Easter in integer arithmetic. For 2024, a = 10, h = 4, l = 5 and m = 0, so the last
// sum is 4 + 5 + 114 = 123; 123 / 31 = 3 gives March and 123 % 31 + 1 = 31 the day: 31 March.
QDate easterSunday(int year)
{
    const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4, f = (b + 8) / 25,
              g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30, i = c / 4, k = c % 4,
              l = (32 + 2 * e + 2 * i - h - k) % 7, m = (a + 11 * h + 22 * l) / 451;
    return QDate(year, (h + l - 7 * m + 114) / 31, (h + l - 7 * m + 114) % 31 + 1);
}

// Peru's public holidays of a year, by date.
QHash<QDate, QString> holidays(int year)
{
    QHash<QDate, QString> days{
        {QDate(year, 1, 1), QStringLiteral("Año Nuevo")},
        {QDate(year, 5, 1), QStringLiteral("Día del Trabajo")},
        {QDate(year, 6, 7), QStringLiteral("Batalla de Arica y Día de la Bandera")},
        {QDate(year, 6, 29), QStringLiteral("San Pedro y San Pablo")},
        {QDate(year, 7, 23), QStringLiteral("Día de la Fuerza Aérea del Perú")},
        {QDate(year, 7, 28), QStringLiteral("Fiestas Patrias")},
        {QDate(year, 7, 29), QStringLiteral("Fiestas Patrias")},
        {QDate(year, 8, 6), QStringLiteral("Batalla de Junín")},
        {QDate(year, 8, 30), QStringLiteral("Santa Rosa de Lima")},
        {QDate(year, 10, 8), QStringLiteral("Combate de Angamos")},
        {QDate(year, 11, 1), QStringLiteral("Todos los Santos")},
        {QDate(year, 12, 8), QStringLiteral("Inmaculada Concepción")},
        {QDate(year, 12, 9), QStringLiteral("Batalla de Ayacucho")},
        {QDate(year, 12, 25), QStringLiteral("Navidad")},
    };
    // Only these two holidays move with the year. For 2024 Easter is 31 March, which puts them on
    // 28 and 29 March.
    const QDate easter = easterSunday(year);
    days.insert(easter.addDays(-3), QStringLiteral("Jueves Santo"));
    days.insert(easter.addDays(-2), QStringLiteral("Viernes Santo"));
    return days;
}

// Every day of 2024-2027 for calendar type 1: weekdays are working days ("H", "S"); weekends
// ("D") and public holidays ("F") are not.
void createCalendar(Database &db, int company)
{
    // This list bypasses insertRows and so names the stamp columns itself; the values further down
    // must keep this order. It is built once because the loop inserts 1461 rows for each company.
    const QStringList columns{QStringLiteral("ACT_USUA"), QStringLiteral("ACT_HORA"), QStringLiteral("ACT_ESTA"),
                              QStringLiteral("COD_EMPR"), QStringLiteral("COD_TIPC"), QStringLiteral("INI_TIPC"),
                              QStringLiteral("FEC_CALE"), QStringLiteral("TIP_DIAS"), QStringLiteral("IND_LABO"),
                              QStringLiteral("DES_DIAS")};
    for (int year = 2024; year <= 2027; ++year) {
        const auto holidayNames = holidays(year);
        // No day may be skipped, weekends included: WorkingCalendar::requireCovers refuses a span
        // with a missing row. A count that reaches past 31 December 2027 therefore fails with its
        // coverage error.
        for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1)) {
            const bool weekend = day.dayOfWeek() >= 6;
            const bool holiday = holidayNames.contains(day);
            // The holiday test comes first, so a holiday on a weekend is stored as "F": 7 June
            // 2025 is a Saturday and gets "F" with the holiday's name, not "D".
            const QString kind = holiday ? QStringLiteral("F") : weekend ? QStringLiteral("D") : QStringLiteral("H");
            // Type 1 and "BI" are what the calendar query and the contract groups of createCompany
            // look for. IND_LABO must be "S" together with "H", since the reader wants both before
            // it counts a day.
            insert(db, QStringLiteral("GN_CALEN"), columns,
                   {QStringLiteral("DEMO"), DateTime::encode(2024, 1, 2, 8, 0), QStringLiteral("A"), company, 1,
                    QStringLiteral("BI"), DateTime::fromDate(day), kind,
                    kind == QLatin1String("H") ? QStringLiteral("S") : QStringLiteral("N"),
                    holiday ? holidayNames.value(day) : weekend ? QStringLiteral("Descanso semanal") : QStringLiteral("Laborable")});
        }
    }
}

// The names in double angle brackets are stored as they stand; nothing in the loader fills them
// in. The literal is UTF-8 and must be read with fromUtf8 to keep its accents.
const char *noticeBody =
    "Estimado(a) <<nomempl>> <<apeempl>> (<<codempl>>):\n\n"
    "Le recordamos presentar su Declaración Jurada de Ingresos, Bienes y Rentas.\n"
    "Contrato: <<nrocont>>    Cargo: <<codcarg>> - <<nomcarg>>\n"
    "Centro de costo: <<codccos>> - <<nomccos>>    Planilla: <<codtnom>> - <<nomtnom>>\n"
    "Oportunidad: <<opoentr>>    Estado: <<estddjj>>    Entregado a la CGR: <<cgrentr>>\n"
    "Plazo de presentación: del <<finpdjj>> al <<flipdjj>>\n"
    "Registro CGR: <<fecrcgr>>    Entrega física: <<fenpdjj>>\n"
    "Entrega de RRHH a la CGR: del <<fivodjj>> al <<flvodjj>>    Entregada: <<fecrcum>>\n\n"
    "Atentamente,\nRecursos Humanos";

// Unlike the notice, this text speaks of one deadline at a time, so it has fields for that
// deadline's name, situation, date and working days.
const char *reminderBody =
    "Estimado(a) <<nomempl>> <<apeempl>> (<<codempl>>):\n\n"
    "Plazo: <<nomplaz>>\n"
    "Situación: <<sitplaz>>    Fecha límite: <<fecplaz>>    Días hábiles: <<diaplaz>>\n"
    "Contrato: <<nrocont>>    Cargo: <<codcarg>> - <<nomcarg>>\n"
    "Oportunidad: <<opoentr>>    Estado: <<estddjj>>\n"
    "Plazo de presentación: del <<finpdjj>> al <<flipdjj>>\n"
    "Entrega de RRHH a la CGR: del <<fivodjj>> al <<flvodjj>>\n\n"
    "Atentamente,\nRecursos Humanos";

// The demo company's report logo: a 24-bit BMP drawn here (mountains under a sun on navy), so
// that the demo carries no picture file.
QByteArray demoLogo()
{
    // A BMP row must take a multiple of 4 bytes. At 160 pixels a row is 480 bytes and needs no
    // padding; another width may need some, in rowBytes and in the pixel address.
    constexpr int width = 160, height = 100, rowBytes = width * 3;
    // The 54 bytes in front are the file header of 14 and the info header of 40. Filling with
    // zeros also sets the header fields not written below, among them the compression field, where
    // 0 means plain pixels.
    QByteArray bmp(54 + rowBytes * height, '\0');
    // BMP numbers are little-endian whatever the machine, and some lie at offsets that are not
    // aligned, so they are written through this helper and not through a cast pointer.
    auto put32 = [&](int at, quint32 value) { qToLittleEndian<quint32>(value, bmp.data() + at); };
    auto put16 = [&](int at, quint16 value) { qToLittleEndian<quint16>(value, bmp.data() + at); };
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The size covers headers and pixels: 54 + 480 * 100 = 48054 bytes.
    put32(2, quint32(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    // Width and height in pixels; a positive height means that the rows run from the bottom up,
    // which the drawing loop relies on.
    put32(18, width);
    put32(22, height);
    put16(26, 1);
    put16(28, 24);
    put32(34, quint32(rowBytes * height));
    // Resolution in pixels per metre, across and down; 2835 is about 72 dots per inch.
    put32(38, 2835);
    put32(42, 2835);
    for (int y = 0; y < height; ++y) {
        const int top = height - 1 - y;  // rows are stored bottom-up
        for (int x = 0; x < width; ++x) {
            int r = 0x1f, g = 0x3a, b = 0x6e;  // navy
            const bool sun = (x - 118) * (x - 118) + (top - 30) * (top - 30) < 15 * 15;
            const bool far = top > 40 + std::abs(x - 100) * 0.8;
            const bool near = top > 52 + std::abs(x - 55) * 0.9;
            const bool snow = near && top < 64;
            if (sun) r = 0xf2, g = 0xb6, b = 0x32;
            if (far) r = 0x6d, g = 0x8c, b = 0xb5;
            if (near) r = 0xe8, g = 0xee, b = 0xf5;
            if (near && !snow) r = 0x3b, g = 0x6e, b = 0x4f;
            char *pixel = bmp.data() + 54 + y * rowBytes + x * 3;
            // A 24-bit BMP stores each pixel as blue, green, red.
            pixel[0] = char(b);
            pixel[1] = char(g);
            pixel[2] = char(r);
        }
    }
    return bmp;
}

// The names are UTF-8 literals. The active mark, "A" or "I", ends up in the contract and not in
// the employee's row.
struct Person {
    double code;
    const char *first;
    const char *last;
    const char *active;
};

// Needs at least two people, because the declarations and the copy address below take the first
// two by index. More than ten would push the birth month, 3 + n, past 12.
void createCompany(Database &db, int company, const QString &initials, const QString &name, const QString &domain,
                   const QList<Person> &people)
{
    // Only the first company has a report logo.
    insertRows(db, QStringLiteral("GN_EMPRE"),
               QStringLiteral("COD_EMPR INI_EMPR NOM_EMPR NIT_EMPR PAI_EMPR UNI_DADE UNI_DADS CEN_TAVO TER_MINA FOR_CTVO EMP_DEFA "
                              "BMP_REPO"),
               {{company, initials, name, company == 1 ? 20100047218.0 : 20512345678.0, 1, QStringLiteral("SOL"),
                 QStringLiteral("SOLES"), QStringLiteral("CÉNTIMOS"), QStringLiteral(""), QStringLiteral("00/100"),
                 company == 1 ? QStringLiteral("S") : QStringLiteral("N"),
                 company == 1 ? Variant(demoLogo()) : Variant::null()}});
    // The contracts below pick their cost centre as 10 * (n % 3 + 1), so exactly the codes 10, 20
    // and 30 must exist.
    insertRows(db, QStringLiteral("GN_CCOST"), QStringLiteral("COD_EMPR COD_CCOS NOM_CCOS"),
               {{company, 10, QStringLiteral("Gerencia General")}, {company, 20, QStringLiteral("Recursos Humanos")},
                {company, 30, QStringLiteral("Operaciones")}});
    insertRows(db, QStringLiteral("BI_CARGO"), QStringLiteral("COD_EMPR COD_CARG NOM_CARG"),
               {{company, QStringLiteral("GER001"), QStringLiteral("Gerente General")},
                {company, QStringLiteral("JEF010"), QStringLiteral("Jefe de Recursos Humanos")},
                {company, QStringLiteral("ANA020"), QStringLiteral("Analista de Planillas")},
                {company, QStringLiteral("SUP030"), QStringLiteral("Supervisor de Operaciones")}});
    insertRows(db, QStringLiteral("NM_CENTP"), QStringLiteral("COD_EMPR COD_CENP NOM_CENP"),
               {{company, 1, QStringLiteral("Sede Lima")}, {company, 2, QStringLiteral("Sede Arequipa")}});
    insertRows(db, QStringLiteral("NM_TNOMI"), QStringLiteral("COD_EMPR COD_TNOM NOM_TNOM"),
               {{company, 1, QStringLiteral("Empleados")}, {company, 2, QStringLiteral("Obreros")}});
    // Both groups name calendar type 1, the one createCalendar fills. The deadline view finds a
    // contract's calendar through this column.
    insertRows(db, QStringLiteral("NM_GPROT"), QStringLiteral("COD_EMPR COD_GPRO NOM_GPRO CAL_NORM"),
               {{company, 1, QStringLiteral("Administrativos"), 1}, {company, 2, QStringLiteral("Planta"), 1}});
    // The same codes as in BI_CARGO above; a post added or renamed there must follow here.
    static const char *const posts[] = {"GER001", "JEF010", "ANA020", "SUP030"};
    int n = 0;
    for (const Person &p : people) {
        const QString mail = QStringLiteral("%1.%2@%3").arg(mailboxName(p.first), mailboxName(p.last), domain);
        // The position n varies the sample data without chance, so each load gives the same
        // people: the first is born on 10 March 1975, the second on 11 April 1978.
        insertRows(db, QStringLiteral("BI_EMPLE"),
                   QStringLiteral("COD_EMPR COD_EMPL NOM_EMPL APE_EMPL BOX_MAIL EEE_MAIL TIP_DOCU SEX_EMPL FEC_NACI"),
                   {{company, p.code, QString::fromUtf8(p.first), QString::fromUtf8(p.last), mail,
                     QStringLiteral("personal%1@correo.pe").arg(qint64(p.code)), QStringLiteral("01"),
                     n % 2 ? QStringLiteral("F") : QStringLiteral("M"), DateTime::encode(1975 + n * 3, 3 + n, 10 + n)}});
        // Everything but the employee's code and active mark follows from n. The fifth person of
        // company 1, n = 4, gets contract C1-005, post GER001, cost centre 20, a salary of 3500 +
        // 750 * 4 = 6500 and 2 May 2020 as the hiring date.
        insertRows(db, QStringLiteral("NM_CONTR"),
                   QStringLiteral("COD_EMPR COD_EMPL NRO_CONT COD_CARG COD_CCOS COD_CENP COD_TNOM COD_GPRO SUE_BASI "
                                  "COD_FREP COD_MDEJ FEC_RESO FEC_SUEL FEC_INGR IND_ACTI"),
                   {{company, p.code, QStringLiteral("C%1-%2").arg(company).arg(n + 1, 3, 10, QLatin1Char('0')),
                     QString::fromLatin1(posts[n % 4]), 10 * (n % 3 + 1), n % 2 + 1, n % 2 + 1, n % 2 + 1,
                     3500.0 + 750 * n, 1.0, QStringLiteral("NORM"), DateTime::encode(2023, 12, 15),
                     DateTime::encode(2024, 1, 1), DateTime::encode(2020 + n % 4, 1 + n, 2), QString::fromLatin1(p.active)}});
        ++n;
    }
    // Contract numbers and posts repeat what the loop above gave the first two people, and must
    // change with it. No fulfilment date is set, so the presentation deadline does not start out
    // as met.
    insertRows(db, QStringLiteral("NM_VELSO"),
               QStringLiteral("COD_EMPR COD_EMPL NRO_CONT COD_CARG OPO_ENTR EST_DDJJ CGR_ENTR FEC_ACAR FIN_PDJJ FLI_PDJJ"),
               {{company, people[0].code, QStringLiteral("C%1-001").arg(company), QString::fromLatin1(posts[0]),
                 QStringLiteral("I"), QStringLiteral("N"), QStringLiteral("N"), DateTime::encode(2024, 3, 1),
                 DateTime::encode(2024, 3, 4), DateTime::encode(2024, 3, 21)},
                {company, people[1].code, QStringLiteral("C%1-002").arg(company), QString::fromLatin1(posts[1]),
                 QStringLiteral("P"), QStringLiteral("R"), QStringLiteral("S"), DateTime::encode(2024, 6, 3),
                 DateTime::encode(2024, 6, 4), DateTime::encode(2024, 6, 24)}});
    createCalendar(db, company);
    // Two mail texts for the same program, told apart by TIP_MAIL. Only %1 is replaced here, by
    // the company's initials; the bracketed fields stay in the stored subject and body.
    insertRows(db, QStringLiteral("GN_INFNO"),
               QStringLiteral("COD_EMPR COD_PROG TIP_MAIL ASU_NTOM CUE_RPOM COR_EMPL COR_JEIN COR_JEES"),
               {{company, QStringLiteral("KNmVelso"), QStringLiteral("RE"),
                 QStringLiteral("Plazos de su Declaración Jurada - %1").arg(initials), QString::fromUtf8(noticeBody),
                 QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N")},
                {company, QStringLiteral("KNmVelso"), kReminderMailType,
                 QStringLiteral("Recordatorio %1: <<sitplaz>> - <<nomplaz>>").arg(initials), QString::fromUtf8(reminderBody),
                 QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N")}});
    // Human resources' address gets the notices' copies and every reminder.
    for (const QString &type : {QStringLiteral("RE"), kReminderMailType})
        insertRows(db, QStringLiteral("GN_CORNO"), QStringLiteral("COD_EMPR COD_PROG TIP_MAIL COD_EMPL NOM_EMPL APE_EMPL DIR_MAIL"),
                   {{company, QStringLiteral("KNmVelso"), type, people[1].code, QString::fromUtf8(people[1].first),
                     QString::fromUtf8(people[1].last), QStringLiteral("rrhh@%1").arg(domain)}});
}

// The module's texts in English, as the translation service hands them out.
QString englishTranslation()
{
    QFile file(QStringLiteral(":/pravel/server/KNmVelso.en.json"));
    // The text is a resource built into the program. When it is absent the exception leaves
    // through the load's transaction, so the whole demo is rolled back.
    if (!file.open(QIODevice::ReadOnly)) throw rtl::Exception(QStringLiteral("The demo's English translation is missing"));
    return QString::fromUtf8(file.readAll());
}

} // namespace

// The two texts of nine marks are the user's rights in company 1 and in company 2. A null pointer
// means no entry for that company at all, which differs from a row of only "N". The list is built
// once and shared.
const QList<DemoUser> &demoUsers()
{
    static const QList<DemoUser> users{
        {"ADMIN", "D", "SSSSSSSSS", "SSSSSSSSS"},
        {"SUPERV", "C", "SSSSSSSSS", "SNSSSNNSN"},
        {"CONSUL", "C", "NNNSSNNNN", nullptr},
        {"AUDITOR", "A", "NNNSSNNNN", "NNNSSNNNN"},
        {"BLOQUEO", "C", "SSSSSNNNN", nullptr},
        {"ENGLISH", "C", "SSSSSSSSS", "SNSSSNNSN", "EN"},
    };
    return users;
}

void createDemoData(Database &db, const QString &password, const QString &translationAddress)
{
    // The check comes before the transaction and looks only at the companies: a single one is
    // enough to refuse, so that the sample codes never mix with existing data.
    if (!db.query(QStringLiteral("SELECT COD_EMPR FROM GN_EMPRE"), {}).rows.isEmpty())
        throw rtl::Exception(QStringLiteral("The database already holds companies: demo data is only loaded into an empty one"));
    // One transaction for everything matters for trying again: a half-finished load would leave
    // companies behind, and the check above would then refuse the next attempt.
    inTransaction(db, [&] {
        createCompany(db, 1, QStringLiteral("MINANDINA"), QStringLiteral("Minera Andina S.A."), QStringLiteral("minandina.pe"),
                      {{10456789, "Carlos Alberto", "Quispe Mamani", "A"},
                       {20567891, "María Elena", "Rodríguez Huamán", "A"},
                       {30678912, "José Luis", "Fernández Castillo", "A"},
                       {40789123, "Rosa", "Ñahui Condori", "A"},
                       {41234567, "Pedro", "Salazar Ríos", "I"},
                       {42345678, "Lucía", "Torres Vega", "I"}});
        createCompany(db, 2, QStringLiteral("SERPAC"), QStringLiteral("Servicios del Pacífico S.A.C."),
                      QStringLiteral("serpac.pe"),
                      {{43456789, "Ana Sofía", "Gutiérrez Paredes", "A"},
                       {44567891, "Miguel Ángel", "Chávez Rojas", "A"},
                       {45678912, "Juana", "Flores Díaz", "A"},
                       {46789123, "Raúl", "Mendoza Cruz", "I"}});
        for (const DemoUser &u : demoUsers()) {
            const QString code = QString::fromLatin1(u.code);
            // The user BLOQUEO is the one stored as blocked, with a message; the others get "N"
            // and an empty text.
            insertRows(db, QStringLiteral("GN_USUAR"),
                       QStringLiteral("COD_USUA NOM_USUA TIP_USUA USU_MBOX COD_LANG FOR_FECH BLO_USUA MEN_BLOQ"),
                       {{code, QStringLiteral("Usuario %1").arg(code), QString::fromLatin1(u.type),
                         QStringLiteral("%1@minandina.pe").arg(code.toLower()), QString::fromLatin1(u.language),
                         QStringLiteral("dd/mm/yyyy"), code == QLatin1String("BLOQUEO") ? QStringLiteral("S") : QStringLiteral("N"),
                         code == QLatin1String("BLOQUEO") ? QStringLiteral("Usuario bloqueado por el administrador") : QString()}});
            // Runs once the user's row is in place and within the same transaction. All demo users
            // get the one password passed in.
            setPassword(db, code, password);
            for (int company : {1, 2}) {
                const char *flags = company == 1 ? u.flags1 : u.flags2;
                // Without a rights text no row is written, so CONSUL and BLOQUEO belong to company
                // 1 only.
                if (flags)
                    insertRows(db, QStringLiteral("GN_UEMPR"), QStringLiteral("COD_USUA COD_EMPR DER_USUA"),
                               {{code, company, QString::fromLatin1(flags)}});
            }
            // ADMIN gets no program rows, SUPERV gets both programs, and the remaining users only
            // KNmVelso.
            if (code != QLatin1String("ADMIN"))
                for (const char *program : {"KNmVelso", "KNmContr"})
                    if (code == QLatin1String("SUPERV") || QLatin1String(program) == QLatin1String("KNmVelso"))
                        insertRows(db, QStringLiteral("GN_UPROG"), QStringLiteral("COD_USUA COD_PROG"),
                                   {{code, QString::fromLatin1(program)}});
        }
        // Only the declarations program ships a help document (help/ of the project).
        insertRows(db, QStringLiteral("GN_PROGR"), QStringLiteral("COD_PROG NOM_PROG PAT_PROG VER_PROG RTF_HELP"),
                   {{QStringLiteral("KNmVelso"), QStringLiteral("Declaraciones Juradas"), QStringLiteral("KNmVelso"),
                     QStringLiteral("22.0.1"), QStringLiteral("KNmVelso.html")},
                    {QStringLiteral("KNmContr"), QStringLiteral("Contratos"), QStringLiteral("KNmContr"), QStringLiteral("22.0.1"),
                     QString()},
                    {QStringLiteral("KBiEmple"), QStringLiteral("Personal"), QStringLiteral("KBiEmple"), QStringLiteral("22.0.1"),
                     QString()}});
        // The program code is in upper case here, unlike in the other tables, so a comparison
        // between them has to ignore case.
        insertRows(db, QStringLiteral("GN_DVORN"), QStringLiteral("COD_PROG COD_VARI"),
                   {{QStringLiteral("KNMVELSO"), QStringLiteral("DJAVISO")}, {QStringLiteral("KNMVELSO"), QStringLiteral("DJDIASP")}});
        // DJDIASP is stored twice, once with company and country 1 and once with 0 in both;
        // DJAVISO has only the row with zeros.
        insertRows(db, QStringLiteral("GN_VORNF"), QStringLiteral("COD_VARI EMP_VARI PAI_VARI DES_VARI VAL_VARI"),
                   {{QStringLiteral("DJAVISO"), 0, 0, QStringLiteral("Enviar avisos de plazos por correo (S/N)"), QStringLiteral("S")},
                    {QStringLiteral("DJDIASP"), 1, 1, QStringLiteral("Días hábiles para presentar la declaración"), QStringLiteral("15")},
                    {QStringLiteral("DJDIASP"), 0, 0, QStringLiteral("Días hábiles para presentar la declaración"), QStringLiteral("15")}});
        // The address comes from the caller, so each installation of the demo can point to a
        // translation service of its own.
        insertRows(db, QStringLiteral("GN_WEBSE"), QStringLiteral("TIP_SERV WES_URLU"), {{QStringLiteral("EML"), translationAddress}});
        insertRows(db, QStringLiteral("GN_TRADU"), QStringLiteral("COD_LANG COD_PROG DOC_TRAD"),
                   {{QStringLiteral("EN"), QStringLiteral("KNmVelso"), englishTranslation()}});
        insertRows(db, QStringLiteral("GN_ERROR"), QStringLiteral("COD_ERRO COD_LANG DES_ERRO"),
                   {{1, QStringLiteral("ES"), QStringLiteral("Registro duplicado")},
                    {2, QStringLiteral("ES"), QStringLiteral("El registro fue modificado por otro usuario")}});
    });
}

// Declarations of the contracts of company 1 (synthetic employees when it has none), one a day
// per contract from 2030 on, so that they never meet the demo's own; every date filled.
void generateDeclarations(Database &db, int count)
{
    // Both lists are indexed with the same n % 3, so the pairs are fixed: "I" with "N", "P" with
    // "R", "C" with "E".
    static const char *const occasions[] = {"I", "P", "C"};
    static const char *const states[] = {"N", "R", "E"};
    constexpr int perStatement = 25; // numbered parameters get slow to resolve in long statements
    const QString columns = QStringLiteral("ACT_USUA,ACT_HORA,ACT_ESTA,COD_EMPR,COD_EMPL,NRO_CONT,COD_CARG,OPO_ENTR,"
                                           "EST_DDJJ,CGR_ENTR,FEC_ACAR,FIN_PDJJ,FLI_PDJJ,FEC_RCGR,FEN_PDJJ,FIV_ODJJ,"
                                           "FLV_ODJJ,FEC_RCUM,FEC_PERU");
    // Must equal the number of names above and of values per row below. The placeholders are
    // numbered from it, so a full statement of 25 rows binds 25 * 19 = 475 parameters.
    constexpr int columnCount = 19;
    // The order matters across runs: a row's number picks its contract by position, so a later run
    // must find the contracts in the same sequence to go on without repeating a contract and day.
    QList<VariantList> contracts =
        db.query(QStringLiteral("SELECT COD_EMPL, NRO_CONT, COD_CARG FROM NM_CONTR WHERE COD_EMPR = 1 ORDER BY COD_EMPL"), {}).rows;
    // One made-up contract serves when the company has none; it is used for the declarations only
    // and not stored in NM_CONTR.
    if (contracts.isEmpty())
        contracts.append({70000000.0, QStringLiteral("B1"), QStringLiteral("ANA020")});
    // Numbering goes on after the rows of earlier runs. This holds while those rows are all still
    // there, because their count is taken as the next free number.
    const qint64 start = db.query(QStringLiteral("SELECT COUNT(*) FROM NM_VELSO WHERE ACT_USUA = 'BENCH'"), {}).rows[0][0].toInt();
    const DateTime now = DateTime::now();
    const DateTime first = DateTime::encode(2030, 1, 1);
    inTransaction(db, [&] {
        // The last round takes what is left: a count of 60 gives statements of 25, 25 and 10 rows.
        // A count of zero or less inserts nothing.
        for (int done = 0; done < count;) {
            const int batch = std::min(perStatement, count - done);
            QStringList tuples;
            VariantList values;
            for (int i = 0; i < batch; ++i) {
                const qint64 n = start + done + i;
                const VariantList &contract = contracts[n % contracts.size()];
                QStringList marks;
                // The marks are built before this row's values are appended, so values.size() is
                // the number already bound: the first row uses 1 to 19, the second 20 to 38.
                for (int c = 0; c < columnCount; ++c)
                    marks.append(db.placeholder(int(values.size()) + c + 1));
                tuples.append(QLatin1Char('(') + marks.join(u',') + QLatin1Char(')'));
                // Whole division moves on a day once each contract has had its turn. With six
                // contracts, n = 0 to 5 fall on 1 January 2030 and n = 6 on 2 January; n = 10 is
                // the fifth contract on 2 January.
                const DateTime taken = first.addDays(double(n / contracts.size()));
                // Values follow the order of the column text. Both fulfilment dates come before
                // their limits, day 3 against 21 and day 16 against 51, so judgeDeadline finds
                // them met without a calendar, which the demo has only up to 2027.
                values += VariantList{QStringLiteral("BENCH"), now, QStringLiteral("A"), 1, contract[0], contract[1], contract[2],
                                      QString::fromLatin1(occasions[n % 3]), QString::fromLatin1(states[n % 3]),
                                      n % 2 ? QStringLiteral("S") : QStringLiteral("N"), taken, taken.addDays(1),
                                      taken.addDays(21), taken.addDays(3), taken.addDays(14), taken.addDays(30),
                                      taken.addDays(51), taken.addDays(16), taken.addDays(365)};
            }
            db.execute(QStringLiteral("INSERT INTO NM_VELSO (%1) VALUES %2").arg(columns, tuples.join(u',')), values);
            done += batch;
        }
    });
}

} // namespace server
