/*
 * Shows and edits the notes attached to a form, and optionally to one of its fields and a topic.
 * The constructor builds the data sets with their event rules and the controls bound to them; the
 * calls that show notes run attach, prepare a query, open QryGnNotas and run the dialog. Opening
 * or moving QryGnNotas reloads the employees and files of the current note; posting checks and
 * numbers the note, applies it and may mail it. FRMT_NOTA carries the current number to the
 * employee rows, and gBoModificado tells whether a note was posted or deleted.
 */
#include "FrmNotas.h"

#include "NoteMessage.h"
#include "SmtpSender.h"

#include "controls/DBCmbCodigoBox.h"
#include "controls/KNavegador.h"
#include "controls/KsFecha.h"
#include "controls/PravelDBgrid.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "rtl/DateTime.h"
#include "rtl/DynamicLibrary.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Utf16.h"
#include "ui/Color.h"
#include "ui/DBCheckBox.h"
#include "ui/DBEdit.h"
#include "ui/DBMemo.h"
#include "ui/DBRadioGroup.h"
#include "ui/Desktop.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/SpeedButton.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace notes {

namespace {

// The columns for the four queries that fill QryGnNotas. They match kNotaFields name by name, so a
// column added here needs its entry there too, or the fields created by hand and the rows read no
// longer agree.
const QString kCampos = QStringLiteral(
    " SELECT FOR_NOTA, RMT_NOTA, CAM_NOTA, CON_CAMP, \r\n ALE_NOTA, TIP_ALER, FEC_ALER, CUM_ALER, \r\n"
    " TEM_NOTA, PRI_ALER, COR_ALER, USU_NOTA, \r\n USU_ALTE, FEC_NOTA, DES_NOT1, DES_NOT2, \r\n"
    " DES_NOT3, DES_NOT4, DES_NOT5, MOS_NOTA, \r\n LIT_NOTA, ACT_USUA, ACT_HORA, ACT_ESTA");
// Notes on one field and topic: the user's own, or generic ones (TIP_ALER 'G') of whatever user.
// The columns are compared in upper case, so the caller passes upper-case values.
const QString kListaConCampo = kCampos + QStringLiteral(
    "  \r\n FROM GN_NOTAS \r\n WHERE (UPPER(FOR_NOTA) LIKE :PST_FOR_NOTA \r\n   AND  UPPER(USU_NOTA) LIKE :PST_USU_NOTA"
    "   AND  UPPER(CAM_NOTA) LIKE :PST_CAM_NOTA \r\n  AND  UPPER(CON_CAMP) LIKE :PST_CON_CAMP) \r\n"
    "  OR (UPPER(TIP_ALER) = :PST_TIP_ALER \r\n      AND UPPER(FOR_NOTA) LIKE :PST_FOR_NOTA \r\n"
    "      AND UPPER(CAM_NOTA) LIKE :PST_CAM_NOTA \r\n      AND UPPER(CON_CAMP) LIKE :PST_CON_CAMP) ");
// Notes on the form as a whole, told by a null CAM_NOTA. There are no parameters for field and
// topic here, so PGenerarNotas leaves those two values out.
const QString kListaSinCampo = kCampos + QStringLiteral(
    "  \r\n FROM GN_NOTAS \r\n WHERE (UPPER(FOR_NOTA) LIKE :PST_FOR_NOTA \r\n   AND  UPPER(USU_NOTA) LIKE :PST_USU_NOTA"
    "  AND CAM_NOTA IS NULL) \r\n OR (UPPER(TIP_ALER) = :PST_TIP_ALER \r\n     AND UPPER(FOR_NOTA) LIKE :PST_FOR_NOTA \r\n"
    "     AND UPPER(CAM_NOTA) IS NULL) ");
// One note by number, found only when it belongs to the user.
const QString kUnaNota = kCampos + QStringLiteral(
    " \r\n FROM GN_NOTAS \r\n WHERE UPPER(FOR_NOTA) LIKE :P_FOR_NOTA  \r\n   AND UPPER(USU_NOTA) LIKE :P_USU_NOTA \r\n"
    "   AND RMT_NOTA = :P_RMT_NOTA ");
// One note by number whoever wrote it; this is how a generic alert of another user can be opened.
const QString kVerNota = kCampos + QStringLiteral(
    " \r\n FROM GN_NOTAS \r\n WHERE UPPER(FOR_NOTA) = :FOR_NOTA \r\n   AND RMT_NOTA = :RMT_NOTA ");
// Counts what kListaConCampo would list, with the same split into own and generic notes; a change
// to the conditions of one belongs in the other, or PExistenNotas announces notes the window does
// not show.
const QString kExisteConCampo = QStringLiteral(
    " SELECT COUNT(FOR_NOTA) AS EXISTE \r\n FROM GN_NOTAS \r\n WHERE (UPPER(FOR_NOTA) LIKE :P_FOR_NOTA \r\n"
    "   AND  UPPER(USU_NOTA) LIKE :P_USU_NOTA \r\n AND UPPER(CAM_NOTA) LIKE UPPER(:P_CAM_NOTA)  \r\n"
    " AND UPPER(CON_CAMP) LIKE :P_CON_CAMP) \r\n OR (TIP_ALER LIKE 'G'        \r\n"
    "     AND UPPER(FOR_NOTA) LIKE :P_FOR_NOTA \r\n     AND UPPER(CAM_NOTA) LIKE :P_CAM_NOTA \r\n"
    "     AND UPPER(CON_CAMP) LIKE :P_CON_CAMP) ");
const QString kExisteSinCampo = QStringLiteral(
    " SELECT COUNT(FOR_NOTA) AS EXISTE \r\n FROM GN_NOTAS \r\n WHERE (UPPER(FOR_NOTA) LIKE :P_FOR_NOTA \r\n"
    "   AND  UPPER(USU_NOTA) LIKE :P_USU_NOTA \r\n  AND CAM_NOTA IS NULL) \r\n  OR (TIP_ALER LIKE 'G' \r\n"
    "      AND UPPER(FOR_NOTA) LIKE :P_FOR_NOTA \r\n      AND CAM_NOTA IS NULL) ");
// Gives one row even when the form has no notes; the maximum is then null, which antesDeGrabar
// turns into number 1.
const QString kMaximo = QStringLiteral(
    " SELECT MAX(RMT_NOTA) AS RMT_NOTA FROM GN_NOTAS  WHERE (FOR_NOTA = :P_FOR_NOTA or FOR_NOTA like :P_FOR_NOTA) ");
const QString kArchivos = QStringLiteral(
    " SELECT ACT_USUA, ACT_HORA, ACT_ESTA, \r\n FOR_NOTA, RMT_NOTA, RUT_FILE, \r\n DES_FILE \r\n FROM GN_NFILE \r\n"
    " WHERE UPPER(RTRIM(FOR_NOTA)) = :PST_FOR_NOTA \r\n   AND RMT_NOTA = :PIN_RMT_NOTA ");
const QString kEmpleados = QStringLiteral(
    "SELECT  * FROM GN_CONOT  WHERE  FOR_NOTA  = :FOR_NOTA  AND      RMT_NOTA = :RMT_NOTA ");
// The join asks for a row in nm_contr, so a person without one is not found, and one with several
// comes back several times; empleado takes the first that fits.
const QString kEmpleado = QStringLiteral(
    " select   a.cod_empr,a.cod_empl,a.nom_empl,a.ape_empl,ind_acti  from      bi_emple a , nm_contr b "
    " where   a.cod_empr =  b.cod_empr  and       a.cod_empl =  b.cod_empl  and       a.cod_empl = :P_COD_EMPL ");
const QString kRemitente = QStringLiteral(
    " SELECT NOM_USUA, USU_MBOX, PAS_MBOX  FROM GN_USUAR  WHERE (UPPER (COD_USUA) = UPPER (:P_COD_USUA)) ");
const QString kDestinatario = QStringLiteral(" select usu_mbox  from gn_usuar  where (cod_usua = :P_COD_USUA) ");
const QString kUsuarios = QStringLiteral("select cod_usua,nom_usua from gn_usuar");
const QString kTituloErrores = QStringLiteral("Notas Pravel HCM");
// The position is the code stored in PRI_ALER: "0" is Alta, "1" Media, "2" Baja.
const QStringList kPrioridades{QStringLiteral("Alta"), QStringLiteral("Media"), QStringLiteral("Baja")};

// One field of a data set, created before it is opened. size is the length of a text field and 0
// for the other types; a null label leaves the display label unset.
struct FieldSpec {
    const char *name;
    db::FieldType type;
    int size;
    const char *label;
};

const FieldSpec kNotaFields[] = {
    {"FOR_NOTA", db::ftString, 20, nullptr}, {"RMT_NOTA", db::ftInteger, 0, nullptr},
    {"CAM_NOTA", db::ftString, 8, nullptr}, {"CON_CAMP", db::ftString, 255, nullptr},
    {"ALE_NOTA", db::ftString, 1, "Alerta"}, {"TIP_ALER", db::ftString, 1, nullptr},
    {"FEC_ALER", db::ftDateTime, 0, "Fecha Alerta"}, {"CUM_ALER", db::ftString, 1, "Cumplio Alerta"},
    {"TEM_NOTA", db::ftString, 50, "Tema Nota"}, {"PRI_ALER", db::ftString, 1, "Prioridad Alerta"},
    {"COR_ALER", db::ftString, 1, "Correo Alerta"}, {"USU_NOTA", db::ftString, 8, nullptr},
    {"USU_ALTE", db::ftString, 8, nullptr}, {"FEC_NOTA", db::ftDateTime, 0, "Fecha Nota"},
    {"DES_NOT1", db::ftString, 50, "Nota Uno"}, {"DES_NOT2", db::ftString, 50, "Nota Dos"},
    {"DES_NOT3", db::ftString, 50, "Nota Tres"}, {"DES_NOT4", db::ftString, 50, "Nota Cuatro"},
    {"DES_NOT5", db::ftString, 50, "Nota Cinco"}, {"MOS_NOTA", db::ftString, 1, nullptr},
    {"LIT_NOTA", db::ftMemo, 0, nullptr}, {"ACT_USUA", db::ftString, 8, nullptr},
    {"ACT_HORA", db::ftDateTime, 0, nullptr}, {"ACT_ESTA", db::ftString, 1, nullptr},
};
const FieldSpec kFileFields[] = {
    {"ACT_USUA", db::ftString, 8, nullptr}, {"ACT_HORA", db::ftDateTime, 0, nullptr},
    {"ACT_ESTA", db::ftString, 1, nullptr}, {"FOR_NOTA", db::ftString, 20, nullptr},
    {"RMT_NOTA", db::ftInteger, 0, nullptr}, {"RUT_FILE", db::ftString, 250, "Archivos"},
    {"DES_FILE", db::ftString, 255, "Descripción"},
};
// DtfNmbEmpleado is not listed here: it is a calculated field, which buildDataSets adds with its
// own kind.
const FieldSpec kEmployeeFields[] = {
    {"ACT_USUA", db::ftString, 8, nullptr}, {"ACT_HORA", db::ftDateTime, 0, nullptr},
    {"ACT_ESTA", db::ftString, 1, nullptr}, {"FOR_NOTA", db::ftString, 20, nullptr},
    {"RMT_NOTA", db::ftInteger, 0, nullptr}, {"COD_EMPR", db::ftSmallint, 0, nullptr},
    {"COD_EMPL", db::ftFloat, 0, "Identificación"},
};

template <size_t N>
void createFields(data::SClientDataSet &dataSet, const FieldSpec (&fields)[N])
{
    for (const FieldSpec &f : fields) {
        db::Field *field = dataSet.CreateField(QString::fromLatin1(f.name), f.type, f.size);
        if (f.label) field->setDisplayLabel(QString::fromUtf8(f.label));
    }
}

// The grids show these fields only.
void showOnly(db::DataSet &dataSet, std::initializer_list<const char *> names)
{
    // Fields not named stay in the data set, hidden but readable: the rules still use RMT_NOTA and
    // USU_ALTE, which the grid does not show.
    QStringList shown;
    for (const char *name : names) shown << QString::fromLatin1(name);
    for (int i = 0; i < dataSet.Fields().Count(); ++i)
        dataSet.Fields()[i]->setVisible(shown.contains(dataSet.Fields()[i]->FieldName()));
}

// Common set-up of the window's data sets: owner deletes them, and rows the server refuses go to
// PravelReconcileError. The connection is not known yet; attach sets it before the first Open.
data::SClientDataSet *dataSet(QObject *owner, const char *name, const char *provider)
{
    auto *ds = new data::SClientDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->setProviderName(QString::fromLatin1(provider));
    ds->OnReconcileError = data::SClientDataSet::PravelReconcileError;
    return ds;
}

// Puts sql into dataSet (closed) and gives the parameters found in it these values.
void prepare(data::SClientDataSet &ds, const QString &sql, const QList<std::pair<const char *, rtl::Variant>> &values)
{
    ds.Close();
    // The text is parsed into parameters only when it changes. seguirNota comes here at each move
    // between notes, and then just the values are replaced. A parameter the caller leaves out
    // keeps its value from the previous run with the same text.
    if (ds.CommandText() != sql) {
        ds.setCommandText(sql);
        ds.Params().Clear();
        ds.Params().ParseSQL(sql, true);
    }
    for (const auto &[name, value] : values) ds.Params().ParamByName(QString::fromLatin1(name)).setValue(value);
}

db::Field &field(db::DataSet &ds, const char *name) { return *ds.FieldByName(QString::fromLatin1(name)); }
QString text(db::DataSet &ds, const char *name) { return field(ds, name).AsString().trimmed(); }
bool isNull(db::DataSet &ds, const char *name) { return field(ds, name).IsNull(); }

// A stamp taken from here follows the application server's clock and not the PC's. Each use is a
// remote call and needs the connection set by attach.
rtl::Variant serverTime(data::SClientDataSet &ds)
{
    return ds.RemoteServer()->AppServer().Call(QStringLiteral("BuscarFechaServidor"));
}

bool editing(const db::DataSet &ds) { return ds.State() == db::dsEdit || ds.State() == db::dsInsert; }

QLabel *label(const QString &caption, QWidget *parent)
{
    return new QLabel(caption, parent);
}

} // namespace

