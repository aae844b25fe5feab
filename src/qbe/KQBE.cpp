/*
 * Runs the query-by-example dialog and appends the resulting SQL text to the caller's request. The
 * constructor builds the pages once; FboGn_LlamarQBE() then fills them for a call, runs the dialog
 * modally and, on acceptance, reads the filters back and builds the text. Before closing, done()
 * tries the same build on a copy of the rows and keeps the dialog open when it fails. The examples
 * live in the cells of StringGrid1, which the operator menu, the date button and the saved queries
 * all change.
 */
#include "KQBE.h"

#include "EngineStatements.h"
#include "ExampleLanguage.h"
#include "OperatorList.h"
#include "QbeError.h"

#include "controls/KsCmbCodigo.h"
#include "controls/KsFecha.h"
#include "rtl/Application.h"
#include "rtl/Format.h"
#include "rtl/SessionGlobals.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

namespace qbe {

namespace {

// Column numbers of StringGrid1, in the order of the header labels set in buildGrid(). The filter
// grids have just two columns, 0 for the label and 1 for the expression, which match the first two
// here.
enum GridColumn { ColDescripcion, ColExpresion, ColTipo, ColCampo };
constexpr int kIconRole = Qt::UserRole;      // 0 or 1, the history item's icon
constexpr int kNameRole = Qt::UserRole + 1;  // the saved query's file name
const QString kGridHint = QStringLiteral("Indique aquí las condiciones o filtros para realizar la consulta");
const QStringList kFormatosFecha = {"dd/mm/yyyy", "mm/dd/yyyy", "yyyy/mm/dd", "dd-mm-yyyy", "yyyy-mm-dd"};

// Without a geometry the button is placed by a layout.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &hint,
                    const QRect &geometry = QRect())
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    if (geometry.isValid()) b->setGeometry(geometry);
    // Qt makes the push buttons of a dialog auto-default, and a focused one would then take the
    // Enter key. With this off, Enter stays with the button set as default, SpdBttnAceptar.
    b->setAutoDefault(false);
    return b;
}

// Creates the grid without rows; buildGrid() and fillFilterGrid() set the row count later.
QTableWidget *grid(QWidget *parent, const char *name, int columns, const QRect &geometry = QRect())
{
    auto *g = new QTableWidget(0, columns, parent);
    g->setObjectName(QLatin1String(name));
    if (geometry.isValid()) g->setGeometry(geometry);
    g->verticalHeader()->hide();
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // CurrentChanged opens an editor as soon as a cell becomes current, so a cell often has typed
    // text that is not yet in its item. That is why editedCell() and writeCell() look for an open
    // editor.
    g->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed
                       | QAbstractItemView::SelectedClicked);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette palette = g->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    g->setPalette(palette);
    QFont font = g->font();
    font.setBold(true);
    g->setFont(font);
    return g;
}

// Index 1 marks the query that was chosen last, 0 all the others; markConsulta() keeps the marks
// up to date.
QIcon historyIcon(int index)
{
    return QApplication::style()->standardIcon(index ? QStyle::SP_DialogApplyButton : QStyle::SP_FileIcon);
}

} // namespace

TKQBE::TKQBE(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("KQBE"));
    setWindowTitle(QStringLiteral("PRAVEL QBE - Query by Example Ver 20.0.7.3"));
    setToolTip(QStringLiteral("Escriba las letras del Campo que esta buscando "));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);
    // The order matters: buildFilterPage() connects SpdBttnAceptar and buildPopup() connects
    // StringGrid1, and both are created by buildGeneralPage().
    buildGeneralPage();
    buildFilterPage();
    buildPopup();
    resize(sizeHint().expandedTo(QSize(636, 366)));
}

TKQBE::~TKQBE() = default;

