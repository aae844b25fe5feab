#pragma once
// The master form every maintenance window of the suite derives from.
// FrmFormaMaestro.cpp: layout, creation, company change, error display, colours, closing, keys.
// FrmFormaMaestroEditing.cpp: editing rules, cut/copy/paste, grid keys.
// FrmFormaMaestroFilters.cpp: host filter, saved-query menu, audit date filter.
// FrmFormaMaestroExport.cpp: exports, column sum, help and the About window.
// FrmFormaMaestroTools.cpp: mail, report manager, calculator, flags, the saved entries of the menus.
// The start-up (StartUp) and the group operations (GroupOperations) are collaborators it owns.
//
// A descendant builds its controls in its constructor (the record panel ScBFrm), sets the main
// dataset on dtsFrm and DBQbe1, and then calls FormCreate(), which runs the whole start-up.
#include "ErrorDisplay.h"
#include "FrmCliAncestro.h"
#include "GnUpdateStatement.h"
#include "RightsFlags.h"
#include "SuiteLibraries.h"
#include "SuiteLibrary.h"

#include "controls/KNavegador.h"
#include "rtl/SessionGlobals.h"
#include "rtl/Variant.h"
#include "ui/Color.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

namespace notes {
class TKNotas;
}

class QAbstractItemView;
class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QScrollArea;
class QToolButton;

namespace controls {
class TKsCmbCodigo;
class TPravelDBgrid;
}
namespace data {
class SClientDataSet;
class SDCOMConnection;
class TKDatasetLog;
class TKDatasetLogList;
}
namespace db {
class DataSet;
class DataSource;
class Field;
}
namespace qbe {
class TKSDBQbe;
}
namespace ui {
class SpeedButton;
}

namespace framework {

class GroupOperations;
class StartUp;
class TKDatasetToExportItem;

class TfrmFormaMaestro : public TFrmCliAncestro {
    Q_OBJECT
public:
    // Builds the layout and runs the creation step (GnNormaFormCreate).
    explicit TfrmFormaMaestro(QWidget *parent = nullptr);
    ~TfrmFormaMaestro() override;

    // The whole start-up; runs once. Connection, login, hand-off and rights failures raise.
    // Answers false when access was refused (the box was shown and the application told to
    // terminate); true when the window is ready.
    bool FormCreate();
    bool isStarted() const;

    // The dataset the window maintains (dtsFrm's); null for a plain master form.
    db::DataSet *MainDataSet() const;
    // The same when it is a server-bound client dataset.
    data::SClientDataSet *MainQuery() const;

    // The window's title for boxes and the error display (the application title when empty).
    QString TituloForma;
    QString boxTitle() const;

    // Rights of gStDerechos on navigators, menus, buttons and datasets; kept in gStPermisos.
    void applyRights();
    const Rights &rights() const;

    // Size limits from the host's frame.
    void CambiarTamano(int alto, int ancho);
    void CambiarAltura(int alto);

    // --- the session as start-up left it
    QString gStSvrVersion;
    QString gStSvrDate;
    bool gBoTraza = false;
    int gSmCantHilos = 1;
    QString gStMaquina;
    bool gBoCopyPaste = false;
    bool gBoActivarSound = false;
    UpdateFields Lista;
    struct BeforePostEntry {
        db::DataSet *dataSet = nullptr;
        std::function<void(db::DataSet &)> kept;
    };
    // Entries a descendant adds so that ACT_HORA is stamped before its own before-post handler.
    QList<BeforePostEntry> ListaBeforePost;
    QSet<controls::TNavigateBtn> BtnNavigator;
    bool isAuditor() const { return rtl::Session().gStTipoUsuario == QLatin1String("A"); }

    // Process-wide: the flag variables of the program, and the record clipboard.
    static QStringList &flagVariables();
    static rtl::VariantList &recordClipboard();