// --- construction

TFrmNotas::TFrmNotas(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmNotas"));
    // The data sets come first: the controls bind to DtsGnNotas and DtsGnNfile as they are built.
    buildDataSets();
    buildWindow();
}

TFrmNotas::~TFrmNotas() = default;

// Creates the data sets and hangs the window's rules on their events, so the rules run whether a
// change comes from the navigator, a control or code.
void TFrmNotas::buildDataSets()
{
    QryGnNotas = dataSet(this, "QryGnNotas", "DtsPGnNotas");
    QryGnNotas->setSMainTable(QStringLiteral("GN_NOTAS"));
    // Applied by the window itself, so that the mail follows a row the server took.
    QryGnNotas->setAutoApply(false);
    createFields(*QryGnNotas, kNotaFields);
    showOnly(*QryGnNotas, {"TEM_NOTA", "ALE_NOTA", "FEC_ALER", "CUM_ALER", "PRI_ALER", "COR_ALER", "FEC_NOTA", "DES_NOT1",
                           "DES_NOT2", "DES_NOT3", "DES_NOT4", "DES_NOT5"});
    QryExiste = dataSet(this, "QryExiste", "DtsPExiste");
    // Shared by the note number, employee and mail queries. Each of them copies its values out and
    // closes it before another starts.
    QryTemporal = dataSet(this, "QryTemporal", "DtsPTemporal");
    QryGnUsuar = dataSet(this, "QryGnUsuar", "DtsPGnUsuar");
    QryGnConot = dataSet(this, "QryGnConot", "DtsPGnConot");
    QryGnConot->setAutoApply(false);
    createFields(*QryGnConot, kEmployeeFields);
    QryGnConot->CreateField(QStringLiteral("DtfNmbEmpleado"), db::ftString, 50, db::fkCalculated)
        ->setDisplayLabel(QStringLiteral("Nombre Empleado"));
    QryGnNfile = dataSet(this, "QryGnNfile", "DtsPGnNfile");
    QryGnNfile->setSMainTable(QStringLiteral("GN_NFILE"));
    QryGnNfile->setAutoApply(false);
    createFields(*QryGnNfile, kFileFields);
    showOnly(*QryGnNfile, {"RUT_FILE", "DES_FILE"});
    DtsGnNotas = new db::DataSource(this);
    DtsGnNotas->setObjectName(QStringLiteral("DtsGnNotas"));
    DtsGnNotas->setDataSet(QryGnNotas);
    DtsGnNfile = new db::DataSource(this);
    DtsGnNfile->setObjectName(QStringLiteral("DtsGnNfile"));
    DtsGnNfile->setDataSet(QryGnNfile);

    QryGnNotas->OnNewRecord = [this](db::DataSet &ds) {
        const rtl::Variant now(rtl::DateTime::now());
        // ALE_NOTA goes before MOS_NOTA. Its OnChange rule, below, sets MOS_NOTA to "N" for an
        // alert that is off; the next line puts it back to "S", so a plain note starts as shown.
        field(ds, "ALE_NOTA").setAsString(QStringLiteral("N"));
        field(ds, "MOS_NOTA").setAsString(QStringLiteral("S"));
        field(ds, "USU_NOTA").setAsString(fUsuario);
        field(ds, "USU_ALTE").setAsString(fUsuario);
        field(ds, "FOR_NOTA").setAsString(fNombreForma);
        field(ds, "FEC_NOTA").setValue(now);
        field(ds, "TIP_ALER").setAsString(QStringLiteral("U"));
        field(ds, "ACT_USUA").setAsString(fUsuario);
        field(ds, "ACT_ESTA").setAsString(QStringLiteral("A"));
        field(ds, "ACT_HORA").setValue(now);
        // Left null when there is no field, because kListaSinCampo finds those notes by a null
        // CAM_NOTA.
        if (!fNombreCampo.isEmpty()) field(ds, "CAM_NOTA").setAsString(fNombreCampo);
        if (!fTemaCampo.isEmpty()) {
            // The topic is both the title the user may edit and the key in CON_CAMP that
            // kListaConCampo compares, so changing the title does not detach the note.
            field(ds, "TEM_NOTA").setAsString(fTemaCampo);
            field(ds, "CON_CAMP").setAsString(fTemaCampo);
        }
    };
    QryGnNotas->AfterEdit = [this](db::DataSet &ds) {
        field(ds, "ACT_ESTA").setAsString(QStringLiteral("M"));
        field(ds, "ACT_HORA").setValue(serverTime(*QryGnNotas));
    };
    // Keeps the alert fields in line with ALE_NOTA. Turning it on sets fulfilled and mail to "N",
    // shown to "S" and priority to "1" (Media), but does not touch the date, and antesDeGrabar
    // refuses the note while that is empty. Turning it off clears date and priority and sets shown
    // to "N".
    field(*QryGnNotas, "ALE_NOTA").OnChange = [](db::Field &alerta) {
        if (alerta.IsNull()) return;
        db::DataSet &ds = *alerta.DataSet();
        const bool off = alerta.AsString() == QLatin1String("N");
        field(ds, "CUM_ALER").setAsString(QStringLiteral("N"));
        field(ds, "COR_ALER").setAsString(QStringLiteral("N"));
        if (off) {
            field(ds, "FEC_ALER").Clear();
            field(ds, "PRI_ALER").Clear();
            field(ds, "MOS_NOTA").setAsString(QStringLiteral("N"));
        } else {
            field(ds, "MOS_NOTA").setAsString(QStringLiteral("S"));
            field(ds, "PRI_ALER").setAsString(QStringLiteral("1"));
        }
    };
    QryGnNotas->BeforePost = [this](db::DataSet &ds) { antesDeGrabar(ds); };
    // Runs once the row is posted locally: the update goes to the server first and the mail after
    // it. A note with COR_ALER "S" is mailed at every post, so a later edit mails it again.
    QryGnNotas->AfterPost = [this](db::DataSet &) {
        QryGnNotas->ApplyUpdates(-1);
        if (text(*QryGnNotas, "COR_ALER") == QLatin1String("S")) {
            QryGnNotas->DisableControls();
            // The destructor turns the controls on again even if EnviarCorreo throws.
            struct Enable { data::SClientDataSet *ds; ~Enable() { ds->EnableControls(); } } enable{QryGnNotas};
            EnviarCorreo();
        }
        gBoModificado = true;
    };
    QryGnNotas->BeforeDelete = [this](db::DataSet &) { antesDeBorrar(); };
    // antesDeBorrar has deleted the file rows just in memory; they are sent here, before the note
    // they belong to.
    QryGnNotas->AfterDelete = [this](db::DataSet &) {
        QryGnNfile->ApplyUpdates(-1);
        QryGnNotas->ApplyUpdates(-1);
        gBoModificado = true;
    };
    // Opening and moving both lead to seguirNota, so employees and files follow the current note.
    QryGnNotas->AfterOpen = [this](db::DataSet &) { seguirNota(); };
    QryGnNotas->AfterScroll = [this](db::DataSet &) { seguirNota(); };

    QryGnNfile->OnNewRecord = [this](db::DataSet &ds) {
        field(ds, "ACT_USUA").setAsString(fUsuario);
        field(ds, "ACT_HORA").setValue(serverTime(*QryGnNfile));
        field(ds, "ACT_ESTA").setAsString(QStringLiteral("A"));
        // A file row takes its key from the current note, the same two columns kArchivos searches
        // by.
        field(ds, "FOR_NOTA").setValue(field(*QryGnNotas, "FOR_NOTA").Value());
        field(ds, "RMT_NOTA").setValue(field(*QryGnNotas, "RMT_NOTA").Value());
    };
    QryGnNfile->AfterEdit = [this](db::DataSet &ds) {
        field(ds, "ACT_USUA").setAsString(fUsuario);
        field(ds, "ACT_HORA").setValue(serverTime(*QryGnNfile));
        field(ds, "ACT_ESTA").setAsString(QStringLiteral("A"));
    };
    // Applied, then read again, so the grid shows the rows as the server holds them.
    QryGnNfile->AfterPost = [this](db::DataSet &) {
        QryGnNfile->ApplyUpdates(-1);
        abrirArchivos();
    };

    // An employee row needs the note's number, and a new note gets one only in antesDeGrabar.
    // While the note is being edited, an insert or edit here is dropped with EAbort, the exception
    // that by Delphi convention shows no message.
    auto refuseWhileNoteEdits = [this](db::DataSet &) {
        if (editing(*QryGnNotas)) throw rtl::EAbort();
    };
    QryGnConot->BeforeInsert = refuseWhileNoteEdits;
    QryGnConot->BeforeEdit = refuseWhileNoteEdits;
    QryGnConot->OnNewRecord = [this](db::DataSet &ds) {
        field(ds, "FOR_NOTA").setAsString(fNombreForma);
        field(ds, "ACT_USUA").setAsString(fUsuario);
        field(ds, "ACT_ESTA").setAsString(QStringLiteral("A"));
        field(ds, "ACT_HORA").setValue(serverTime(*QryGnConot));
        field(ds, "RMT_NOTA").setAsInteger(FRMT_NOTA);
    };
    // Looks for an active employee and takes COD_EMPR from the same row, so the user enters just
    // the person's code.
    field(*QryGnConot, "COD_EMPL").OnValidate = [this](db::Field &code) {
        if (code.IsNull()) return;
        const std::optional<std::pair<int, QString>> found = empleado(code.Value(), true);
        if (!found) return;
        field(*QryGnConot, "COD_EMPR").setAsInteger(found->first);
        field(*QryGnConot, "DtfNmbEmpleado").setAsString(found->second);
    };
    // Asks without the active test, so a person who has become inactive still shows with a name.
    // It costs a query for each row calculated.
    QryGnConot->OnCalcFields = [this](db::DataSet &ds) {
        if (isNull(ds, "COD_EMPL")) return;
        if (const auto found = empleado(field(ds, "COD_EMPL").Value(), false))
            field(ds, "DtfNmbEmpleado").setAsString(found->second);
    };
    QryGnConot->AfterPost = [this](db::DataSet &) {
        QryGnConot->ApplyUpdates(-1);
        abrirEmpleados();
    };
}