void TKQBE::buildGeneralPage()
{
    TbShGeneral = new QWidget;
    TbShGeneral->setObjectName(QStringLiteral("TbShGeneral"));
    PageControl1->addTab(TbShGeneral, QStringLiteral("&General"));
    QWidget *page = TbShGeneral;

    StringGrid1 = grid(page, "StringGrid1", 4);
    StringGrid1->setToolTip(kGridHint);
    StringGrid1->setMouseTracking(true);
    // Tooltip events of a table arrive at its viewport, not at the table itself, so eventFilter()
    // has to watch the viewport.
    StringGrid1->viewport()->installEventFilter(this);
    // A double click on the expression adds the row's own column name to it, a help for writing
    // free conditions. On the type cell of a date row it starts the hidden date button.
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == ColExpresion)
            appendToCell(StringGrid1, row, ColExpresion, cell(StringGrid1, row, ColCampo));
        else if (column == ColTipo && cell(StringGrid1, row, ColTipo) == QLatin1String("D"))
            KsFchQBE->click();
    });

    Edit1 = new QLineEdit(page);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Jumps to the first row whose description contains the typed text, in any case. An empty text
    // is contained in every description, so clearing the box goes back to the first row.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &text) {
        for (int row = 0; row < StringGrid1->rowCount(); ++row)
            if (cell(StringGrid1, row, ColDescripcion).contains(text, Qt::CaseInsensitive)) {
                StringGrid1->setCurrentCell(row, ColExpresion);
                StringGrid1->scrollToItem(StringGrid1->item(row, ColExpresion), QAbstractItemView::PositionAtTop);
                return;
            }
    });

    KsCmbCodigo1 = new controls::TKsCmbCodigo(page);
    KsCmbCodigo1->setObjectName(QStringLiteral("KsCmbCodigo1"));
    KsCmbCodigo1->setToolTip(QStringLiteral("Condiciones posibles para filtro"));
    // Items and Codigos() are filled in the same pass, so that an item's index also finds its
    // code. Adding an item without its code would shift the codes after it.
    for (const Operator &op : kOperators) {
        KsCmbCodigo1->addItem(OperatorText(op));
        KsCmbCodigo1->Codigos() << QString::fromUtf8(op.code);
    }
    KsCmbCodigo1->setCurrentIndex(-1);
    // activated comes from a choice by the user and not from setCurrentIndex(). The code replaces
    // the whole expression here, whereas the context menu adds its code to the end.
    connect(KsCmbCodigo1, &QComboBox::activated, this, [this](int index) {
        if (StringGrid1->currentRow() >= 0 && index >= 0)
            writeCell(StringGrid1, StringGrid1->currentRow(), ColExpresion, KsCmbCodigo1->Codigos().value(index));
    });

    SpdBttnAceptar = button(page, "SpdBttnAceptar", "Aceptar", "Aceptar Selección");
    SpdBttnAceptar->setDefault(true);
    SpdBttnCancelar = button(page, "SpdBttnCancelar", "Cancelar", QString());
    SpdBtnCriterio = button(page, "SpdBtnCriterio", "Ordenar", "Digitar Criterios de Orden");
    SpdBttnLimpiar = button(page, "SpdBttnLimpiar", "Limpiar", QString());
    SpBttnAyuda = button(page, "SpBttnAyuda", "Ayuda", "Ayuda Acerca de QBE");
    connect(SpdBttnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpdBtnCriterio, &QPushButton::clicked, this, &TKQBE::Ordenar);
    connect(SpdBttnLimpiar, &QPushButton::clicked, this, &TKQBE::Limpiar);

    auto *ordenLabel = new QLabel(QStringLiteral("Campos Ordenamiento"), page);
    ListBoxO = new QListWidget(page);
    ListBoxO->setObjectName(QStringLiteral("ListBoxO"));
    ListBoxO->setToolTip(QStringLiteral("Campos sobre los cuales se va a ordenar"));
    RdGrpOrden = new QGroupBox(page);
    RdGrpOrden->setObjectName(QStringLiteral("RdGrpOrden"));
    RdGrpOrden->setToolTip(QStringLiteral("Seleccione el(los) campos de ordenamiento"));
    RdBtnAsc = new QRadioButton(QStringLiteral("Asc"), RdGrpOrden);
    RdBtnAsc->setChecked(true);
    RdBtnDesc = new QRadioButton(QStringLiteral("Desc"), RdGrpOrden);
    // The two radio buttons share a parent and exclude each other, so the toggled signal of Desc
    // reports both directions: true for Desc, false for Asc.
    connect(RdBtnDesc, &QRadioButton::toggled, this, &TKQBE::setDirection);
    SpbArriba = button(page, "SpbArriba", "▲", "Aumentar Prioridad");
    SpbAbajo = button(page, "SpbAbajo", "▼", "Disminuir Prioridad");
    SpdBttnBorrado = button(page, "SpdBttnBorrado", "✕", "Eliminar Elemento");
    connect(SpbArriba, &QPushButton::clicked, this, [this] { moveOrderItem(-1); });
    connect(SpbAbajo, &QPushButton::clicked, this, [this] { moveOrderItem(1); });
    // Deleting a list item also takes it out of its list, and with no current item this deletes a
    // null pointer, which does nothing.
    connect(SpdBttnBorrado, &QPushButton::clicked, this, [this] { delete ListBoxO->currentItem(); });

    auto *historyLabel = new QLabel(QStringLiteral("Historial Consultas"), page);
    LstVwConsulta = new QListWidget(page);
    LstVwConsulta->setObjectName(QStringLiteral("LstVwConsulta"));
    LstVwConsulta->setIconSize(QSize(16, 16));
    // A click or key press must not open an editor, since a click loads the query. Renaming starts
    // from the menu, through editItem().
    LstVwConsulta->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LstVwConsulta->setContextMenuPolicy(Qt::CustomContextMenu);
    PppMnConsultas = new QMenu(this);
    PppMnConsultas->setObjectName(QStringLiteral("PppMnConsultas"));
    PppMnConsultas->addAction(QStringLiteral("Renombrar"), this, &TKQBE::RenombrarConsulta);
    PppMnConsultas->addAction(QStringLiteral("Borrar"), this, &TKQBE::BorrarConsultaActual);
    connect(LstVwConsulta, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PppMnConsultas->popup(LstVwConsulta->viewport()->mapToGlobal(at)); });
    connect(LstVwConsulta, &QListWidget::itemClicked, this, &TKQBE::SeleccionarConsulta);
    // itemChanged comes after a rename, but also after any change of an item's data or icon. Code
    // that changes items in the list blocks the list's signals for this reason.
    connect(LstVwConsulta, &QListWidget::itemChanged, this, &TKQBE::renameEdited);
    SpdBttnAnterior = button(page, "SpdBttnAnterior", "<", "Anterior Consulta");
    SpdBttnSiguiente = button(page, "SpdBttnSiguiente", ">", "Siguiente Consulta");
    SpdBttnNueva = button(page, "SpdBttnNueva", "+", "Nueva Consulta");
    SpdBttnBorraConsulta = button(page, "SpdBttnBorraConsulta", "-", "Borrar Consulta");
    connect(SpdBttnAnterior, &QPushButton::clicked, this, &TKQBE::ConsultaAnterior);
    connect(SpdBttnSiguiente, &QPushButton::clicked, this, &TKQBE::ConsultaSiguiente);
    connect(SpdBttnNueva, &QPushButton::clicked, this, &TKQBE::NuevaConsulta);
    connect(SpdBttnBorraConsulta, &QPushButton::clicked, this, &TKQBE::BorrarConsultaActual);

    KsFchQBE = new controls::TKsFecha(page);
    KsFchQBE->setObjectName(QStringLiteral("KsFchQBE"));
    KsFchQBE->setToolTip(QStringLiteral("Fecha"));
    // The control is not shown; the double click on a date row's type cell clicks it from code,
    // and OnClick then carries the chosen date into the grid.
    KsFchQBE->hide();
    KsFchQBE->OnClick = [this] { KsFchQBEClick(); };

    auto *version = new QLabel(QStringLiteral("Versión 20.0.7.3"), page);
    version->setObjectName(QStringLiteral("LblVersion"));
    layOutGeneralPage(ordenLabel, historyLabel, version);
}

