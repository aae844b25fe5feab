/*
 * Gives client windows remote calls, translation, a component registry and a list of datasets for
 * export. InicLanguage reads the user's language and the service address through the caller's
 * dataset, fetches a document and loads it into the shared language definition and those below the
 * window. Traducir later applies the definitions to a window or data module but loads nothing
 * itself, so InicLanguage has to come first.
 */
#include "FrmCliAncestro.h"

#include "data/SDCOMConnection.h"
#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "dialogs/FrmDependInfo.h"
#include "language/KLngDefi.h"
#include "language/ULMETClientObject.h"
#include "rtl/Exception.h"

#include <QApplication>
#include <QDebug>
#include <QFont>

namespace framework {

namespace {

const QString kLngDefiPravel = QStringLiteral("KLngDefiPravel");

// Opens the statement on the dataset with one text parameter; the caller reads the rows.
void openWith(db::ClientDataSet &cds, const QString &sql, const QString &param, const QString &value)
{
    // Closing first lets one dataset serve several statements in turn. Clearing the parameters
    // drops those of the previous statement, so the new one is bound alone.
    cds.Close();
    cds.setCommandText(sql);
    cds.Params().Clear();
    cds.Params().CreateParam(db::ftString, param).setAsString(value);
    cds.Open();
}

// The user's language code; empty when none is set. The code is kept as text, so that both
// numeric codes and codes such as "ES" reach the service as the user table holds them.
QString languageOf(db::ClientDataSet &cds, const QString &codUsua)
{
    // The column is upper-cased by the statement and the value here, so " admin " finds a user
    // stored as "Admin".
    openWith(cds, QStringLiteral("SELECT COD_LANG\r\nFROM GN_USUAR\r\nWHERE UPPER(COD_USUA) = :PST_COD_USUA"),
             QStringLiteral("PST_COD_USUA"), codUsua.trimmed().toUpper());
    // The field has to be read before Close. A user without a row gives an empty code, for which
    // translates() answers false.
    const QString code = cds.IsEmpty() ? QString() : cds.FieldByName(QStringLiteral("COD_LANG"))->AsString().trimmed();
    cds.Close();
    return code;
}

// A code of 0 or less means the user works in the windows' own language.
bool translates(const QString &codLang)
{
    bool numeric = false;
    // The conversion clears the flag for text that is no number: "ES" gives false and 0 and so
    // translates, "3" translates too, while "0", "-1" and an empty code do not.
    const qint64 number = codLang.toLongLong(&numeric);
    return !codLang.isEmpty() && (!numeric || number > 0);
}

QString serviceAddress(db::ClientDataSet &cds)
{
    openWith(cds, QStringLiteral("SELECT WES_URLU\r\nFROM GN_WEBSE\r\nWHERE UPPER(TIP_SERV) = :PST_TIP_SERV"),
             QStringLiteral("PST_TIP_SERV"), QStringLiteral("EML"));
    QString address;
    // Rows with a blank address are passed over; the first one with text ends the loop. When there
    // is none, the result stays empty and InicLanguage stops there.
    for (cds.First(); !cds.Eof() && address.isEmpty(); cds.Next())
        address = cds.FieldByName(QStringLiteral("WES_URLU"))->AsString().trimmed();
    cds.Close();
    return address;
}

} // namespace

TFrmCliAncestro::TFrmCliAncestro(QWidget *parent)
    : QWidget(parent), fListComponents(std::make_unique<TKListComponents>())
{
    setObjectName(QStringLiteral("FrmCliAncestro"));
    setWindowTitle(QStringLiteral("FrmCliAncestro"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
}

TFrmCliAncestro::~TFrmCliAncestro() = default;

int TFrmCliAncestro::ExecRemoteFunctionTS(data::SDCOMConnection &connection, const QString &functionName,
                                          QString &error, rtl::Variant &dataOut, const rtl::Variant &dataIn)
{
    // The connection is captured by reference, so this callable must not outlive the call below.
    const GenericMethod generic = [&connection](rtl::VariantList &args) {
        return connection.AppServer().Call(QStringLiteral("Generic"), args);
    };
    // The qualifier reaches the free function; without it the lookup would stop at the member of
    // the same name.
    return framework::ExecRemoteFunctionTS(generic, functionName, error, dataOut, dataIn);
}

int TFrmCliAncestro::ExecRemoteFunction(data::SDCOMConnection &connection, const QString &functionName,
                                        QString &error, rtl::Variant &dataOut, const rtl::Variant &dataIn)
{
    // Qt stacks override cursors, so each one set needs its restore. The pair relies on
    // ExecRemoteFunctionTS reporting failures through its result instead of raising.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = ExecRemoteFunctionTS(connection, functionName, error, dataOut, dataIn);
    QApplication::restoreOverrideCursor();
    return result;
}

void TFrmCliAncestro::ExportarConDetalle_Agregar(db::ClientDataSet *dataSet, const QString &titulo,
                                                 TKBeforeExportEvent onBeforeExport)
{
    if (!fExportList) fExportList = std::make_unique<TKDatasetToExportList>();
    fExportList->Add(dataSet, titulo, std::move(onBeforeExport));
}

void TFrmCliAncestro::ExportarConDetalle_Eliminar(db::ClientDataSet *dataSet)
{
    if (fExportList) fExportList->Remove(dataSet);
}

language::TKLngDefi *TFrmCliAncestro::addLanguageDefinition()
{
    if (language::TKLngDefi *existing = KLngDefiPravel()) return existing;
    auto *definition = new language::TKLngDefi;
    // KLngDefiPravel() looks the definition up by this name, which is how a second call finds the
    // first definition instead of adding another.
    definition->setObjectName(kLngDefiPravel);
    fListComponents->Add(definition);
    return definition;
}

language::TKLngDefi *TFrmCliAncestro::KLngDefiPravel() const
{
    return qobject_cast<language::TKLngDefi *>(fListComponents->ItemByName(kLngDefiPravel));
}

void TFrmCliAncestro::InicLanguage(db::ClientDataSet &cds, const QString &codUsua, const QString &codProg)
{
    const QString codLang = languageOf(cds, codUsua);
    const QString address = serviceAddress(cds);
    // Both statements have run and left the dataset closed by now. The service is contacted only
    // for a user who needs a translation and when an address is known.
    if (!translates(codLang) || address.isEmpty()) return;
    language::TULMETClientObject service(address);
    rtl::Variant answer;
    QString error;
    if (service.TranslationDocument(rtl::VarArrayOf({codLang, codProg}), answer, error) != 0) {
        // The service is optional: the windows keep their own texts.
        qWarning().noquote() << "Translation service:" << error;
        return;
    }
    const QString document = rtl::VarToStr(ValOfVarArray(answer, 0));
    addLanguageDefinition()->setJsonText(document);
    // The shared definition got the document through the registry; findChildren searches
    // recursively for those below this window.
    for (language::TKLngDefi *own : findChildren<language::TKLngDefi *>()) own->setJsonText(document);
}

void TFrmCliAncestro::Traducir(QObject *windowOrDataModule)
{
    if (!windowOrDataModule) return;
    if (language::TKLngDefi *shared = KLngDefiPravel()) shared->Translate(windowOrDataModule);
    for (language::TKLngDefi *own : windowOrDataModule->findChildren<language::TKLngDefi *>())
        own->Translate(windowOrDataModule);
}

int TFrmCliAncestro::InputOptionSelect(const QString &title, const QStringList &options,
                                       const QString &groupCaption, int preselected)
{
    return framework::InputOptionSelect(this, title, options, groupCaption, preselected);
}

void TFrmCliAncestro::MnuParametrosDependInfoClick()
{
    dialogs::MostrarLibreriasVinculadas(this);
}

} // namespace framework