// Builds the fixed-size window from top to bottom. Grid and pages share the same space: showEvent
// hides the grid, and SpdBttnGrilla swaps the two. The controls are bound here, though they have
// no data until one of the calls below opens it.
void TFrmNotas::buildWindow()
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(375, 466);
    setFont(QFont(QStringLiteral("Arial"), 8));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 0);
    root->setSpacing(3);

    auto *header = new QHBoxLayout;
    auto *titulo = new QLabel(QStringLiteral("Notas"), this);
    titulo->setObjectName(QStringLiteral("LblNotas"));
    QFont big = titulo->font();
    big.setPointSize(12);
    big.setBold(true);
    titulo->setFont(big);
    header->addWidget(titulo);
    header->addStretch(1);
    root->addLayout(header);

    auto *bar = new QHBoxLayout;
    DBNvgNotas = new controls::TKNavegador(this);
    DBNvgNotas->setObjectName(QStringLiteral("DBNvgNotas"));
    DBNvgNotas->setDataSource(DtsGnNotas);
    // antesDeBorrar asks the question itself; with the navigator's own the user would be asked
    // twice.
    DBNvgNotas->ConfirmDelete = false;
    DBNvgNotas->setVisibleButtons({controls::nbFirst, controls::nbPrior, controls::nbNext, controls::nbLast,
                                   controls::nbInsert, controls::nbDelete, controls::nbEdit, controls::nbPost,
                                   controls::nbCancel});
    SpdBttnGrilla = new ui::SpeedButton(this);
    SpdBttnGrilla->setObjectName(QStringLiteral("SpdBttnGrilla"));
    SpdBttnGrilla->setText(QStringLiteral("▦"));
    SpdBttnGrilla->setFixedSize(25, 25);
    SpdBttnGrilla->OnClick = ui::guarded([this] {
        const bool grid = !DBGrid1->isVisible();
        DBGrid1->setVisible(grid);
        PageControl1->setVisible(!grid);
    });
    SpeedButton1 = new ui::SpeedButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("🖶"));
    SpeedButton1->setFixedSize(25, 25);
    SpeedButton1->OnClick = ui::guarded([this] { imprimir(); });
    bar->addWidget(DBNvgNotas);
    bar->addWidget(SpdBttnGrilla);
    bar->addWidget(SpeedButton1);
    bar->addStretch(1);
    root->addLayout(bar);

    auto *tema = new QHBoxLayout;
    tema->addWidget(label(QStringLiteral("Tema"), this));
    DBEdtTema = new ui::DBEdit(this);
    DBEdtTema->setObjectName(QStringLiteral("DBEdtTema"));
    DBEdtTema->setDataSource(DtsGnNotas);
    DBEdtTema->setDataField(QStringLiteral("TEM_NOTA"));
    tema->addWidget(DBEdtTema, 1);
    root->addLayout(tema);

    DBGrid1 = new controls::TPravelDBgrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DtsGnNotas);
    root->addWidget(DBGrid1, 1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(buildNotesPage(), QStringLiteral("Notas"));
    PageControl1->addTab(buildTextPage(), QStringLiteral("Texto"));
    PageControl1->addTab(buildFilesPage(), QStringLiteral("Archivos"));
    const QColor tab = ui::toQColor(15391691);
    PageControl1->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { background: %1; padding: 4px 6px 2px 6px; } QTabBar::tab:selected { font-weight: bold; }")
            .arg(tab.name()));
    PageControl1->setCurrentIndex(0);
    root->addWidget(PageControl1, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    const int widths[3] = {80, 170, 90};
    for (int i = 0; i < 3; ++i) {
        StatusPanel[i] = new QLabel(StatusBar1);
        StatusPanel[i]->setFixedWidth(widths[i]);
        StatusBar1->addWidget(StatusPanel[i]);
    }
    StatusPanel[1]->setText(QStringLiteral("Zubrit S.A."));
    root->addWidget(StatusBar1);
}