// Laid out rather than placed, so that texts are whole at any font and the page grows with the window.
void TKQBE::layOutGeneralPage(QLabel *ordenLabel, QLabel *historyLabel, QLabel *version)
{
    // Makes the combo wide enough for its longest operator text; the search box beside it takes
    // the remaining width.
    KsCmbCodigo1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *search = new QHBoxLayout;
    search->addWidget(Edit1, 1);
    search->addWidget(KsCmbCodigo1);
    auto *left = new QVBoxLayout;
    left->addWidget(StringGrid1, 1);
    left->addLayout(search);

    auto *orderButtons = new QVBoxLayout;
    for (QPushButton *b : {SpbArriba, SpbAbajo, SpdBttnBorrado}) orderButtons->addWidget(b);
    orderButtons->addStretch();
    auto *order = new QHBoxLayout;
    order->addWidget(ListBoxO, 1);
    order->addLayout(orderButtons);
    auto *direction = new QHBoxLayout(RdGrpOrden);
    direction->setContentsMargins(4, 2, 4, 2);
    direction->addWidget(RdBtnAsc);
    direction->addWidget(RdBtnDesc);
    auto *history = new QHBoxLayout;
    for (QPushButton *b : {SpdBttnAnterior, SpdBttnSiguiente, SpdBttnNueva, SpdBttnBorraConsulta}) history->addWidget(b);
    auto *right = new QVBoxLayout;
    right->addWidget(ordenLabel);
    right->addLayout(order);
    right->addWidget(RdGrpOrden);
    right->addWidget(historyLabel);
    right->addWidget(LstVwConsulta, 1);
    right->addLayout(history);

    auto *actions = new QHBoxLayout;
    for (QPushButton *b : {SpdBttnAceptar, SpdBttnCancelar, SpdBtnCriterio, SpdBttnLimpiar, SpBttnAyuda}) actions->addWidget(b);
    actions->addStretch();
    actions->addWidget(version);

    auto *page = new QGridLayout(TbShGeneral);
    page->addLayout(left, 0, 0);
    page->addLayout(right, 0, 1);
    // The row of buttons spans both columns, so its width does not affect the 2 to 1 split between
    // the grid and the lists.
    page->addLayout(actions, 1, 0, 1, 2);
    page->setColumnStretch(0, 2);
    page->setColumnStretch(1, 1);
}

void TKQBE::buildFilterPage()
{
    TbShConsultas = new QWidget;
    TbShConsultas->setObjectName(QStringLiteral("TbShConsultas"));
    PageControl1->addTab(TbShConsultas, QStringLiteral("&Consultas"));
    QWidget *page = TbShConsultas;

    auto *notice = new QLabel(QStringLiteral("Al realizar este tipo de filtros no es posible realizar modificaciones a "
                                             "los datos seleccionados."),
                              page);
    notice->setWordWrap(true);
    auto *advice = new QLabel(QStringLiteral("Para realizar modificaciones a los datos por favor realice nuevamente QBE "
                                             "sin seleccionar algun filtro o utilice el boton de Seleccionar Dato que "
                                             "se encuentra en la forma principal."),
                              page);
    advice->setWordWrap(true);

    GrpBxFiltro = new QGroupBox(QStringLiteral("  Realizar Filtro por  "), page);
    GrpBxFiltro->setObjectName(QStringLiteral("GrpBxFiltro"));
    auto *statesLayout = new QVBoxLayout(GrpBxFiltro);
    // The table holds the addresses of the member pointers, so the loop can create each box and
    // store it in its member. estadoBox() relies on those members being set.
    const struct {
        QCheckBox **box;
        const char *name;
        const char *caption;
    } states[] = {{&CBIndActiA, "CBIndActiA", "Activos"}, {&CBIndActiI, "CBIndActiI", "Inactivos"},
                  {&CBIndActiP, "CBIndActiP", "Pensionados"}, {&CBIndActiJ, "CBIndActiJ", "Jubilados"},
                  {&CBIndActiB, "CBIndActiB", "Beneficiarios"}};
    for (const auto &state : states) {
        *state.box = new QCheckBox(QString::fromUtf8(state.caption), GrpBxFiltro);
        (*state.box)->setObjectName(QLatin1String(state.name));
        statesLayout->addWidget(*state.box);
    }
    statesLayout->addStretch();

    PCFiltros = new QTabWidget(page);
    PCFiltros->setObjectName(QStringLiteral("PCFiltros"));
    const struct {
        QWidget **page;
        const char *pageName;
        const char *caption;
        QCheckBox **box;
        const char *boxName;
        QTableWidget **grid;
        const char *gridName;
    } pages[] = {{&TbShContratos, "TbShContratos", "Contratos", &CBAdicContr, "CBAdicContr", &SGAdicContr, "SGAdicContr"},
                 {&TbShBiodata, "TbShBiodata", "Biodata", &CBAdicEmple, "CBAdicEmple", &SGAdicEmple, "SGAdicEmple"}};
    for (const auto &p : pages) {
        *p.page = new QWidget;
        (*p.page)->setObjectName(QLatin1String(p.pageName));
        PCFiltros->addTab(*p.page, QString::fromUtf8(p.caption));
        *p.box = new QCheckBox(QStringLiteral("Realizar Filtros"), *p.page);
        (*p.box)->setObjectName(QLatin1String(p.boxName));
        *p.grid = grid(*p.page, p.gridName, 2);
        // The lambdas below keep this copy of the pointer. They must not capture p, which refers
        // to a local table that is gone when they run.
        QTableWidget *g = *p.grid;
        g->setHorizontalHeaderLabels({QStringLiteral("DESCRIPCION"), QStringLiteral("EXPRESION QBE")});
        g->horizontalHeader()->setStretchLastSection(true); // the expression column takes what the page gives
        auto *filterLayout = new QVBoxLayout(*p.page);
        filterLayout->addWidget(*p.box);
        filterLayout->addWidget(g, 1);
        // Switching a filter off also empties its expressions, see setFilterGridOn().
        connect(*p.box, &QCheckBox::toggled, this, [this, g](bool on) { setFilterGridOn(g, on); });
        connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint &at) {
            // The menu is shared by three grids, so the one that opened it is remembered for
            // AgregarOperador(). The menu itself is created later, in buildPopup(), before any
            // click can arrive.
            m_activeGrid = g;
            PppMnExpresiones->popup(g->viewport()->mapToGlobal(at));
        });
    }
    // The first fill sets the labels and leaves both grids switched off, which matches their
    // unchecked boxes. The empty value list is not read in that state.
    fillFilterGrid(SGAdicContr, kContratoFilters, kContratoCount, {}, false);
    fillFilterGrid(SGAdicEmple, kBiodataFilters, kBiodataCount, {}, false);

    SpdBttnAceptar2 = button(page, "SpdBttnAceptar2", "Aceptar", "Aceptar Selección");
    SpdBttnCancelar2 = button(page, "SpdBttnCancelar2", "Cancelar", QString());
    connect(SpdBttnCancelar2, &QPushButton::clicked, this, &QDialog::reject);
    // Both accept buttons do the same. With a filter or a state chosen, done() skips its question
    // about reading all records, even when no example was typed.
    for (QPushButton *accept : {SpdBttnAceptar, SpdBttnAceptar2})
        connect(accept, &QPushButton::clicked, this, [this] {
            if (filtersChosen())
                gBoPreguntar = false;
            done(Accepted);
        });
    layOutFilterPage(notice, advice);
}