    // --- components (objectName = member name)
    QWidget *GridPanel1 = nullptr;
    QWidget *PnlMenu = nullptr;
    QWidget *PnlPravel = nullptr;
    QLabel *ImgPravel = nullptr;
    ui::SpeedButton *SpeedButton1 = nullptr; // "Forma / Tabla"
    ui::SpeedButton *SpeedButton2 = nullptr; // "Copiar Registro"
    ui::SpeedButton *SpeedButton4 = nullptr; // "Pegar Registro"
    // "Imprimir Reporte" and "Presentación Preliminar": hidden until a descendant prints.
    ui::SpeedButton *spbReporte = nullptr;
    ui::SpeedButton *spbPreview = nullptr;
    ui::SpeedButton *SpBAyuda = nullptr; // "Combinación con Word": drops the Word menu down
    ui::SpeedButton *SpdBttnCorreo = nullptr; // "Correo Electrónico"
    ui::SpeedButton *SpdBttnGraph = nullptr;  // "Cubo / Gráficas": a new chart of the rows
    ui::SpeedButton *SpdBttnReportes = nullptr; // "Reportes Dinámicos": drops the report menu down
    qbe::TKSDBQbe *DBQbe1 = nullptr;
    ui::SpeedButton *SpFiltroFecha = nullptr;
    notes::TKNotas *NotasPravel = nullptr;
    QToolButton *TBtnFiltro = nullptr;
    QMenu *PpFiltro = nullptr;
    QWidget *PnlFecFilt = nullptr;
    controls::TKNavegador *KNvgdrFrm = nullptr;
    controls::TKsCmbCodigo *cmbEmpresa = nullptr;
    controls::TPravelDBgrid *DBGFrm = nullptr;
    QMenu *PpMGrilla = nullptr;
    QScrollArea *ScBFrm = nullptr;
    QWidget *pnlAuditor = nullptr;
    QWidget *PnlStatus = nullptr;
    QLabel *Panel4 = nullptr;
    QLabel *PD = nullptr;
    QLabel *pnlEmpresa = nullptr;
    QLabel *pnlUsuario = nullptr;
    QLabel *pnlPrograma = nullptr;
    QLabel *pnlMotor = nullptr;
    QMenuBar *MMnFrm = nullptr;
    QAction *InfoBde = nullptr;

    db::DataSource *dtsFrm = nullptr;
    data::SDCOMConnection *DCOMCnction = nullptr;
    data::SClientDataSet *CdsGnEmpre = nullptr;
    db::DataSource *DtsGnEmpre = nullptr;
    data::SClientDataSet *CdsTemporal = nullptr;
    data::SClientDataSet *CdsGnUempr = nullptr;
    data::TKDatasetLog *KDtstLgFrm = nullptr;
    data::TKDatasetLogList *auditList() const { return m_auditList.get(); }

    // --- handlers of this window
    void cmbEmpresaChange();
    void ColorFoco1Click();
    void ColorFilaA1Click();
    void ColorFilaB1Click();
    void ColoresDefault1Click();
    void DesactivarColores1Click();
    void SpeedButton1Click(); // "Forma / Tabla" and a double click on the grid
    void Tabla1Click();
    void MostrarAyuda();
    void ObjectMouseEnter(QWidget *control);
    void ObjectMouseLeave();
    void ApplicationEventsModalBegin();
    void ApplicationEventsModalEnd();
    // Shows the exception through the suite's error library; raises when it cannot be loaded.
    void AppException(const std::exception &error);
    // Asks about changed grid colours and tells the server the program ends.
    void FormClose();
    bool coloursChanged() const { return m_coloursChanged; }
    static QString makersNotice();