QWidget *TFrmNotas::buildNotesPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabNotas"));
    auto *grid = new QGridLayout(page);
    DBRdGrpTipo = new ui::DBRadioGroup(page);
    DBRdGrpTipo->setObjectName(QStringLiteral("DBRdGrpTipo"));
    DBRdGrpTipo->setTitle(QStringLiteral("  Tipo  "));
    // Items and values pair by position: Genérica stores "G", Usuario "U". "G" is the value that
    // makes a note show to other users in the list queries.
    DBRdGrpTipo->setItems({QStringLiteral("Genérica"), QStringLiteral("Usuario")});
    DBRdGrpTipo->setValues({QStringLiteral("G"), QStringLiteral("U")});
    DBRdGrpTipo->setDataSource(DtsGnNotas);
    DBRdGrpTipo->setDataField(QStringLiteral("TIP_ALER"));
    grid->addWidget(DBRdGrpTipo, 0, 0, 2, 1);
    grid->addWidget(label(QStringLiteral("Usuario Alterno"), page), 0, 1);
    DBCmbUsuarioAlterno = new controls::TDBCmbCodigoBox(page);
    DBCmbUsuarioAlterno->setObjectName(QStringLiteral("DBCmbUsuarioAlterno"));
    DBCmbUsuarioAlterno->setStyle(controls::csDropDownList);
    DBCmbUsuarioAlterno->setDataSource(DtsGnNotas);
    DBCmbUsuarioAlterno->setDataField(QStringLiteral("USU_ALTE"));
    DBCmbUsuarioAlterno->view()->setMinimumWidth(350);
    grid->addWidget(DBCmbUsuarioAlterno, 1, 1);

    auto *lineas = new QGroupBox(QStringLiteral(" Notas "), page);
    lineas->setObjectName(QStringLiteral("GrpBxNotas"));
    auto *lineasLayout = new QGridLayout(lineas);
    // i runs from 0 but captions and columns from 1: i = 0 gives "1:" and DES_NOT1, i = 4 gives
    // "5:" and DES_NOT5.
    for (int i = 0; i < 5; ++i) {
        lineasLayout->addWidget(label(QStringLiteral("%1:").arg(i + 1), lineas), i, 0);
        DBEdtNota[i] = new ui::DBEdit(lineas);
        DBEdtNota[i]->setObjectName(QStringLiteral("DBEdtNota%1").arg(i + 1));
        DBEdtNota[i]->setDataSource(DtsGnNotas);
        DBEdtNota[i]->setDataField(QStringLiteral("DES_NOT%1").arg(i + 1));
        lineasLayout->addWidget(DBEdtNota[i], i, 1);
    }
    grid->addWidget(lineas, 2, 0, 1, 2);

    auto *alerta = new QGroupBox(page);
    alerta->setObjectName(QStringLiteral("GrpBxAlerta"));
    auto *alertaLayout = new QGridLayout(alerta);
    // Takes the member pointer by reference, so the call itself fills DBChckBxAlertas and its
    // neighbours.
    auto check = [&](ui::DBCheckBox *&box, const char *name, const QString &caption, const char *fieldName) {
        box = new ui::DBCheckBox(alerta);
        box->setObjectName(QString::fromLatin1(name));
        box->setText(caption);
        box->setDataSource(DtsGnNotas);
        box->setDataField(QString::fromLatin1(fieldName));
    };
    check(DBChckBxAlertas, "DBChckBxAlertas", QStringLiteral("Alertas"), "ALE_NOTA");
    check(DBChckBxCorreo, "DBChckBxCorreo", QStringLiteral("Correo"), "COR_ALER");
    check(DBChckBxCumplida, "DBChckBxCumplida", QStringLiteral("Cumplida"), "CUM_ALER");
    check(DBChckBxMostrar, "DBChckBxMostrar", QStringLiteral("Mostrar "), "MOS_NOTA");
    alertaLayout->addWidget(DBChckBxAlertas, 0, 0);
    alertaLayout->addWidget(DBChckBxCumplida, 0, 1);
    alertaLayout->addWidget(DBChckBxCorreo, 1, 0);
    alertaLayout->addWidget(DBChckBxMostrar, 1, 1);
    alertaLayout->addWidget(label(QStringLiteral("Fecha"), alerta), 2, 0);
    auto *fecha = new QHBoxLayout;
    DBEdtFecha = new ui::DBEdit(alerta);
    DBEdtFecha->setObjectName(QStringLiteral("DBEdtFecha"));
    DBEdtFecha->setDataSource(DtsGnNotas);
    DBEdtFecha->setDataField(QStringLiteral("FEC_ALER"));
    KsFecha1 = new controls::TKsFecha(alerta);
    KsFecha1->setObjectName(QStringLiteral("KsFecha1"));
    KsFecha1->setDataSource(DtsGnNotas);
    KsFecha1->setDatField(QStringLiteral("FEC_ALER"));
    fecha->addWidget(DBEdtFecha, 1);
    fecha->addWidget(KsFecha1);
    alertaLayout->addLayout(fecha, 2, 1);
    alertaLayout->addWidget(label(QStringLiteral("Prioridad"), alerta), 3, 0);
    DBCmbPrioridad = new controls::TDBCmbCodigoBox(alerta);
    DBCmbPrioridad->setObjectName(QStringLiteral("DBCmbPrioridad"));
    DBCmbPrioridad->setStyle(controls::csDropDownList);
    // Codes pair by position with the items added in the loop: "0" is Alta in red, "1" Media in
    // orange, "2" Baja in green.
    DBCmbPrioridad->setCodigos({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    const char *iconos[3] = {"PRIORIDAD0", "PRIORIDAD1", "PRIORIDAD2"};
    const QColor colores[3] = {Qt::red, QColor(230, 160, 0), QColor(0, 140, 0)};
    for (int i = 0; i < 3; ++i) {
        QPixmap dot(12, 12);
        dot.fill(colores[i]);
        DBCmbPrioridad->addItem(QIcon(dot), kPrioridades[i]);
        Q_UNUSED(iconos)
    }
    DBCmbPrioridad->setDataSource(DtsGnNotas);
    DBCmbPrioridad->setDataField(QStringLiteral("PRI_ALER"));
    alertaLayout->addWidget(DBCmbPrioridad, 3, 1);
    grid->addWidget(alerta, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);

    // stateChanged also fires when the box changes because another note was read; clicked, below,
    // fires just for the user. Enabling must follow both, writing must not.
    connect(DBChckBxAlertas, &QCheckBox::stateChanged, this, [this] { controlesDeAlerta(); });
    // Written at once, so that the alert rule fills the other alert fields while the user looks.
    connect(DBChckBxAlertas, &QCheckBox::clicked, this, ui::guarded([this] { DBChckBxAlertas->link.UpdateRecord(); }));
    // The box has not changed yet, so the first state is set by hand.
    controlesDeAlerta();
    return page;
}

QWidget *TFrmNotas::buildTextPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabTexto"));
    auto *layout = new QVBoxLayout(page);
    // The long text, apart from the five short lines of the first page; EnviarCorreo puts both
    // into the mail.
    DBMemoTexto = new ui::DBMemo(page);
    DBMemoTexto->setObjectName(QStringLiteral("DBMemoTexto"));
    DBMemoTexto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemoTexto->setDataSource(DtsGnNotas);
    DBMemoTexto->setDataField(QStringLiteral("LIT_NOTA"));
    layout->addWidget(DBMemoTexto);
    return page;
}