// Laid out like the General page; hiding the state box in contract mode gives its width to the filter tabs.
void TKQBE::layOutFilterPage(QLabel *notice, QLabel *advice)
{
    auto *filters = new QHBoxLayout;
    // Aligned to the top so that the box keeps its own height instead of stretching along the
    // filter tabs.
    filters->addWidget(GrpBxFiltro, 0, Qt::AlignTop);
    filters->addWidget(PCFiltros, 1);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(SpdBttnAceptar2);
    actions->addWidget(SpdBttnCancelar2);
    auto *page = new QVBoxLayout(TbShConsultas);
    page->addWidget(notice);
    page->addWidget(advice);
    page->addLayout(filters, 1);
    page->addLayout(actions);
}

void TKQBE::buildPopup()
{
    PppMnExpresiones = new QMenu(this);
    PppMnExpresiones->setObjectName(QStringLiteral("PppMnExpresiones"));
    for (const Operator &op : kOperators) {
        // Captured by value, because the lambda runs long after this loop has ended.
        const QString code = QString::fromUtf8(op.code);
        PppMnExpresiones->addAction(OperatorText(op), this, [this, code] { AgregarOperador(code); });
    }
    MnFormatoFecha = PppMnExpresiones->addMenu(QStringLiteral("Formato Fecha"));
    for (const QString &format : kFormatosFecha) {
        QAction *action = MnFormatoFecha->addAction(format);
        // Changes the format of dates inserted from now on. The templates already in the grid keep
        // FStFormatoSesion, so that untouched date rows are still recognised. The "&" is removed
        // because Qt uses it in menu texts to mark a shortcut letter.
        connect(action, &QAction::triggered, this,
                [this, action] { FStFormatoFecha = action->text().remove(QLatin1Char('&')); });
    }
    connect(StringGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        m_activeGrid = StringGrid1;
        PppMnExpresiones->popup(StringGrid1->viewport()->mapToGlobal(at));
    });
    // Gives the menu a target before any grid has opened it.
    m_activeGrid = StringGrid1;
}

// --- entry

bool TKQBE::FboGn_LlamarQBE(QbeRequest &request)
{
    FBoBiEmple = request.boBiEmple;
    FBoNmContr = request.boNmContr;
    FNameOwner = request.owner;
    gBoRestringir = request.restingir;
    gBoPreguntar = true;
    FStFormatoFecha = request.formatoFecha;
    rtl::SessionGlobals &session = rtl::Session();
    // A format given by the request replaces the one of the session and stays there after the
    // dialog closes. A blank one leaves the session as it is.
    if (!FStFormatoFecha.trimmed().isEmpty() && FStFormatoFecha != session.gStDateFormat)
        session.gStDateFormat = FStFormatoFecha;
    // Saved queries belong to an owner, so the store is made anew for each call, and before
    // SetupConsultas() reads its names.
    m_saved = std::make_unique<SavedQueries>(FNameOwner);
    SetupConsultas();
    gBoPermiteFiltros = request.permiteFiltro;
    m_whereFlag = request.whereFlag;
    // m_rows points at the caller's rows, so the final AsignarSQL() leaves the accepted examples
    // in them.
    m_rows = request.rows;
    const bool comma = request.tabla.contains(QLatin1Char(','));
    const bool codEmpl = std::any_of(m_rows->cbegin(), m_rows->cend(), [](const TArCampos &row) {
        return row.lStNombCampo.contains(QLatin1String("COD_EMPL"));
    });
    // Columns are qualified only for a single table with a COD_EMPL column: BI_EMPLE gives
    // "BI_EMPLE.". An empty table name gives ".", which ColumnPrefix() reads as no prefix.
    gStTabla = (!comma && codEmpl) ? request.tabla + "." : QString();

    buildGrid(request);
    ListBoxO->clear();
    PageControl1->setCurrentWidget(TbShGeneral);
    Edit1->setFocus();
    // On cancel the request's rows, filters and SQL text stay as they were, since the checks made
    // while the dialog was open worked on a copy.
    if (ui::Dialogs::instance().runModal(*this) != ui::mrOk)
        return false;
    readBack(request);
    // done() has already built this text once without error. It is added to request.sql, which
    // keeps what it held before.
    request.sql += AsignarSQL(*m_rows, m_whereFlag);
    return true;
}