    // --- editing rules and group operations (FrmFormaMaestroEdicion.cpp)
    void BeforeEditMaestro(db::DataSet &dataSet);
    void BeforeInsertMaestro(db::DataSet &dataSet);
    void BeforeDeleteMaestro(db::DataSet &dataSet);
    void AfterOpenMaestro(db::DataSet &dataSet);
    void dtsFrmDataChange(db::DataSource &source, db::Field *field);
    void BeforePostMaestro(db::DataSet &dataSet);
    void SpbCortarClick();
    void spCopiarClick();
    void SpeedButton2Click();
    void SpbPegarClick();
    void SpeedButton4Click();
    void LogRegistro1Click();
    void LogGeneral1Click();
    void LogRegistro2Click();
    void LogGeneral2Click();
    // True when the key was swallowed.
    bool DBGFrmKeyDown(QKeyEvent &event);
    // May change the typed text (upper case for fields with tag 1).
    void DBGFrmKeyPress(QString &text);
    QStringList GenerarSqlBorrado();
    // The server's date and time (BuscarFechaServidor), as the audit stamps take it.
    rtl::Variant serverDateTime() const;

    // --- filters (FrmFormaMaestroFiltros.cpp)
    // Start-up: the company change once, then the host filter (and the pre-filled new row).
    void applyHostFilter();
    void TBtnFiltroClick();
    void PpFiltroPopup();
    void MyPopupHandler(QAction *item);
    void SpFiltroFechaClick();
    void SpFecFiltrClick();
    // True when the key passes.
    bool EdtFecFiltKeyPress(QLineEdit &edit, QChar key);
    void EdtFecFiltExit(QLineEdit &edit);
    void buildDateFilterControls();
    // One "column = value" pair off the front of text; answers whether more pairs follow.
    static bool HallarVariyValor(QString &text, QString &column, QString &value);
    ui::SpeedButton *SpFecFiltr = nullptr;
    QLineEdit *EdtFecIfil = nullptr;
    QLineEdit *EdtFecFfil = nullptr;
    // Whether the host filter names a field of the main dataset.
    bool hostFilterNamesField() const { return m_hostFilterNamesField; }

    // --- menu items
    QAction *PresentacionPreliminar1 = nullptr;
    QAction *PrepararPagina1 = nullptr;
    QAction *Imprimir1 = nullptr;
    // Shows the print entries (buttons and "&Archivo" items) and sends them to onPrint.
    void offerPrinting(const std::function<void(QObject *entry)> &onPrint);
    // The preview window of every report among components (and what they own) gets only a
    // system menu and the application's title.
    void hookReportPreviews(const QObjectList &components);
    QAction *CortarRegistro1 = nullptr;
    QAction *CopiarRegistro1 = nullptr;
    QAction *PegarRegistro1 = nullptr;
    QAction *QBE1 = nullptr;
    QAction *Tabla1 = nullptr;
    QMenu *BorradoenGrupo1 = nullptr;
    QAction *LogRegistro1 = nullptr;
    QAction *LogGeneral1 = nullptr;
    QMenu *ActualizacionenGrupo1 = nullptr;
    QAction *LogRegistro2 = nullptr;
    QAction *LogGeneral2 = nullptr;
    QAction *GenerarReportes1 = nullptr;
    QMenu *MnuParametros = nullptr;
    QAction *MnuIGnVornf = nullptr;
    QAction *MnuParametrosDependInfo = nullptr;

    // --- exports, column sum, help and About (FrmFormaMaestroExportar.cpp)
    // A descendant's SELECT ... FROM for the spreadsheet export; kept as it was by every export.
    QString gStSqlExcel;
    data::SClientDataSet *CdsTmpExpExcel = nullptr;
    ui::SpeedButton *SpExportaExcel = nullptr;
    ui::SpeedButton *spAccessExport = nullptr;
    QMenu *Exportar1 = nullptr;
    QAction *Texto1 = nullptr;
    QAction *MnuIExportXML = nullptr;
    QAction *ExportaraExcel1 = nullptr;
    QAction *ExportaraMSAccess1 = nullptr;
    QMenu *Herramientas1 = nullptr;
    QAction *Correo1 = nullptr;
    class DynamicReportMenu *ReportesDinamicos = nullptr;
    class ChartMenu *Graficas = nullptr;
    class WordMergeMenu *CombinacionWord = nullptr;
    QAction *SumatoriaColumna1 = nullptr;
    QAction *Calculadora2 = nullptr; // the one of "Herramientas"
    QMenu *Ayuda2 = nullptr;
    QAction *Ayuda1 = nullptr;
    QAction *Calculadora1 = nullptr;
    QAction *AcercadePravel1 = nullptr;
    void SpBExcelClick();
    void spAccessExportClick();
    void Texto1Click();
    void MnuIExportXMLClick();
    void SumatoriaColumna1Click();
    void Ayuda1Click();