QWidget *TFrmNotas::buildFilesPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabArchivos"));
    auto *layout = new QVBoxLayout(page);
    DBGrdArchivos = new controls::TPravelDBgrid(page);
    DBGrdArchivos->setObjectName(QStringLiteral("DBGrdArchivos"));
    DBGrdArchivos->setDataSource(DtsGnNfile);
    connect(DBGrdArchivos, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { AbrirArchivo(); }));
    layout->addWidget(DBGrdArchivos, 1);
    auto *bar = new QHBoxLayout;
    DBNvgArchivos = new controls::TKNavegador(page);
    DBNvgArchivos->setObjectName(QStringLiteral("DBNvgArchivos"));
    DBNvgArchivos->setDataSource(DtsGnNfile);
    DBNvgArchivos->setVisibleButtons({controls::nbInsert, controls::nbDelete, controls::nbEdit, controls::nbPost,
                                      controls::nbCancel});
    auto *elegir = new QPushButton(QStringLiteral("..."), page);
    elegir->setObjectName(QStringLiteral("BtnElegirArchivo"));
    elegir->setFixedWidth(28);
    connect(elegir, &QPushButton::clicked, this, ui::guarded([this] { ElegirArchivo(); }));
    auto *abrir = new QPushButton(QStringLiteral("&Abrir"), page);
    abrir->setObjectName(QStringLiteral("BtnAbrir"));
    connect(abrir, &QPushButton::clicked, this, ui::guarded([this] { AbrirArchivo(); }));
    BtnAbrir = abrir;
    bar->addWidget(DBNvgArchivos);
    bar->addWidget(elegir);
    bar->addStretch(1);
    bar->addWidget(abrir);
    layout->addLayout(bar);
    return page;
}

