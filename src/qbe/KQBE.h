/*
 * Declares the dialog that turns examples typed per column into a piece of SQL, and the request
 * that carries data in both directions. The button in KSDBQbe.cpp builds a new dialog for each
 * click, fills a QbeRequest and passes it to FboGn_LlamarQBE. When that returns true, the button
 * adds the request's SQL to its own statement and reopens its dataset. The dialog's constructor
 * runs before the request exists, so whatever depends on the columns, the filters or the owner's
 * name has to wait for that call.
 */
#pragma once
// The query-by-example dialog: an example per column, the sort order, the contract and
// personal-data filters, and the history of saved queries of the owner's window class.
#include "ExampleRow.h"
#include "Filters.h"
#include "SavedQueries.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTabWidget;

namespace controls {
class TKsCmbCodigo;
class TKsFecha;
}

namespace qbe {

// What the engine hands to the dialog and what comes back.
struct QbeRequest {
    bool boBiEmple = false;     // the base statement joins personal data
    bool boNmContr = false;     // the base statement joins contracts
    QString formatoFecha;
    bool pregTodo = false;
    bool restingir = false;
    // Click sets this when no company restricts the query and the button's Tag is 0; with a
    // company or another Tag it is false.
    bool whereFlag = false;
    // Borrowed: Click passes the address of its own member list, so the dialog must not delete it.
    ExampleRows *rows = nullptr; // the examples, written back when accepted
    // Click copies this back before it looks at the result, so what stands here after a cancelled
    // dialog is also what the next click starts from.
    FilterState filtros;         // in and out
    QString tabla;
    bool permiteFiltro = false;
    // Empty when no ancestor of the button has a class name starting with T and a second capital.
    QString owner;               // class name of the window: the folder of saved queries
    // Kquery joins this to the trimmed statement with nothing in between, so the text has to bring
    // its own leading space.
    QString sql;                 // out: the examples as SQL, appended
};

class TKQBE : public QDialog {
    Q_OBJECT
public:
    explicit TKQBE(QWidget *owner = nullptr);
    ~TKQBE() override;

    bool FboGn_LlamarQBE(QbeRequest &request);
    QString AsignarSQL(ExampleRows &nombres1, bool clauswhere);
    QString FormatoFechaQBE() const { return FStFormatoFecha; }

    void SetupConsultas();
    void VisualizaConsulta(const QString &pStFileName);
    void GuardarExpresion(const QString &pStFileName);
    void GuardarOrdenamiento(const QString &pStFileName);
    bool BorraConsulta(const QString &pStFileName);

    // The process-wide switches.
    static inline bool gBoRestringir = false;  // must give an example
    // Static, so the value is shared by all dialogs and outlives them: a dialog lasts for one
    // click, while a switch keeps its setting until something writes it again.
    static inline bool gBoPreguntar = false;   // ask before listing all rows

    // QDialog's accept() and reject() both end in done(), which makes this the common point for
    // either way of closing; the result tells them apart.
    void done(int result) override;

    // Controls, named as the window's components.
    QTabWidget *PageControl1 = nullptr;
    QWidget *TbShGeneral = nullptr;
    QWidget *TbShConsultas = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    controls::TKsCmbCodigo *KsCmbCodigo1 = nullptr;
    QPushButton *SpdBttnAceptar = nullptr;
    QPushButton *SpdBttnCancelar = nullptr;
    QPushButton *SpdBtnCriterio = nullptr;
    QPushButton *SpdBttnLimpiar = nullptr;
    QPushButton *SpBttnAyuda = nullptr;
    QListWidget *ListBoxO = nullptr;
    QGroupBox *RdGrpOrden = nullptr;
    QRadioButton *RdBtnAsc = nullptr;
    QRadioButton *RdBtnDesc = nullptr;
    QPushButton *SpbArriba = nullptr;
    QPushButton *SpbAbajo = nullptr;
    QPushButton *SpdBttnBorrado = nullptr;
    QListWidget *LstVwConsulta = nullptr;
    QMenu *PppMnConsultas = nullptr;
    QPushButton *SpdBttnAnterior = nullptr;
    QPushButton *SpdBttnSiguiente = nullptr;
    QPushButton *SpdBttnNueva = nullptr;
    QPushButton *SpdBttnBorraConsulta = nullptr;
    controls::TKsFecha *KsFchQBE = nullptr;
    QMenu *PppMnExpresiones = nullptr;
    QMenu *MnFormatoFecha = nullptr;
    QGroupBox *GrpBxFiltro = nullptr;
    QCheckBox *CBIndActiA = nullptr;
    QCheckBox *CBIndActiI = nullptr;
    QCheckBox *CBIndActiP = nullptr;
    QCheckBox *CBIndActiJ = nullptr;
    QCheckBox *CBIndActiB = nullptr;
    QTabWidget *PCFiltros = nullptr;
    QWidget *TbShContratos = nullptr;
    QWidget *TbShBiodata = nullptr;
    QCheckBox *CBAdicContr = nullptr;
    QCheckBox *CBAdicEmple = nullptr;
    QTableWidget *SGAdicContr = nullptr;
    QTableWidget *SGAdicEmple = nullptr;
    QPushButton *SpdBttnAceptar2 = nullptr;
    QPushButton *SpdBttnCancelar2 = nullptr;

