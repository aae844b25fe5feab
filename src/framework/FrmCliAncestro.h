#pragma once
// The base window of every client window of the suite. It has no controls of its own; it
// offers the helpers its descendants call and owns the window's run-time component registry
// and the detail datasets offered to the spreadsheet export.
#include "ControlHelpers.h"
#include "InputOptionSelect.h"
#include "KDatasetToExportList.h"
#include "KListComponents.h"
#include "RemoteFunction.h"
#include "ValueHelpers.h"

#include <QWidget>
#include <memory>

namespace data {
class SDCOMConnection;
}
namespace db {
class ClientDataSet;
}
namespace language {
class TKLngDefi;
}

namespace framework {

class TFrmCliAncestro : public QWidget {
    Q_OBJECT
public:
    explicit TFrmCliAncestro(QWidget *parent = nullptr);
    ~TFrmCliAncestro() override;

    // --- remote functions through the server method "Generic"; they never raise.
    static int ExecRemoteFunctionTS(data::SDCOMConnection &connection, const QString &functionName,
                                    QString &error, rtl::Variant &dataOut, const rtl::Variant &dataIn);
    // The same with the wait cursor while the server works.
    int ExecRemoteFunction(data::SDCOMConnection &connection, const QString &functionName, QString &error,
                           rtl::Variant &dataOut, const rtl::Variant &dataIn);

    // --- the registry of run-time components (menu items, language definitions).
    TKListComponents &ListComponents() { return *fListComponents; }

    // --- detail datasets of the spreadsheet export; the list is created on first use.
    void ExportarConDetalle_Agregar(db::ClientDataSet *dataSet, const QString &titulo,
                                    TKBeforeExportEvent onBeforeExport = {});
    void ExportarConDetalle_Eliminar(db::ClientDataSet *dataSet);
    // Null until a detail dataset was added.
    TKDatasetToExportList *DatasetToExportList() const { return fExportList.get(); }

    // --- translation
    // Adds the shared language definition "KLngDefiPravel" to the registry once; answers it.
    language::TKLngDefi *addLanguageDefinition();
    // Null until it was created.
    language::TKLngDefi *KLngDefiPravel() const;
    // Loads the user's language definition for the program from the translation service,
    // running its two statements on `cds`. Failures of the statements reach the caller; the
    // service's are only logged and the windows keep their own texts.
    void InicLanguage(db::ClientDataSet &cds, const QString &codUsua, const QString &codProg);
    // Translates a window or a data module with "KLngDefiPravel", then with every language
    // definition the window or data module owns.
    void Traducir(QObject *windowOrDataModule);

    // --- the option dialog, centred on this window
    int InputOptionSelect(const QString &title, const QStringList &options, const QString &groupCaption = QString(),
                          int preselected = -1);

    // --- menu "Librerías Vinculadas"
    void MnuParametrosDependInfoClick();

private:
    std::unique_ptr<TKListComponents> fListComponents;
    std::unique_ptr<TKDatasetToExportList> fExportList;
};

} // namespace framework