void TFrmNotas::controlesDeAlerta()
{
    // Read from the check box and not from the field, so the controls react at the click, before
    // anything is posted.
    const bool on = DBChckBxAlertas->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{DBChckBxCumplida, DBEdtFecha, KsFecha1, DBChckBxCorreo,
                                                             DBCmbPrioridad, DBChckBxMostrar})
        control->setEnabled(on);
    QPalette palette = DBEdtFecha->palette();
    palette.setColor(QPalette::Base, ui::toQColor(on ? ui::clWindow : ui::clBtnFace));
    DBEdtFecha->setPalette(palette);
}

// Runs on each showing, after attach: puts the window back to the pages, reads the users and
// clears gBoModificado, so that the answer of PVerNota covers this showing alone.
void TFrmNotas::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui::runGuarded([this] {
        DBGrid1->hide();
        PageControl1->show();
        prepare(*QryGnUsuar, kUsuarios, {});
        QryGnUsuar->Open();
        QStringList codes, names;
        // Both lists are filled in the same loop, so name n and code n are the same user; the box
        // shows names and stores codes in USU_ALTE.
        for (QryGnUsuar->First(); !QryGnUsuar->Eof(); QryGnUsuar->Next()) {
            codes << text(*QryGnUsuar, "COD_USUA");
            names << text(*QryGnUsuar, "NOM_USUA") + QStringLiteral("  ") + text(*QryGnUsuar, "COD_USUA");
        }
        DBCmbUsuarioAlterno->clear();
        DBCmbUsuarioAlterno->addItems(names);
        DBCmbUsuarioAlterno->setCodigos(codes);
        gBoModificado = false;
    });
}

// --- public operations

void TFrmNotas::attach(data::SDCOMConnection *connection, const QString &user, const QString &form,
                       const QString &field, const QString &topic, const QString &title)
{
    // The four calls below begin with this: opening a data set and serverTime need the connection,
    // and OnNewRecord takes user, form, field and topic from these members.
    for (data::SClientDataSet *ds : {QryGnNotas, QryExiste, QryTemporal, QryGnUsuar, QryGnConot, QryGnNfile})
        ds->setRemoteServer(connection);
    fUsuario = user;
    fNombreForma = form;
    fNombreCampo = field;
    fTemaCampo = topic;
    fTituloForma = title;
}

int TFrmNotas::runWindow()
{
    StatusPanel[0]->setText(fUsuario);
    StatusPanel[2]->setText(rtl::DateTimeToStr(rtl::DateTime::now()));
    // Blocks until the dialog is closed. QryGnNotas is closed after it and not by the window, so
    // the data stays open while the user works and the next call starts from a closed data set.
    const int result = ui::Dialogs::instance().runModal(*this);
    QryGnNotas->Close();
    return result;
}

void TFrmNotas::PGenerarNotas(QObject *, data::SDCOMConnection *pDCServidor, const QString &pCodigoUsuario,
                              const QString &pNombreForma, const QString &pTituloForma, const QString &pNombreCampo,
                              const QString &pTituloCampo, const QString &pTemaCampo)
{
    attach(pDCServidor, pCodigoUsuario, pNombreForma, pNombreCampo, pTemaCampo, pTituloForma);
    // For example "Empleados" alone, or "Empleados-Cargo-123" with the field's title and the
    // topic.
    setWindowTitle(pNombreCampo.isEmpty() ? pTituloForma
                                          : pTituloForma + u'-' + pTituloCampo + u'-' + pTemaCampo);
    const bool conCampo = !pNombreCampo.trimmed().isEmpty();
    QList<std::pair<const char *, rtl::Variant>> values{{"PST_FOR_NOTA", pNombreForma.toUpper()},
                                                        {"PST_USU_NOTA", pCodigoUsuario.toUpper()},
                                                        {"PST_TIP_ALER", QStringLiteral("G")}};
    if (conCampo) {
        values.append({"PST_CAM_NOTA", pNombreCampo.toUpper()});
        values.append({"PST_CON_CAMP", pTemaCampo.toUpper()});
    }
    prepare(*QryGnNotas, conCampo ? kListaConCampo : kListaSinCampo, values);
    QryGnNotas->Open();
    runWindow();
}

void TFrmNotas::PGenerarNotaUnica(QObject *, data::SDCOMConnection *pDCServidor, const QString &pCodigoUsuario,
                                  const QString &pNombreForma, const QString &, const QString &pNombreCampo,
                                  const QString &pTituloCampo, const QString &pTemaCampo, int pRmtNota)
{
    attach(pDCServidor, pCodigoUsuario, pNombreForma, pNombreCampo, pTemaCampo, pNombreForma);
    setWindowTitle(pNombreCampo.isEmpty() ? pNombreForma
                                          : pNombreForma + u'-' + pTituloCampo + u'-' + pTemaCampo);
    // With a number that does not exist, or a note of another user, the window opens without a
    // note.
    prepare(*QryGnNotas, kUnaNota,
            {{"P_FOR_NOTA", pNombreForma.toUpper()}, {"P_USU_NOTA", pCodigoUsuario.toUpper()}, {"P_RMT_NOTA", pRmtNota}});
    QryGnNotas->Open();
    // One note needs no movement buttons, and without nbInsert no second one can be started from
    // the navigator.
    DBNvgNotas->setVisibleButtons({controls::nbDelete, controls::nbEdit, controls::nbPost, controls::nbCancel});
    runWindow();
}