    // --- tools of the suite's libraries, the calculator and the flags (FrmFormaMaestroTools.cpp)
    void SpdBttnCorreoClick();
    void GenerarReportes1Click();
    void Calculadora2Click();
    void MnuIGnVornfClick();
    // The saved reports, charts and merges under "Herramientas", listed again (first on the first
    // query by example).
    void buildDynamicEntries();
    void AcercadePravel1Click();

    ErrorDisplay &errorDisplay() { return m_errors; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend class StartUp;
    // Each run-time menu item tied to a toolbar button takes the button's enabled state.
    void followButtons();
    static QString noSavedQueries();
    // The button itself: rebuilds the menu, and says so when there is no saved query.
    void TBtnFiltroPressed();
    struct GridColour {
        QString key;
        QChar item;
        ui::TColor controls::TPravelDBgrid::*member;
    };
    static const std::array<GridColour, 3> &gridColours();
    void readGridColours();
    QList<QAbstractItemView *> ownGrids() const;
    bool mayClose();
    void buildLayout();
    void buildToolbar();
    void buildMenu();
    void buildStatus();
    void buildGrid();
    void buildExportMenus();
    void buildToolsMenu();
    void buildHelpMenu();
    void GnNormaFormCreate();
    // The spreadsheet export's pieces.
    db::DataSet *prepareDetail(TKDatasetToExportItem &item);
    data::SClientDataSet &exportDataSet();
    // The structure and data passes of the export statement; false when it found no rows.
    bool prepareExport(data::SClientDataSet &cds, const db::DataSet &d);
    void createExportFields(data::SClientDataSet &cds, const db::DataSet &d);
    // The field of the focused data edit, else of the grid's current column.
    db::Field *focusedField() const;

    void loadFlagVariables();
    void colourStatus(bool otherCompany);
    void chooseColour(QChar item, ui::TColor current);
    bool gridKey(QKeyEvent &event);
    bool gridText(QWidget &editor, QKeyEvent &event);
    bool resendChangedText(QWidget &target, const QKeyEvent &event, bool &resending);
    void mouseOver(QWidget &control, bool entering);
    // Tab and Shift+Tab move the focus, except in a grid; true when the key was consumed.
    bool FormKeyPress(QObject *watched, QKeyEvent &event);

    // --- what the editing rules and filters share with start-up
    QString m_queryFolder;
    bool m_hostFilterNamesField = false;      // the host filter names a field of the main dataset
    QString m_baseSql;              // the main SQL as of the last company change
    // The main dataset's own handlers, called by the window's.
    std::function<void(db::DataSet &)> m_keptAfterOpen, m_keptBeforeDelete, m_keptBeforeEdit, m_keptBeforeInsert;
    std::unique_ptr<data::TKDatasetLogList> m_auditList;
    ErrorDisplay m_errors{*this, [this] { return boxTitle(); }};
    QPointer<db::DataSet> m_hookedMain; // the main dataset whose handlers this window replaced
    QPointer<QAbstractItemView> m_focusedGrid; // the grid that had the focus when a modal window opened
    std::unique_ptr<StartUp> m_startUp;
    std::unique_ptr<GroupOperations> m_groups;
    SuiteLibrary m_mailLib{QString::fromLatin1(suite::MailLibrary),
                           QStringLiteral("No se ha sido posible cargar la librería de Correos: %1.")};
    SuiteLibrary m_reportManager{QString::fromLatin1(suite::ReportManagerLibrary),
                                 QStringLiteral("No se ha sido posible cargar la librería de Reportes: %1.")};
    bool m_dynamicEntriesListed = false;
    bool m_coloursChanged = false;
};

} // namespace framework