void TKQBE::buildGrid(QbeRequest &request)
{
    // Fixes the template for this run. Empty date rows show it, and AsignarSQL(), examplesEmpty()
    // and KsFchQBEClick() compare against it to tell an untouched row from an example.
    FStFormatoSesion = FStFormatoFecha;
    StringGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("DESCRIPCION"), QStringLiteral("EXPRESION QBE"), QStringLiteral("TIPO"), QStringLiteral("CAMPO")});
    StringGrid1->setRowCount(int(m_rows->size()));
    for (int row = 0; row < m_rows->size(); ++row) {
        const TArCampos &campo = m_rows->at(row);
        const bool template_ = campo.lStTipoCampo == QLatin1String("D") && campo.lStValoCampo.isEmpty();
        setCell(StringGrid1, row, ColDescripcion, campo.lStDescCampo);
        setCell(StringGrid1, row, ColExpresion, template_ ? FStFormatoSesion : campo.lStValoCampo);
        setCell(StringGrid1, row, ColTipo, campo.lStTipoCampo);
        setCell(StringGrid1, row, ColCampo, campo.lStNombCampo);
        // These three columns describe the row and lose the editable flag; the expression cell
        // keeps it.
        for (int column : {ColDescripcion, ColTipo, ColCampo})
            StringGrid1->item(row, column)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    StringGrid1->resizeColumnsToContents();
    // Keeps room for typing when the examples are short or empty.
    StringGrid1->setColumnWidth(ColExpresion, std::max(StringGrid1->columnWidth(ColExpresion), 160));
    showFilterPage(request);
}

void TKQBE::showFilterPage(const QbeRequest &request)
{
    const int consultas = PageControl1->indexOf(TbShConsultas);
    // Without permission for filters the tab is hidden and the request's filter values are not
    // shown.
    if (!gBoPermiteFiltros) {
        PageControl1->setTabVisible(consultas, false);
        return;
    }
    const FilterState &f = request.filtros;
    for (const QChar letter : kEstados)
        estadoBox(letter)->setChecked(f.estados.contains(letter));
    CBAdicContr->setChecked(f.contratoOn);
    CBAdicEmple->setChecked(f.biodataOn);
    fillFilterGrid(SGAdicContr, kContratoFilters, kContratoCount, f.contrato, f.contratoOn);
    fillFilterGrid(SGAdicEmple, kBiodataFilters, kBiodataCount, f.biodata, f.biodataOn);
    // "EMP." becomes "EMP" here, and ColumnPrefix() puts the point back when the conditions are
    // written.
    gStTabla.remove(QLatin1Char('.'));

    const int contratos = PCFiltros->indexOf(TbShContratos);
    const int biodata = PCFiltros->indexOf(TbShBiodata);
    // In contract mode the contract tab and the state box are hidden, and the tests below are
    // skipped.
    if (FBoNmContr) {
        PCFiltros->setTabVisible(contratos, false);
        GrpBxFiltro->hide();
        return;
    }
    const bool codEmpl = std::any_of(m_rows->cbegin(), m_rows->cend(), [](const TArCampos &row) {
        return row.lStNombCampo.contains(QLatin1String("COD_EMPL"));
    });
    // Without a COD_EMPL column among the rows, the whole filter page is hidden. The Biodata tab
    // is also hidden when FBoBiEmple is set.
    PageControl1->setTabVisible(consultas, codEmpl);
    PCFiltros->setTabVisible(contratos, true);
    PCFiltros->setTabVisible(biodata, !FBoBiEmple);
    GrpBxFiltro->show();
}

// Copies the states and both filter lists into the request. A filter counts as on when its box is
// checked and at least one value is not blank, so a checked box over an empty grid comes back as
// off.
void TKQBE::readBack(QbeRequest &request)
{
    FilterState &f = request.filtros;
    f.estados = estadosChecked();
    const struct {
        QCheckBox *box;
        QTableWidget *grid;
        int count;
        bool *on;
        QStringList *values;
    } filters[] = {{CBAdicContr, SGAdicContr, kContratoCount, &f.contratoOn, &f.contrato},
                   {CBAdicEmple, SGAdicEmple, kBiodataCount, &f.biodataOn, &f.biodata}};
    for (const auto &filter : filters) {
        *filter.values = filterValues(filter.grid, filter.count);
        const bool any = std::any_of(filter.values->cbegin(), filter.values->cend(),
                                     [](const QString &value) { return !value.trimmed().isEmpty(); });
        *filter.on = filter.box->isChecked() && any;
        // An off filter returns blank values but a full-length list, so that positions still match
        // the filter tables.
        if (!*filter.on)
            *filter.values = QStringList(filter.count, QString());
    }
}

// Copies the grid's expressions into the rows given, then has the language write the SQL. Grid row
// n must belong to row n of the list, as buildGrid() lays them out.
QString TKQBE::AsignarSQL(ExampleRows &nombres1, bool clauswhere)
{
    for (int row = 0; row < nombres1.size() && row < StringGrid1->rowCount(); ++row)
        nombres1[row].lStValoCampo = cell(StringGrid1, row, ColExpresion);
    ExampleContext context;
    context.whereFlag = clauswhere;
    context.tabla = gStTabla;
    // The template on show, not the format chosen later in the menu, or untouched date rows would
    // be read as examples.
    context.dateTemplate = FStFormatoSesion;
    context.dateSeparator = rtl::FormatSettings::global().DateSeparator;
    context.order = orderItems();
    // The qualified name is needed, because inside the class the plain name finds this method and
    // not the function of the namespace.
    return qbe::AsignarSQL(nombres1, context);
}