bool TFrmNotas::PExistenNotas(QObject *, data::SDCOMConnection *pDCServidor, const QString &pCodigoUsuario,
                              const QString &pNombreForma, const QString &pNombreCampo, const QString &pTemaCampo,
                              const QString &pAliasName)
{
    // Passes fTituloForma back to attach, which would otherwise lose the title set by an earlier
    // call. No window is shown here.
    attach(pDCServidor, pCodigoUsuario, pNombreForma, pNombreCampo, pTemaCampo, fTituloForma);
    fAliasName = pAliasName;
    const bool conCampo = !pNombreCampo.trimmed().isEmpty();
    QList<std::pair<const char *, rtl::Variant>> values{{"P_FOR_NOTA", pNombreForma.toUpper()},
                                                        {"P_USU_NOTA", pCodigoUsuario.toUpper()}};
    if (conCampo) {
        values.append({"P_CAM_NOTA", pNombreCampo.toUpper()});
        values.append({"P_CON_CAMP", pTemaCampo.toUpper()});
    }
    prepare(*QryExiste, conCampo ? kExisteConCampo : kExisteSinCampo, values);
    QryExiste->Open();
    const bool existe = field(*QryExiste, "EXISTE").Value().toInt() > 0;
    QryExiste->Close();
    QryGnNotas->Close();
    return existe;
}

QString TFrmNotas::PVerNota(QObject *, data::SDCOMConnection *pDCServidor, const QString &pCodUsua,
                            const QString &pStForNota, int pInRmtNota)
{
    // With field and topic empty, a note added from this window belongs to the whole form.
    attach(pDCServidor, pCodUsua, pStForNota, QString(), QString(), QStringLiteral("Nota"));
    setWindowTitle(QStringLiteral("Nota"));
    // Compared with the upper-cased column: a form name as written would never match.
    prepare(*QryGnNotas, kVerNota, {{"FOR_NOTA", pStForNota.toUpper()}, {"RMT_NOTA", pInRmtNota}});
    QryGnNotas->Open();
    runWindow();
    // gBoModificado was cleared when the window was shown and is set by AfterPost and AfterDelete;
    // TFrmAlertasVencidas reads its list again on "S".
    return gBoModificado ? QStringLiteral("S") : QStringLiteral("N");
}

// --- rules

void TFrmNotas::antesDeGrabar(db::DataSet &ds)
{
    // Throwing from BeforePost stops the post and leaves the row in edit, so the user can correct
    // it. The checks come before the numbering, so a refused note has not taken a number.
    if (text(ds, "ALE_NOTA") == QLatin1String("S")) {
        if (isNull(ds, "FEC_ALER"))
            throw rtl::Exception(QStringLiteral("No Existe Fecha de Control Para Cumplimiento de Alerta!!"));
        if (isNull(ds, "PRI_ALER")) throw rtl::Exception(QStringLiteral("No Existe Prioridad de Alerta!!"));
    }
    if (isNull(ds, "TEM_NOTA")) throw rtl::Exception(QStringLiteral("No Existe Tema/Objeto de NOTA/ALERTA!!!"));
    // A note keeps the number it has; a new one gets the highest of its form plus one: 7 gives 8,
    // and a form without notes starts at 1.
    if (isNull(ds, "RMT_NOTA")) {
        prepare(*QryTemporal, kMaximo, {{"P_FOR_NOTA", field(ds, "FOR_NOTA").Value()}});
        QryTemporal->Open();
        const rtl::Variant maximo = field(*QryTemporal, "RMT_NOTA").Value();
        QryTemporal->Close();
        field(ds, "RMT_NOTA").setAsInteger(maximo.isNull() ? 1 : maximo.toInt() + 1);
    }
    FRMT_NOTA = int(field(ds, "RMT_NOTA").Value().toInt());
}

void TFrmNotas::antesDeBorrar()
{
    ui::Dialogs &dialogs = ui::Dialogs::instance();
    const unsigned flags = ui::MB_YESNO | ui::MB_ICONQUESTION;
    // EAbort cancels the delete: thrown from BeforeDelete, it leaves the note and its files
    // untouched.
    if (dialogs.MessageBox(QStringLiteral("Desea Eliminar el Registro?"), windowTitle(), flags) != ui::IDYES)
        throw rtl::EAbort();
    // The second question is asked just for a note that has files.
    if (!QryGnNfile->Active() || QryGnNfile->IsEmpty()) return;
    if (dialogs.MessageBox(QStringLiteral("La nota seleccionada contiene archivos asociados que serán eliminados.\r\nDesea continuar?"),
                           windowTitle(), flags) != ui::IDYES)
        throw rtl::EAbort();
    // Both questions are answered before the first file goes. The deletes stay in memory, since
    // QryGnNfile does not apply by itself, and AfterDelete sends them.
    while (!QryGnNfile->IsEmpty()) {
        QryGnNfile->Last();
        QryGnNfile->Delete();
    }
}

void TFrmNotas::seguirNota()
{
    if (!QryGnNotas->Active()) return;
    // A new note has no number yet, and FRMT_NOTA then keeps the previous one until antesDeGrabar
    // sets it; refuseWhileNoteEdits keeps employee rows out in the meantime.
    if (!isNull(*QryGnNotas, "RMT_NOTA")) FRMT_NOTA = int(field(*QryGnNotas, "RMT_NOTA").Value().toInt());
    abrirEmpleados();
    abrirArchivos();
}

// For a note without a number the parameter is null, and = with null matches nothing in SQL: the
// list opens empty.
void TFrmNotas::abrirEmpleados()
{
    prepare(*QryGnConot, kEmpleados, {{"FOR_NOTA", text(*QryGnNotas, "FOR_NOTA").toUpper()},
                                      {"RMT_NOTA", field(*QryGnNotas, "RMT_NOTA").Value()}});
    QryGnConot->Open();
}

void TFrmNotas::abrirArchivos()
{
    // The text is built again each time but comes out equal, so prepare keeps the parsed
    // parameters. The query trims and upper-cases the column to meet the value, which is treated
    // the same way here.
    prepare(*QryGnNfile, kArchivos.trimmed().toUpper(),
            {{"PST_FOR_NOTA", text(*QryGnNotas, "FOR_NOTA").toUpper()}, {"PIN_RMT_NOTA", field(*QryGnNotas, "RMT_NOTA").Value()}});
    QryGnNfile->Open();
}

