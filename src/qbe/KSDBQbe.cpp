/*
 * Runs a query-by-example from a button: it lists the dataset's columns as example rows, shows the
 * dialog, and reopens the dataset with the resulting conditions. Inicializar, or failing that the
 * first Click, saves the base statement in FSQLOrig, and each query is rebuilt from that copy, so
 * conditions do not pile up from one query to the next. Click then takes one of two paths, Kquery
 * for plain conditions or KqueryJoin when filters are chosen, and both finish in open. The example
 * rows and filters stay in the button between clicks.
 */
#include "KSDBQbe.h"

#include "EngineStatements.h"
#include "KQBE.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "rtl/Exception.h"
#include "ui/Resource.h"

#include <QHash>

// Resources of a static library are registered by hand; the macro may not sit in a namespace.
static void registerQbePictures() { Q_INIT_RESOURCE(qbe); }

namespace qbe {

namespace {

const QStringList kAuditColumns = {"ACT_USUA", "ACT_HORA", "ACT_ESTA"};

// Types without a case of their own fall to "I", so a newly supported field type is treated that
// way until it is given one. A date with a time shares "D" with a plain date.
QString typeLetter(db::FieldType type)
{
    switch (type) {
    case db::ftString:
        return QStringLiteral("S");
    case db::ftDate:
    case db::ftDateTime:
        return QStringLiteral("D");
    case db::ftMemo:
        return QStringLiteral("M");
    default:
        return QStringLiteral("I");
    }
}

// Only the list's lines are trimmed here; the caller has to trim the name.
bool listed(const QStringList &lines, const QString &name)
{
    for (const QString &line : lines)
        if (line.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The class name of the window the button sits on, without its namespace, as the folder of
// saved queries names it: the nearest ancestor of one of our window classes (named T...), the
// panels between being plain widgets.
QString ownerClassName(const QObject *button)
{
    // The search starts at the parent because the button's own class name, TKSDBQbe, would match.
    // For example, "ventas::TFrmPedido" gives "TFrmPedido", while "QWidget" and "Tabla" are passed
    // over. A window class lacking Q_OBJECT reports its base class's name instead.
    for (const QObject *owner = button->parent(); owner; owner = owner->parent()) {
        const QString name = QString::fromLatin1(owner->metaObject()->className()).section(QStringLiteral("::"), -1);
        if (name.size() > 1 && name[0] == QLatin1Char('T') && name[1].isUpper())
            return name;
    }
    return {};
}

} // namespace

TKSDBQbe::TKSDBQbe(QWidget *owner) : ui::SpeedButton(owner)
{
    // A static local is initialised once per process, by the first button built; the comma
    // expression gives the void call a value to store. It has to come before the glyph is loaded
    // below.
    static const bool registered = (registerQbePictures(), true);
    Q_UNUSED(registered);
    resize(28, 28);
    setFlat(true);
    setNumGlyphs(2);
    // Two glyphs share the 48 by 24 picture, 24 by 24 each, which leaves 2 pixels on each side of
    // the 28 by 28 button.
    setGlyph(ui::resourcePixmap(QStringLiteral("QBE"), QSize(48, 24)));
    setToolTip(QStringLiteral("Query By Example"));
}

int TKSDBQbe::tag() const
{
    // A button without the dynamic property yields an invalid variant, which converts to 0.
    return property("Tag").toInt();
}

void TKSDBQbe::AnalizarFrom()
{
    // The qbe:: prefix is needed: inside the class the member of the same name hides the free
    // function. Without a dataset an empty text is analysed.
    m_from = qbe::AnalizarFrom(m_dataset ? m_dataset->CommandText() : QString());
}

// Call this while the dataset still holds its base statement, since that text is saved as the
// start of later queries. Earlier examples are dropped.
void TKSDBQbe::Inicializar(bool auditor)
{
    gArCampos.clear();
    FAuditor = auditor;
    // Matters when Refrescar is set: the analysis then waits for the query, and with both flags
    // off ArmarCampos uses bare field names.
    m_from.exJoin = m_from.exAlias = false;
    if (!Refrescar)
        AnalizarFrom();
    FSQLOrig = m_dataset ? m_dataset->CommandText() : QString();
    FInicializo = true;
}

// Rebuilds the rows on each click, because fields may have changed visibility or label, and
// carries over only the example texts. The dataset must be set; Click checks that first.
void TKSDBQbe::ArmarCampos()
{
    const bool casCont = m_dataset->FindField("CAS_CONT") && m_dataset->FindField("CAS_CONT")->Visible();
    // Removing the entry before adding it again keeps the list free of duplicates over repeated
    // clicks and lets the column return once it is visible.
    FCamposExcluir.removeIf([](const QString &line) { return line.trimmed() == QLatin1String("CAS_CONT"); });
    if (!casCont)
        FCamposExcluir << QStringLiteral("CAS_CONT");

    QHash<QString, QString> kept;
    for (const TArCampos &row : std::as_const(gArCampos)) {
        if (row.lStValoCampo.trimmed().isEmpty())
            continue;
        // Keys are upper case and without the table prefix, so "A.nom_clie" and "nom_clie" both
        // become "NOM_CLIE", the form the lookup by field name uses below.
        const QString name = row.lStNombCampo.toUpper();
        const int point = name.indexOf(QLatin1Char('.'));
        kept.insert(point < 0 ? name : name.mid(point + 1, 8), row.lStValoCampo.trimmed());
    }
    gArCampos.clear();

    for (int i = 0; i < m_dataset->FieldCount(); ++i) {
        const db::Field &field = *m_dataset->Fields()[i];
        const QString name = field.FieldName();
        // COD_EMPR is offered only with Refrescar, and the audit columns only when Inicializar was
        // told the user is an auditor.
        if (field.Calculated() || field.Lookup() || field.DataType() == db::ftBlob || !field.Visible()
            || name.toUpper() == QLatin1String("ADJ_GUID") || listed(FCamposExcluir, name.trimmed())
            || (name == QLatin1String("COD_EMPR") && !Refrescar) || (!FAuditor && kAuditColumns.contains(name)))
            continue;
        TArCampos row;
        // The analysed names are matched by position, so i must count skipped fields too; a
        // position beyond the list gives an empty name.
        if (m_from.exJoin)
            row.lStNombCampo = m_from.campos.value(i);
        else
            row.lStNombCampo = m_from.exAlias ? m_from.tabEmpr + "." + name : name;
        row.lStTipoCampo = typeLetter(field.DataType());
        row.lStValoCampo = kept.value(name.toUpper());
        row.lStDescCampo = field.DisplayLabel();
        gArCampos << row;
    }
}

void TKSDBQbe::Click()
{
    ui::SpeedButton::Click();
    if (!m_dataset)
        return;
    if (!FInicializo) {
        if (!Refrescar)
            AnalizarFrom();
        FSQLOrig = m_dataset->CommandText();
        FInicializo = true;
    }
    FStTabla = m_from.tabEmpr;
    TKQBE dialog(parentWidget());
    // The hook runs before ArmarCampos, so labels or visibility it changes on the fields still
    // reach the example rows.
    if (OnDialogCreated) OnDialogCreated(dialog);
    ArmarCampos();
    QbeRequest request;
    request.boBiEmple = m_from.biEmple;
    request.boNmContr = m_from.nmContr;
    request.formatoFecha = FormatoFecha;
    request.pregTodo = PregTodo;
    request.restingir = Restingir;
    // KqueryCompany receives the same company code and Tag when the statement is built, so this
    // condition and that function have to change together.
    request.whereFlag = !HasCompany(FCodEmpr) && tag() == 0;
    request.rows = &gArCampos;
    request.filtros = FFiltros;
    request.tabla = FStTabla;
    request.permiteFiltro = PermiteFiltro;
    request.owner = ownerClassName(this);
    const bool accepted = dialog.FboGn_LlamarQBE(request);
    // Stored before the result is tested, so the filters are taken from the request even when the
    // dialog is cancelled.
    FFiltros = request.filtros;
    if (!accepted)
        return;
    // One chosen state is enough to need the join, even with both switches off.
    if (FFiltros.contratoOn || FFiltros.biodataOn || !FFiltros.estados.isEmpty())
        KqueryJoin(request.sql);
    else
        Kquery(request.sql);
}

void TKSDBQbe::open(const QString &commandText)
{
    m_dataset->setCommandText(commandText);
    try {
        m_dataset->Open();
    } catch (const rtl::EAbort &) {
        // An abort is passed on as it is, instead of being turned into a database error with a
        // message.
        throw;
    } catch (const rtl::Exception &error) {
        // The server's failures arrive as plain errors; they all become the query's error.
        FMensajeError = error.message() + "\r" + "Criterio de Busqueda :" + "\r" + m_dataset->CommandText();
        // The original exception type is lost here; callers get its message followed by the
        // failing statement, which also stays in FMensajeError.
        throw rtl::EDatabaseError(FMensajeError);
    }
}

// Relies on FSQLOrig, so Inicializar or a Click must have come first.
void TKSDBQbe::Kquery(const QString &pStConsulta)
{
    m_dataset->Close();
    m_dataset->setCommandText(FSQLOrig);
    if (Refrescar)
        AnalizarFrom();
    m_dataset->setCommandText(m_dataset->CommandText().trimmed() + KqueryCompany(m_from, FCodEmpr, tag()));
    if (OnSetupParametros)
        OnSetupParametros();
    // The text is read again after the hook, so a change the hook makes to the statement is kept
    // and the user's conditions still come last.
    open(m_dataset->CommandText().trimmed() + pStConsulta);
}

void TKSDBQbe::KqueryJoin(const QString &pStConsulta)
{
    gStDriver = QStringLiteral("MSSQL");
    // Asked while the dataset is open: its default fields go when it closes.
    const bool codEmprColumn = m_dataset->FindField("COD_EMPR") != nullptr;
    m_dataset->Close();
    m_dataset->setCommandText(QString());
    // The analysis reads the statement the query starts from, the dataset's text being empty now.
    if (Refrescar)
        m_from = qbe::AnalizarFrom(FSQLOrig);
    JoinInput input;
    input.sqlOrig = FSQLOrig;
    input.from = m_from;
    input.codEmpr = FCodEmpr;
    input.tag = tag();
    input.filters = FFiltros;
    // Looks at the columns offered, whether or not they hold an example; the substring test also
    // accepts a prefixed name such as "A.NRO_CONT".
    input.nroCont = std::any_of(gArCampos.cbegin(), gArCampos.cend(), [](const TArCampos &row) {
        return row.lStNombCampo.contains(QLatin1String("NRO_CONT"));
    });
    input.codEmprColumn = codEmprColumn;
    const JoinStatement statement = KqueryJoinText(input, pStConsulta);
    // The hook sees the inner statement first; open then replaces it with the full one.
    m_dataset->setCommandText(statement.inner);
    if (OnSetupParametros)
        OnSetupParametros();
    open(statement.full);
}

} // namespace qbe