// --- accept and close

bool TKQBE::examplesEmpty() const
{
    // Looks at the examples alone: sort items, states and filter values make no difference to the
    // result.
    for (int row = 0; row < StringGrid1->rowCount(); ++row) {
        const QString example = cell(StringGrid1, row, ColExpresion).trimmed();
        if (!example.isEmpty() && example.compare(FStFormatoSesion, Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// The examples and filter values must be of the example language before the dialog closes.
bool TKQBE::checkExamples()
{
    try {
        // AsignarSQL() writes the expressions into the rows it gets. Working on a copy leaves the
        // caller's rows untouched if the user cancels after a failed check.
        ExampleRows rows = *m_rows;
        // The text is dropped; the call is made for the error it raises on a bad example or sort
        // item.
        AsignarSQL(rows, m_whereFlag);
        // The box is part of the loop condition, so the values of an unchecked filter are not
        // tested. Blank values are passed over, and FilterCondition() is called just for its
        // errors.
        for (int i = 0; i < kContratoCount && CBAdicContr->isChecked(); ++i)
            if (!cell(SGAdicContr, i, 1).trimmed().isEmpty())
                FilterCondition("NM_CONTR", kContratoFilters[i].column, cell(SGAdicContr, i, 1).trimmed());
        for (int i = 0; i < kBiodataCount && CBAdicEmple->isChecked(); ++i)
            if (!cell(SGAdicEmple, i, 1).trimmed().isEmpty())
                FilterCondition("BI_EMPLE", kBiodataFilters[i].column, cell(SGAdicEmple, i, 1).trimmed());
    } catch (const EQbeError &error) {
        ui::Dialogs::instance().MessageBox(error.message(), QString(), ui::MB_OK | ui::MB_ICONWARNING);
        return false;
    }
    return true;
}

void TKQBE::done(int result)
{
    // Only acceptance is checked; any other result closes at once. Each early return skips
    // QDialog::done(), which leaves the dialog open with its contents. The restricted case comes
    // first and refuses a query without examples even when a filter is chosen.
    if (result == Accepted) {
        // A date row that still shows its template is no example.
        if (gBoRestringir && examplesEmpty()) {
            ui::Dialogs::instance().MessageBox(QStringLiteral("Query Restringido a Filtrar Siempre"), QString(),
                                               ui::MB_OK | ui::MB_ICONWARNING);
            return;
        }
        // Any answer but Yes returns to the dialog.
        if (gBoPreguntar && examplesEmpty()
            && ui::Dialogs::instance().MessageBox(QStringLiteral("Consulta Todos los Registros ?"), QString(),
                                                  ui::MB_YESNO | ui::MB_ICONQUESTION)
                != ui::IDYES)
            return;
        if (!checkExamples())
            return;
    }
    QDialog::done(result);
}

bool TKQBE::filtersChosen() const
{
    // A checked filter box is enough here, even with no value typed, which is looser than the test
    // in readBack().
    return CBAdicContr->isChecked() || CBAdicEmple->isChecked() || !estadosChecked().isEmpty();
}

QString TKQBE::estadosChecked() const
{
    QString letters;
    // The letters follow kEstados and not the order of the clicks: checking Inactivos and then
    // Activos gives "AI".
    for (const QChar letter : kEstados)
        if (estadoBox(letter)->isChecked())
            letters += letter;
    return letters;
}

QCheckBox *TKQBE::estadoBox(QChar letter) const
{
    // The boxes stand in the order of the letters in kEstados, "AIPJB", and must change together
    // with it. The letter has to be one of these, as the position is used without a test.
    QCheckBox *const boxes[] = {CBIndActiA, CBIndActiI, CBIndActiP, CBIndActiJ, CBIndActiB};
    return boxes[kEstados.indexOf(letter)];
}

// --- grids

QString TKQBE::cell(const QTableWidget *grid, int row, int column) const
{
    const QTableWidgetItem *item = grid->item(row, column);
    // A cell that was not written yet has no item and reads as empty text.
    return item ? item->text() : QString();
}

void TKQBE::setCell(QTableWidget *grid, int row, int column, const QString &text)
{
    // An existing item is reused, which keeps its flags; a new one would be editable again. The
    // grid takes ownership of an item passed to setItem().
    if (QTableWidgetItem *item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

// The text of the cell as the user sees it: its open editor's when there is one.
QString TKQBE::editedCell(QTableWidget *grid, int row, int column) const
{
    const QLineEdit *editor = openEditor(grid, row, column);
    return editor ? editor->text() : cell(grid, row, column);
}

// Writes the cell and its open editor, so that the editor's commit keeps the new text.
void TKQBE::writeCell(QTableWidget *grid, int row, int column, const QString &text)
{
    setCell(grid, row, column, text);
    if (QLineEdit *editor = openEditor(grid, row, column)) {
        editor->setText(text);
        // Puts the cursor behind the text without selecting it, so the user can go on typing after
        // an inserted code or date.
        editor->end(false);
    }
}

QLineEdit *TKQBE::openEditor(QTableWidget *grid, int row, int column) const
{
    // The editor looked for belongs to the current cell, so any other cell has none to report.
    if (grid->currentRow() != row || grid->currentColumn() != column)
        return nullptr;
    // An editor that was closed can remain a hidden child of the viewport until Qt deletes it,
    // hence the test for visibility.
    for (QLineEdit *editor : grid->viewport()->findChildren<QLineEdit *>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

void TKQBE::appendToCell(QTableWidget *grid, int row, int column, const QString &text)
{
    // Starts from the text in the open editor, so what the user has typed but not yet committed is
    // kept.
    writeCell(grid, row, column, editedCell(grid, row, column) + text);
}

void TKQBE::fillFilterGrid(QTableWidget *grid, const FilterColumn *columns, int count, const QStringList &values,
                           bool on)
{
    grid->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        setCell(grid, row, 0, QString::fromUtf8(columns[row].label));
        grid->item(row, 0)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // value() gives an empty text for a position beyond the end, so a short or empty list is
        // accepted.
        setCell(grid, row, 1, on ? values.value(row) : QString());
    }
    grid->resizeColumnToContents(0);
    setFilterGridOn(grid, on);
}

// Gives exactly count entries, blanks included, so that position n keeps meaning filter column n.
QStringList TKQBE::filterValues(const QTableWidget *grid, int count) const
{
    QStringList values;
    for (int row = 0; row < count; ++row)
        values << cell(grid, row, 1);
    return values;
}

// Enables or disables the grid and shows it by colour. Switching off also clears the expressions,
// so a filter that is switched on again by its box starts blank.
void TKQBE::setFilterGridOn(QTableWidget *grid, bool on)
{
    grid->setEnabled(on);
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Base, on ? QApplication::palette().color(QPalette::Base)
                                        : QApplication::palette().color(QPalette::Button));
    grid->setPalette(palette);
    if (!on)
        for (int row = 0; row < grid->rowCount(); ++row)
            setCell(grid, row, 1, QString());
}

// The values are given by position and must follow the order of the fields in TArCampos: column,
// label, type, example.
ExampleRows TKQBE::gridRows() const
{
    ExampleRows rows;
    for (int row = 0; row < StringGrid1->rowCount(); ++row)
        rows << TArCampos{cell(StringGrid1, row, ColCampo), cell(StringGrid1, row, ColDescripcion),
                          cell(StringGrid1, row, ColTipo), cell(StringGrid1, row, ColExpresion)};
    return rows;
}

bool TKQBE::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == StringGrid1->viewport() && event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // The position of the event is relative to the viewport, which is what indexAt() expects.
        const QModelIndex index = StringGrid1->indexAt(help->pos());
        const bool label = index.isValid() && index.column() == ColDescripcion;
        QToolTip::showText(help->globalPos(), label ? index.data().toString() : kGridHint, StringGrid1);
        // Marks the event as handled, so the table does not show a tooltip of its own.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// --- editing aids

void TKQBE::AgregarOperador(const QString &code)
{
    // Without a current row there is nowhere to write, and the choice is ignored.
    QTableWidget *grid = m_activeGrid ? m_activeGrid : StringGrid1;
    const int row = grid->currentRow();
    if (row >= 0)
        appendToCell(grid, row, grid == StringGrid1 ? int(ColExpresion) : 1, code);
}

void TKQBE::KsFchQBEClick()
{
    const int row = StringGrid1->currentRow();
    if (row < 0)
        return;
    // The date button leaves the date in the short date format, or "Unknown".
    if (KsFchQBE->Fecha == QLatin1String("Unknown"))
        return;
    // The date is read in the short format and written in the one chosen in the menu, which may
    // differ from it.
    const QString date = rtl::FormatDateTime(FStFormatoFecha, rtl::StrToDate(KsFchQBE->Fecha));
    QString example = editedCell(StringGrid1, row, ColExpresion);
    // The template has to go first, or the date would be added after it. An empty cell gets the
    // bare date, 31/12/2020, which the language reads as an equality; a cell with ">=" becomes ">=
    // '31/12/2020'".
    if (example.compare(FStFormatoSesion, Qt::CaseInsensitive) == 0)
        example.clear();
    writeCell(StringGrid1, row, ColExpresion, example.isEmpty() ? date : example + " '" + date + "'");
}

void TKQBE::Limpiar()
{
    // Date rows get the template back and the others become empty. The sort list and the saved
    // queries are left alone.
    for (int row = 0; row < StringGrid1->rowCount(); ++row)
        setCell(StringGrid1, row, ColExpresion,
                cell(StringGrid1, row, ColTipo) == QLatin1String("D") ? FStFormatoSesion : QString());
    for (const QChar letter : kEstados)
        estadoBox(letter)->setChecked(false);
    CBAdicContr->setChecked(false);
    CBAdicEmple->setChecked(false);
    // Called directly as well, because setChecked(false) sends no signal when the box was already
    // unchecked.
    setFilterGridOn(SGAdicContr, false);
    setFilterGridOn(SGAdicEmple, false);
}

// --- sort order

QStringList TKQBE::orderItems() const
{
    // The list's order is the sort priority, and the texts have the form "COLUMN - ASC" that the
    // example language expects.
    QStringList items;
    for (int i = 0; i < ListBoxO->count(); ++i)
        items << ListBoxO->item(i)->text();
    return items;
}

void TKQBE::Ordenar()
{
    const int row = StringGrid1->currentRow();
    if (row < 0)
        return;
    const QString column = cell(StringGrid1, row, ColCampo);
    // A column can be listed once, whatever its direction: with "COD_EMPL - ASC" present, adding
    // COD_EMPL as Desc does nothing. setDirection() changes the entry instead.
    for (const QString &item : orderItems())
        if (item.section(QStringLiteral(" - "), 0, 0) == column)
            return;
    ListBoxO->addItem(column + (RdBtnDesc->isChecked() ? " - DESC" : " - ASC"));
}

void TKQBE::setDirection(bool descending)
{
    // With no entry selected, the radio button just sets the direction for the next column added
    // by Ordenar().
    QListWidgetItem *item = ListBoxO->currentItem();
    if (!item)
        return;
    item->setText(item->text().section(QStringLiteral(" - "), 0, 0) + (descending ? " - DESC" : " - ASC"));
}

void TKQBE::moveOrderItem(int step)
{
    const int from = ListBoxO->currentRow();
    const int to = from + step;
    // currentRow() is -1 when nothing is selected. Moves past either end are ignored.
    if (from < 0 || to < 0 || to >= ListBoxO->count())
        return;
    // The item is taken out before it is inserted, so the target counts in the shortened list. For
    // A, B, C, moving A by 1 leaves B, C and inserts at 1, giving B, A, C.
    ListBoxO->insertItem(to, ListBoxO->takeItem(from));
    ListBoxO->setCurrentRow(to);
}

// --- saved queries

void TKQBE::SetupConsultas()
{
    LstVwConsulta->clear();
    const QStringList names = m_saved->names();
    for (const QString &name : names) {
        auto *item = new QListWidgetItem(historyIcon(0), name);
        // The item is filled before it joins the list, so these changes do not reach
        // renameEdited(). kNameRole keeps the saved name apart from the visible text, which the
        // user can edit.
        item->setData(kIconRole, 0);
        item->setData(kNameRole, name);
        // editItem() needs this flag; the list's edit triggers are off, so it does not open an
        // editor by itself.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        LstVwConsulta->addItem(item);
    }
    FConsultas = int(names.size());
}

void TKQBE::GuardarExpresion(const QString &pStFileName)
{
    // Hands over the examples with an empty sort order. GuardarOrdenamiento() does the reverse,
    // and NuevaConsulta() calls both with the same name.
    m_saved->save(pStFileName, gridRows(), {});
}

void TKQBE::GuardarOrdenamiento(const QString &pStFileName)
{
    m_saved->save(pStFileName, {}, orderItems());
}

void TKQBE::VisualizaConsulta(const QString &pStFileName)
{
    // load() starts from the rows now in the grid. Afterwards just the expressions are written
    // back, while the sort list is replaced as a whole.
    ExampleRows rows = gridRows();
    QStringList order;
    m_saved->load(pStFileName, rows, order, FStFormatoSesion, rtl::FormatSettings::global().DateSeparator);
    ListBoxO->clear();
    for (int row = 0; row < rows.size(); ++row)
        setCell(StringGrid1, row, ColExpresion, rows[row].lStValoCampo);
    ListBoxO->addItems(order);
}

bool TKQBE::BorraConsulta(const QString &pStFileName)
{
    return m_saved->remove(pStFileName);
}

void TKQBE::NuevaConsulta()
{
    // The new query stores what the dialog shows at this moment, both examples and sort order.
    const QString name = m_saved->newName(FConsultas);
    GuardarExpresion(name);
    GuardarOrdenamiento(name);
    auto *item = new QListWidgetItem(historyIcon(0), name);
    item->setData(kIconRole, 0);
    item->setData(kNameRole, name);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    LstVwConsulta->addItem(item);
}

void TKQBE::markConsulta(QListWidgetItem *current)
{
    // Changing the icon or its role would send itemChanged. During a rename, when text and saved
    // name differ, that would enter renameEdited() again. A null current clears all marks.
    const QSignalBlocker blocker(LstVwConsulta);
    for (int i = 0; i < LstVwConsulta->count(); ++i) {
        QListWidgetItem *item = LstVwConsulta->item(i);
        const int icon = item == current ? 1 : 0;
        item->setData(kIconRole, icon);
        item->setIcon(historyIcon(icon));
    }
}

void TKQBE::SeleccionarConsulta(QListWidgetItem *item)
{
    if (!item)
        return;
    markConsulta(item);
    // Loads by the saved name and not by the visible text.
    VisualizaConsulta(item->data(kNameRole).toString());
}

void TKQBE::focusConsulta(int row)
{
    LstVwConsulta->setFocus();
    // Stepping before the first or after the last query moves the focus to the list but loads
    // nothing.
    if (row < 0 || row >= LstVwConsulta->count())
        return;
    LstVwConsulta->setCurrentRow(row);
    // Selecting a row from code sends no itemClicked, so the query is loaded by a direct call.
    SeleccionarConsulta(LstVwConsulta->item(row));
}

void TKQBE::ConsultaAnterior()
{
    const int row = LstVwConsulta->currentRow();
    // With no current query, both directions start at the first one.
    focusConsulta(row < 0 ? 0 : row - 1);
}

void TKQBE::ConsultaSiguiente()
{
    const int row = LstVwConsulta->currentRow();
    focusConsulta(row < 0 ? 0 : row + 1);
}

void TKQBE::BorrarConsultaActual()
{
    QListWidgetItem *item = LstVwConsulta->currentItem();
    // The entry leaves the list only after the saved query was removed; otherwise list and count
    // stay as they are.
    if (item && BorraConsulta(item->data(kNameRole).toString())) {
        --FConsultas;
        delete item;
    }
}

void TKQBE::RenombrarConsulta()
{
    // Just opens the editor. The rename itself happens in renameEdited(), once the new text is
    // committed.
    if (QListWidgetItem *item = LstVwConsulta->currentItem())
        LstVwConsulta->editItem(item);
}

void TKQBE::renameEdited(QListWidgetItem *item)
{
    const QString old = item->data(kNameRole).toString();
    // Other changes to an item also arrive here; equal names mean there is nothing to rename.
    if (item->text() == old)
        return;
    markConsulta(nullptr);
    // The setText() calls below would otherwise send itemChanged and start this method again.
    const QSignalBlocker blocker(LstVwConsulta);
    const bool renamed = ui::runGuarded([&] {
        // The stored name changes last. If rename() throws, the lines after it are skipped,
        // kNameRole still holds the old name and the visible text is put back to it.
        m_saved->rename(old, item->text());
        item->setText(item->text().trimmed());
        item->setData(kNameRole, item->text());
    });
    if (!renamed) item->setText(old);
}

} // namespace qbe