// Looks a person up and returns company code and "surname name", or nothing. With activo set, rows
// whose ind_acti is not "A" are passed over; the loop ends at the first one that fits.
std::optional<std::pair<int, QString>> TFrmNotas::empleado(const rtl::Variant &code, bool activo)
{
    prepare(*QryTemporal, kEmpleado, {{"P_COD_EMPL", code}});
    QryTemporal->Open();
    std::optional<std::pair<int, QString>> found;
    for (QryTemporal->First(); !QryTemporal->Eof() && !found; QryTemporal->Next()) {
        if (activo && text(*QryTemporal, "ind_acti") != QLatin1String("A")) continue;
        found = std::pair{int(field(*QryTemporal, "cod_empr").Value().toInt()),
                          text(*QryTemporal, "ape_empl") + u' ' + text(*QryTemporal, "nom_empl")};
    }
    QryTemporal->Close();
    return found;
}

// --- files

void TFrmNotas::AbrirArchivo()
{
    if (!QryGnNfile->Active() || isNull(*QryGnNfile, "RUT_FILE")) return;
    try {
        const QString path = text(*QryGnNfile, "RUT_FILE");
        if (!ui::Desktop::instance().openUrl(QUrl::fromLocalFile(path)))
            throw rtl::Exception(QStringLiteral("No se pudo abrir \"%1\"").arg(path));
    } catch (const rtl::Exception &e) {
        ui::Dialogs::instance().MessageBox(QStringLiteral("Error al Abrir el Archivo: ") + e.message(), kTituloErrores,
                                           ui::MB_OK | ui::MB_ICONERROR);
    }
}

void TFrmNotas::ElegirArchivo()
{
    if (!QryGnNfile->Active()) return;
    try {
        ui::FileRequest request;
        request.caption = QStringLiteral("Archivo a Adicionar");
        request.fileName = text(*QryGnNfile, "RUT_FILE");
        // Cancelling returns before Edit, so the row is not left in edit state for nothing.
        if (!ui::Dialogs::instance().openFile(request)) return;
        if (!editing(*QryGnNfile)) QryGnNfile->Edit();
        // The path goes into the row but is not posted: the user does that with the navigator, and
        // AfterPost sends it.
        field(*QryGnNfile, "RUT_FILE").setAsString(request.fileName.trimmed());
    } catch (const rtl::Exception &e) {
        ui::Dialogs::instance().MessageBox(QStringLiteral("Error al Eliminar la Descripción del Archivo: ") + e.message(),
                                           kTituloErrores, ui::MB_OK | ui::MB_ICONERROR);
    }
}

// --- mail

void TFrmNotas::EnviarCorreo()
{
    // Mails the current note from the user to the alternate user. It runs from AfterPost, when the
    // note is already applied, so an rtl::Exception ends in a message and does not undo the note.
    ui::Dialogs &dialogs = ui::Dialogs::instance();
    const CorreoSettings settings = CorreoSettings::read();
    QString servidorTexto;
    try {
        prepare(*QryTemporal, kRemitente, {{"P_COD_USUA", fUsuario}});
        QryTemporal->Open();
        const QString nombre = text(*QryTemporal, "NOM_USUA");
        const QString buzon = text(*QryTemporal, "USU_MBOX");
        QString clave = text(*QryTemporal, "PAS_MBOX");
        QryTemporal->Close();
        // With neither mailbox nor password the user is taken as not set up for mail, and the note
        // is saved without sending one; having either is enough to go on.
        if (buzon.isEmpty() && clave.isEmpty()) return;

        MailMessage message;
        message.fromAddress = buzon;
        message.fromName = nombre;
        message.subject = text(*QryGnNotas, "TEM_NOTA");
        NoteContent content;
        if (!isNull(*QryGnNotas, "FEC_ALER")) content.fecha = field(*QryGnNotas, "FEC_ALER").AsString();
        // An empty or unknown code gives index -1 and the mail goes without a priority; "1" gives
        // index 1, Media.
        const int prioridad = QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}.indexOf(
            text(*QryGnNotas, "PRI_ALER"));
        if (prioridad >= 0) content.prioridad = kPrioridades[prioridad];
        for (int i = 0; i < 5; ++i) {
            db::Field &linea = *QryGnNotas->FieldByName(QStringLiteral("DES_NOT%1").arg(i + 1));
            if (!linea.IsNull()) content.lineas[i] = linea.AsString();
        }
        // Kept apart from the text, so NoteBody can tell a note without a memo from one with an
        // empty memo.
        content.hasTexto = !isNull(*QryGnNotas, "LIT_NOTA");
        content.texto = field(*QryGnNotas, "LIT_NOTA").AsString();
        QList<NoteFile> files;
        // The same files are named in the body and attached. The loop moves QryGnNfile, which is
        // left at its end.
        if (QryGnNfile->Active())
            for (QryGnNfile->First(); !QryGnNfile->Eof(); QryGnNfile->Next()) {
                files.append({text(*QryGnNfile, "RUT_FILE"), text(*QryGnNfile, "DES_FILE")});
                message.attachments.append(text(*QryGnNfile, "RUT_FILE"));
            }
        message.body = NoteBody(content, files);
        prepare(*QryTemporal, kDestinatario, {{"P_COD_USUA", text(*QryGnNotas, "USU_ALTE")}});
        QryTemporal->Open();
        if (!QryTemporal->IsEmpty()) message.toAddress = QryTemporal->Fields()[0]->AsString().trimmed();
        QryTemporal->Close();

        // Failures of sending are reported here with their own texts. Catch clauses are tried in
        // order, so the connection case has to stay above the general one.
        try {
            SendMail(settings, buzon, clave, message);
        } catch (const ESmtpConnectError &e) {
            dialogs.ShowMessage(QStringLiteral("Imposible conectar con el servidor \"") + settings.servidor +
                                QStringLiteral("\"\r") + e.message());
        } catch (const ESmtpError &e) {
            dialogs.MessageBox(QStringLiteral("Error enviando correo electrónico. \r\nESmtpError: ") + e.message(),
                               windowTitle(), ui::MB_OK | ui::MB_ICONERROR);
        }
        clave.fill(u'\0');
    } catch (const rtl::Exception &e) {
        // The error may have come while the query was open, so it is closed here too before the
        // message waits for the user.
        QryTemporal->Close();
        dialogs.ShowMessage(e.message());
    }
}

// --- printing

void TFrmNotas::imprimir()
{
    // Printing is optional: without the library or its entry point nothing happens and no message
    // is shown.
    rtl::DynamicLibrary library(NombreNotePrint);
    if (!library.Load()) return;
    using PImprimirNota = void (*)(intptr_t, data::SDCOMConnection *, const char16_t *, const char16_t *,
                                   const char16_t *, const char16_t *, const char16_t *, const char16_t *);
    // The compiler cannot check this cast, so the type must match the library's function argument
    // by argument.
    auto print = library.Resolve<PImprimirNota>("PImprimirNota");
    if (!print) return;
    // The query now in use tells the library which notes the window is showing; the rows
    // themselves are not passed.
    const QString sql = QryGnNotas->CommandText();
    print(intptr_t(window()->winId()), QryGnNotas->RemoteServer(), rtl::Utf16(fUsuario), rtl::Utf16(fNombreForma),
          rtl::Utf16(fNombreCampo), rtl::Utf16(fTemaCampo), rtl::Utf16(fAliasName), rtl::Utf16(sql));
}

} // namespace notes