    // Editing aids, also reached from the controls' signals.
    void AgregarOperador(const QString &code);
    void KsFchQBEClick();
    void Limpiar();
    void Ordenar();
    void NuevaConsulta();
    void SeleccionarConsulta(QListWidgetItem *item);
    void ConsultaAnterior();
    void ConsultaSiguiente();
    void BorrarConsultaActual();
    void RenombrarConsulta();

protected:
    // Qt calls this for objects on which the dialog was installed as a filter. Returning true
    // stops the event there, and the watched control never sees it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildGeneralPage();
    void layOutGeneralPage(QLabel *ordenLabel, QLabel *historyLabel, QLabel *version);
    void layOutFilterPage(QLabel *notice, QLabel *advice);
    void buildFilterPage();
    void buildPopup();
    // Needs the request, so it cannot run from the constructor; the OnDialogCreated hook therefore
    // sees the dialog before the columns are in the grid.
    void buildGrid(QbeRequest &request);
    void showFilterPage(const QbeRequest &request);
    void readBack(QbeRequest &request);
    bool examplesEmpty() const;
    bool checkExamples();
    // The columns come as a bare pointer, so count must not exceed the length of the array behind
    // it.
    void fillFilterGrid(QTableWidget *grid, const FilterColumn *columns, int count, const QStringList &values,
                        bool on);
    QStringList filterValues(const QTableWidget *grid, int count) const;
    void setFilterGridOn(QTableWidget *grid, bool on);
    void appendToCell(QTableWidget *grid, int row, int column, const QString &text);
    void writeCell(QTableWidget *grid, int row, int column, const QString &text);
    // While a cell is being edited, the table item still holds the old text until the editor
    // commits, so the typed text and the stored text can differ.
    QString editedCell(QTableWidget *grid, int row, int column) const;
    QLineEdit *openEditor(QTableWidget *grid, int row, int column) const;
    void setCell(QTableWidget *grid, int row, int column, const QString &text);
    QString cell(const QTableWidget *grid, int row, int column) const;
    ExampleRows gridRows() const;
    QStringList orderItems() const;
    void setDirection(bool descending);
    void moveOrderItem(int step);
    void focusConsulta(int row);
    void markConsulta(QListWidgetItem *current);
    void renameEdited(QListWidgetItem *item);
    bool filtersChosen() const;
    // The states matter beyond the filter page: a non-empty FilterState::estados is enough for the
    // button to choose KqueryJoin, even with both filter switches off.
    QString estadosChecked() const;
    QCheckBox *estadoBox(QChar letter) const;

    QString FStFormatoFecha;
    QString FStFormatoSesion;
    QString FNameOwner;
    int FConsultas = 0;
    bool FBoNmContr = false;
    bool FBoBiEmple = false;
    bool gBoPermiteFiltros = false;
    QString gStTabla;
    bool m_whereFlag = false;
    ExampleRows *m_rows = nullptr;
    // Owned by the dialog and null until assigned; the owner's name that selects the folder
    // arrives only with the request.
    std::unique_ptr<SavedQueries> m_saved;
    // Null at the start, so code using it has to allow for no grid having been chosen yet.
    QTableWidget *m_activeGrid = nullptr;
};

} // namespace qbe
