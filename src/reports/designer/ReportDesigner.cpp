/*
 * Builds the designer window around one DesignerModel, which holds the working design, and wires
 * the menus, tool bar, page view and property panel to it. The constructor loads the report's
 * design into the model before build(), because the panel's data dictionary is made from it.
 * Actions are registered by name, so the tool bar, the query menu and callers can look them up.
 * Edits go to the model and its undo stack. The report's Design is replaced by Save(), and for the
 * length of a call by withWorkingDesign(), which a preview and the evaluation of query parameters
 * use.
 */
#include "reports/designer/ReportDesigner.h"

#include "reports/Report.h"
#include "reports/designer/DesignView.h"
#include "reports/designer/DesignerModel.h"
#include "reports/designer/PageSetupDialog.h"
#include "reports/designer/PropertyPanel.h"
#include "reports/designer/ServerQueryDialog.h"
#include "reports/designer/TextEditorDialog.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

// The resource function lives outside any namespace.
static void registerDesignerPictures() { Q_INIT_RESOURCE(reports); }

namespace reports {

using namespace designer;
using engine::BandKind;
using engine::ObjectKind;

namespace {

// Rich text that Help() hands to a QTextBrowser. Angle brackets inside sample expressions are
// written as character entities, or they would be parsed as tags. The raw literal ends at the
// first closing parenthesis followed by a double quote, so the text must not contain that pair.
const QString HelpText = QStringLiteral(R"(<h3>Diseñador de reportes</h3>
<p>La hoja muestra el papel a escala con sus márgenes y las bandas del reporte una bajo otra, cada una con su
título: el encabezado de página, el encabezado de columnas, los datos maestros (una línea por registro),
el resumen y el pie de página.</p>
<p><b>Insertar:</b> elija en el menú <i>Insertar</i> un texto, un texto del sistema (página, fecha, hora...),
una imagen, una línea o un rectángulo y haga clic en la banda donde debe ir.</p>
<p><b>Seleccionar:</b> clic sobre un objeto; Mayúsculas o Ctrl y clic para agregar o quitar objetos; arrastre
sobre un espacio vacío para seleccionar todos los objetos que toque el rectángulo.</p>
<p><b>Mover y cambiar el tamaño:</b> arrastre los objetos o sus marcas de tamaño; las flechas mueven un
milímetro (con Mayúsculas, un píxel); Ctrl y las flechas cambian el tamaño. Los movimientos del ratón se
ajustan a la cuadrícula de un milímetro; con Alt no se ajustan. Arrastre el borde inferior de una banda para
cambiar su alto; arrastre objetos sobre otra banda para pasarlos a ella. Supr elimina la selección y Ctrl+D
la duplica.</p>
<p><b>Textos:</b> el texto de un objeto puede llevar expresiones entre corchetes: campos como
<tt>[QryDatos."NOM_EMPL"]</tt>, variables como <tt>[gStTitulo]</tt>, funciones como
<tt>[ValorEscrito(&lt;QryDatos."MONTO"&gt;)]</tt> y palabras del sistema como <tt>[PAGE#]</tt> o
<tt>[DATE]</tt>. Haga doble clic en un texto para editarlo con el generador de expresiones.</p>
<p><b>Guión:</b> este diseñador no tiene guión (script) de diseño. Los reportes del motor anterior podían llevar
un guión en PascalScript; aquí todo cálculo se escribe como expresión entre corchetes en los textos.</p>
<p><b>Consultas del servidor:</b> <i>Insertar → Consulta del servidor</i> agrega una consulta que el reporte
ejecuta en el servidor de aplicaciones al prepararse: un nombre, una instrucción SELECT y sus parámetros
(<tt>:NOMBRE</tt> en el SQL), cada uno con su tipo y la expresión que le da valor, por ejemplo una variable del
reporte. <i>Probar</i> la ejecuta una vez y muestra sus columnas. Después elija la consulta como datos de una
banda de datos maestros. El menú <i>Consultas</i> las edita y las elimina.</p>
<p>Deshacer (Ctrl+Z) y rehacer (Ctrl+Y) recorren cada acción. <i>Vista previa</i> prepara el reporte tal como
está; <i>Guardar</i> deja el diseño en el reporte.</p>)");

} // namespace

ReportDesigner::ReportDesigner(Report &report, QWidget *parent)
    : QDialog(parent), m_report(report), m_model(new DesignerModel(this))
{
    // Q_INIT_RESOURCE registers the pictures even when they are linked from a static library,
    // where the linker may otherwise drop them. It runs before build(), which makes an icon from a
    // resource path.
    registerDesignerPictures();
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(QStringLiteral("Diseñador de reportes"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    const QRect screen = this->screen()->availableGeometry();
    // Takes at most nine tenths of the usable screen. An area of 1366 x 728 gives a window of 1229
    // x 655, while 1920 x 1040 gives the full 1280 x 880.
    resize(std::min(1280, screen.width() * 9 / 10), std::min(880, screen.height() * 9 / 10));
    m_model->setDesign(report.Design);
    build();
    // The connections come after build(): the designChanged handler uses m_panel, which is null
    // until then, and updateActions() walks the action lists that build() fills.
    connect(m_model, &DesignerModel::selectionChanged, this, &ReportDesigner::updateActions);
    connect(m_model, &DesignerModel::designChanged, this, [this] {
        // A new dictionary goes to the panel only if the queries differ from the ones it was last
        // given, so other design changes do not reset its dataset boxes.
        if (m_model->design().serverQueries != m_queriesShown) {
            m_queriesShown = m_model->design().serverQueries;
            m_panel->setDictionary(DataDictionary::of(m_report, m_model->design()));
        }
    });
    // The panel was just built with these queries. Recording them keeps the first unrelated change
    // from rebuilding the dictionary.
    m_queriesShown = m_model->design().serverQueries;
    // Sets the starting state by hand, since selectionChanged was not connected while the design
    // was loaded.
    updateActions();
}

// The model and the widgets are children of the dialog, so Qt deletes them with it.
ReportDesigner::~ReportDesigner() = default;

// The answer comes from saved() and not from the dialog's result, because closing goes through
// reject() even after a save. A user who saves, changes more and then discards that still gets
// true.
bool ReportDesigner::edit(Report &report, QWidget *parent)
{
    ReportDesigner designer(report, parent);
    ui::Dialogs::instance().runModal(designer);
    return designer.saved();
}

// Gives null for an unknown name. build() and buildQueryMenu() pass the result straight on to a
// menu or tool bar, so the names they ask for must match exactly and be registered earlier.
QAction *ReportDesigner::action(const QString &name) const
{
    const auto found = m_actions.find(name);
    return found == m_actions.end() ? nullptr : found->second;
}

// The menu owns the new action, and m_actions only points to it. A name must be used once: a
// second action under the same name would replace the first in the map. The slot is wrapped by
// ui::guarded before it is connected, and the default key sequence is empty, which means no
// shortcut.
QAction *ReportDesigner::addAction(QMenu *menu, const char *name, const QString &text, std::function<void()> slot,
                                   const QKeySequence &shortcut)
{
    auto *action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, ui::guarded(std::move(slot)));
    m_actions[QLatin1String(name)] = action;
    return action;
}

// The order of the steps matters. The view exists before buildZoom() connects to it, the insert
// menu comes before the query menu, which reuses its server query action, and the tool bar is
// filled last because it needs the finished actions and the zoom box.
void ReportDesigner::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *menus = new QMenuBar(this);
    layout->setMenuBar(menus);
    auto *tools = new QToolBar(this);
    layout->addWidget(tools);
    auto *splitter = new QSplitter(this);
    m_view = new DesignView(*m_model, splitter);
    auto *scroll = new QScrollArea(splitter);
    m_panel = new PropertyPanel(*m_model, DataDictionary::of(m_report, m_model->design()), scroll);
    scroll->setWidget(m_panel);
    scroll->setWidgetResizable(true);
    // Leaves room for the panel, its vertical scroll bar and four pixels more, so the panel need
    // not scroll sideways. A panel of 300 and a bar of 14 give 318.
    scroll->setMinimumWidth(m_panel->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width() + 4);
    // Index 0 is the page view, which takes the extra width when the window grows; the panel's
    // index keeps the default stretch of 0.
    splitter->setStretchFactor(0, 1);
    layout->addWidget(splitter, 1);
    // The panel and the view both open the text editor through this one function. An invalid
    // reference stops here, before EditText() asks the model for the object.
    const auto editText = [this](ObjectRef ref) {
        if (ref.isValid()) EditText(ref.band, ref.object);
    };
    m_panel->OnEditText = editText;
    connect(m_view, &DesignView::objectActivated, this, ui::guarded(editText));

    QMenu *file = menus->addMenu(QStringLiteral("&Archivo"));
    addAction(file, "actSave", QStringLiteral("&Guardar"), [this] { Save(); }, QKeySequence::Save);
    addAction(file, "actPreview", QStringLiteral("&Vista previa"), [this] { Preview(); }, QKeySequence(Qt::Key_F5));
    addAction(file, "actPageSetup", QStringLiteral("&Configurar página..."), [this] { PageSetup(); });
    file->addSeparator();
    addAction(file, "actClose", QStringLiteral("&Cerrar"), [this] { reject(); });

    QMenu *edit = menus->addMenu(QStringLiteral("&Edición"));
    // The undo stack makes these two actions itself and enables or disables them as its position
    // changes. They therefore bypass addAction() and are entered in m_actions by hand below.
    QAction *undo = m_model->undoStack().createUndoAction(this, QStringLiteral("&Deshacer"));
    QAction *redo = m_model->undoStack().createRedoAction(this, QStringLiteral("&Rehacer"));
    undo->setObjectName(QStringLiteral("actUndo"));
    redo->setObjectName(QStringLiteral("actRedo"));
    undo->setShortcut(QKeySequence::Undo);
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    // A platform may bind redo to other keys, such as Ctrl+Shift+Z, but the help text promises
    // Ctrl+Y. Putting it first also makes it the key the menu shows; if it is already bound, the
    // platform's order stays.
    if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y))) redoKeys.prepend(QKeySequence(Qt::CTRL | Qt::Key_Y));
    redo->setShortcuts(redoKeys);
    edit->addActions({undo, redo});
    m_actions[undo->objectName()] = undo;
    m_actions[redo->objectName()] = redo;
    edit->addSeparator();
    // Being in m_needSelection lets updateActions() disable this action when nothing is selected.
    // The selection is read when the action runs, not when the menu is built.
    m_needSelection.append(addAction(edit, "actDelete", QStringLiteral("&Eliminar"),
                                     [this] { m_model->removeObjects(m_model->selection()); }));
    m_needSelection.append(addAction(edit, "actDuplicate", QStringLiteral("D&uplicar"),
                                     [this] { m_model->duplicate(m_model->selection()); },
                                     QKeySequence(Qt::CTRL | Qt::Key_D)));

    buildInsertMenu(menus->addMenu(QStringLiteral("&Insertar")));
    buildQueryMenu(menus->addMenu(QStringLiteral("&Consultas")));
    buildAlignMenu(menus->addMenu(QStringLiteral("Ali&near")));
    buildBandMenu(menus->addMenu(QStringLiteral("&Bandas")));
    buildZoom(menus->addMenu(QStringLiteral("&Ver")));
    QMenu *help = menus->addMenu(QStringLiteral("&?"));
    addAction(help, "actHelp", QStringLiteral("&Ayuda del diseñador"), [this] { Help(); }, QKeySequence::HelpContents);

    tools->addActions({action("actSave"), action("actPreview"), undo, redo});
    tools->addSeparator();
    for (const char *name : {"actInsertText", "actInsertPicture", "actInsertLine", "actInsertBox", "actInsertServerQuery"})
        tools->addAction(action(QLatin1String(name)));
    tools->addSeparator();
    for (const char *name : {"actAlignLeft", "actAlignRight", "actAlignTop", "actAlignBottom"})
        tools->addAction(action(QLatin1String(name)));
    tools->addSeparator();
    tools->addWidget(cmbZoom);
    tools->addAction(action("actHelp"));
}

void ReportDesigner::buildInsertMenu(QMenu *menu)
{
    // Makes a slot that only sets the view's tool; no object is added to the model here. Kind and
    // text are captured by value because the slot outlives this function.
    const auto tool = [this](ObjectKind kind, const QString &text = {}) {
        return [this, kind, text] { m_view->setTool(kind, text); };
    };
    addAction(menu, "actInsertText", QStringLiteral("&Texto"), tool(ObjectKind::Text, QStringLiteral("Texto")));
    QMenu *system = menu->addMenu(QStringLiteral("Texto del &sistema"));
    const std::pair<const char *, QString> words[] = {
        {"actInsertPage", QStringLiteral("Página: [PAGE#]")},
        {"actInsertPages", QStringLiteral("Página [PAGE#] de [TOTALPAGES#]")},
        {"actInsertDate", QStringLiteral("Fecha: [DATE]")},
        {"actInsertTime", QStringLiteral("Hora: [TIME]")},
        {"actInsertLineNumber", QStringLiteral("[LINE#]")}};
    // Paired with words by position: captions[1] is the menu text of the action that inserts
    // words[1]. Both arrays must keep the same length and order, as the loop counts by words
    // alone.
    const QString captions[] = {QStringLiteral("Número de &página"), QStringLiteral("Página de &total"),
                                QStringLiteral("&Fecha"), QStringLiteral("&Hora"), QStringLiteral("Número de &línea")};
    for (size_t i = 0; i < std::size(words); ++i)
        addAction(system, words[i].first, captions[i], tool(ObjectKind::SystemText, words[i].second));
    addAction(menu, "actInsertPicture", QStringLiteral("&Imagen"), tool(ObjectKind::Picture));
    addAction(menu, "actInsertLine", QStringLiteral("&Línea"), tool(ObjectKind::Line));
    addAction(menu, "actInsertBox", QStringLiteral("&Rectángulo"), tool(ObjectKind::Box));
    menu->addSeparator();
    addAction(menu, "actInsertServerQuery", QStringLiteral("Consulta del servidor"), [this] { AddServerQuery(); })
        ->setIcon(QIcon(QStringLiteral(":/pravel/TDwFrxDataSet")));
}

void ReportDesigner::buildQueryMenu(QMenu *menu)
{
    menu->addAction(action("actInsertServerQuery"));
    QMenu *edit = menu->addMenu(QStringLiteral("&Editar"));
    QMenu *remove = menu->addMenu(QStringLiteral("E&liminar"));
    // The submenus are refilled each time the menu opens, so they show the current names. Clearing
    // them deletes the actions of the last opening, whose captured index may be out of date: once
    // query 0 is removed, the former query 1 is number 0.
    connect(menu, &QMenu::aboutToShow, this, [this, edit, remove] {
        edit->clear();
        remove->clear();
        const QList<engine::ServerQuery> &queries = m_model->design().serverQueries;
        for (int i = 0; i < queries.size(); ++i) {
            connect(edit->addAction(queries[i].name), &QAction::triggered, this, ui::guarded([this, i] { EditServerQuery(i); }));
            connect(remove->addAction(queries[i].name), &QAction::triggered, this,
                    ui::guarded([this, i] { RemoveServerQuery(i); }));
        }
        edit->setEnabled(!queries.isEmpty());
        remove->setEnabled(!queries.isEmpty());
    });
}

void ReportDesigner::buildAlignMenu(QMenu *menu)
{
    const std::tuple<const char *, QString, Alignment> items[] = {
        {"actAlignLeft", QStringLiteral("A la &izquierda"), Alignment::Left},
        {"actAlignRight", QStringLiteral("A la &derecha"), Alignment::Right},
        {"actAlignTop", QStringLiteral("Arri&ba"), Alignment::Top},
        {"actAlignBottom", QStringLiteral("Aba&jo"), Alignment::Bottom},
        {"actAlignHCenter", QStringLiteral("Centros &horizontales"), Alignment::HorizontalCenter},
        {"actAlignVCenter", QStringLiteral("Centros &verticales"), Alignment::VerticalCenter},
        {"actSameWidth", QStringLiteral("Mismo &ancho"), Alignment::SameWidth},
        {"actSameHeight", QStringLiteral("Mismo a&lto"), Alignment::SameHeight}};
    for (const auto &[name, text, alignment] : items) {
        // The separator sets the two size actions apart from the alignments, which works as long
        // as SameWidth is the first of them in the list.
        if (alignment == Alignment::SameWidth) menu->addSeparator();
        // Lambdas cannot portably capture a structured binding before C++20, so the value is
        // copied into a plain variable. The band menu does the same with its kind.
        const Alignment a = alignment;
        // These actions compare objects with one another, so updateActions() enables them from two
        // selected objects up.
        m_needSeveral.append(addAction(menu, name, text, [this, a] { m_model->align(m_model->selection(), a); }));
    }
}

void ReportDesigner::buildBandMenu(QMenu *menu)
{
    QMenu *add = menu->addMenu(QStringLiteral("&Agregar banda"));
    // The order of this list must be that of the BandKind values, because the handler below turns
    // an entry's position into a kind. A new kind put in the wrong place would enable or disable
    // the wrong entries.
    const std::tuple<const char *, QString, BandKind> kinds[] = {
        {"actAddPageHeader", QStringLiteral("Encabezado de &página"), BandKind::PageHeader},
        {"actAddColumnHeader", QStringLiteral("Encabezado de &columnas"), BandKind::ColumnHeader},
        {"actAddMasterData", QStringLiteral("&Datos maestros"), BandKind::MasterData},
        {"actAddSummary", QStringLiteral("&Resumen"), BandKind::Summary},
        {"actAddPageFooter", QStringLiteral("P&ie de página"), BandKind::PageFooter}};
    for (const auto &[name, text, kind] : kinds) {
        const BandKind k = kind;
        addAction(add, name, text, [this, k] { m_model->addBand(k); });
    }
    // Checked on each opening: an entry is enabled only while the design has no band of its kind,
    // so this menu cannot add a second one.
    connect(add, &QMenu::aboutToShow, this, [this, add] {
        for (int i = 0; i < int(add->actions().size()); ++i)
            add->actions()[i]->setEnabled(!m_model->design().band(BandKind(i)));
    });
    addAction(menu, "actRemoveBand", QStringLiteral("&Eliminar banda actual"), [this] {
        // A negative current band means there is none, and then the action does nothing.
        if (m_model->currentBand() >= 0) m_model->removeBand(m_model->currentBand());
    });
}

void ReportDesigner::buildZoom(QMenu *menu)
{
    cmbZoom = new QComboBox(this);
    cmbZoom->setObjectName(QStringLiteral("cmbZoom"));
    // Each entry shows the percentage and carries the factor as its data: "125 %" holds 1.25, the
    // value that setZoom() receives.
    for (int percent : {50, 75, 100, 125, 150, 200, 300}) cmbZoom->addItem(QStringLiteral("%1 %").arg(percent), percent / 100.0);
    // Index 2 is 100 %. The view is not told about it, so the box agrees with the view only while
    // the view starts at a factor of 1.
    cmbZoom->setCurrentIndex(2);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex(). That
    // is why zoomBy below has to set the view's zoom itself.
    connect(cmbZoom, &QComboBox::activated, this, [this](int index) { m_view->setZoom(cmbZoom->itemData(index).toDouble()); });
    // Moves through the listed steps and stops at both ends. From 100 %, index 2, a step of 1
    // gives index 3 and 125 %; at 300 %, index 6, the same step stays at 6. The menu actions and
    // the view's zoomStepped signal share it, which keeps the box and the view together.
    const auto zoomBy = [this](int by) {
        const int index = std::clamp(cmbZoom->currentIndex() + by, 0, cmbZoom->count() - 1);
        cmbZoom->setCurrentIndex(index);
        m_view->setZoom(cmbZoom->itemData(index).toDouble());
    };
    addAction(menu, "actZoomIn", QStringLiteral("&Acercar"), [zoomBy] { zoomBy(1); }, QKeySequence::ZoomIn);
    addAction(menu, "actZoomOut", QStringLiteral("A&lejar"), [zoomBy] { zoomBy(-1); }, QKeySequence::ZoomOut);
    connect(m_view, &DesignView::zoomStepped, this, zoomBy);
}

void ReportDesigner::updateActions()
{
    const auto selected = m_model->selection().size();
    for (QAction *a : m_needSelection) a->setEnabled(selected > 0);
    for (QAction *a : m_needSeveral) a->setEnabled(selected > 1);
}

void ReportDesigner::Save()
{
    m_report.Design = m_model->design();
    // Marks this point of the undo stack as saved, so reject() asks nothing until the design moves
    // away from it. The steps remain, and undo still works after a save.
    m_model->undoStack().setClean();
    m_saved = true;
}

// Lends the report the working design while body runs. The report's own design is kept as a full
// copy, and whatever body does to m_report.Design is lost on return.
void ReportDesigner::withWorkingDesign(const std::function<void()> &body)
{
    const engine::Design kept = m_report.Design;
    // The guard is set before the design is swapped, so the report gets its own design back even
    // if the assignment or body throws.
    const auto restore = qScopeGuard([&] { m_report.Design = kept; });
    m_report.Design = m_model->design();
    body();
}

void ReportDesigner::Preview()
{
    // The working design is in place only until ShowReport() returns. A preview does not count as
    // saving: m_saved and the clean mark stay as they were.
    withWorkingDesign([this] { m_report.ShowReport(); });
}

void ReportDesigner::PageSetup()
{
    PageSetupDialog dialog(m_model->design().page, this);
    // The dialog works on its own page value, and the model is changed only on OK, so cancelling
    // leaves nothing to undo.
    if (ui::Dialogs::instance().runModal(dialog) == ui::mrOk) m_model->setPage(dialog.page());
}

void ReportDesigner::Help()
{
    QDialog help(this);
    help.setObjectName(QStringLiteral("DesignerHelp"));
    help.setWindowTitle(QStringLiteral("Ayuda del diseñador de reportes"));
    help.resize(560, 520);
    auto *layout = new QVBoxLayout(&help);
    auto *text = new QTextBrowser(&help);
    text->setObjectName(QStringLiteral("txtHelp"));
    text->setHtml(HelpText);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &help);
    // A Close button has the reject role, so its click arrives as rejected() and never as
    // accepted().
    connect(buttons, &QDialogButtonBox::rejected, &help, &QDialog::reject);
    layout->addWidget(buttons);
    ui::Dialogs::instance().runModal(help);
}

// Edits a copy of the object and stores it back whole, and only after OK. Objects that are neither
// text nor system text are ignored, so activating a picture or a line opens nothing.
void ReportDesigner::EditText(int band, int object)
{
    engine::ReportObject edited = m_model->object({band, object});
    if (edited.kind != ObjectKind::Text && edited.kind != ObjectKind::SystemText) return;
    // A design can be without a master data band, and band() then gives null; the dialog receives
    // an empty name instead.
    const engine::Band *master = m_model->design().band(BandKind::MasterData);
    TextEditorDialog dialog(edited.text, DataDictionary::of(m_report, m_model->design()),
                            master ? master->name : QString(), this);
    if (ui::Dialogs::instance().runModal(dialog) != ui::mrOk) return;
    edited.text = dialog.text();
    m_model->setObject({band, object}, edited);
}

std::optional<engine::ServerQuery> ReportDesigner::askServerQuery(const engine::ServerQuery &query, int index)
{
    QStringList taken;
    for (const DataDictionary::DataSet &d : DataDictionary::of(m_report, m_model->design()).dataSets) taken.append(d.name);
    // When an existing query is edited, its own name must not count as taken, or accepting it
    // unchanged would be refused. With QryDatos and Consulta1 in the list, editing Consulta1
    // leaves only QryDatos. A new query has index -1 and is checked against them all.
    if (index >= 0) taken.removeOne(query.name);
    // The dialog calls this to give parameters their values on a trial run. It evaluates against
    // the working design, so changes not yet saved count. The value leaves through a captured
    // variable because withWorkingDesign() returns nothing.
    ServerQueryDialog dialog(query, taken, [this](const QString &expression) {
        rtl::Variant value;
        withWorkingDesign([&] { value = m_report.EvaluateExpression(expression); });
        return value;
    }, this);
    if (ui::Dialogs::instance().runModal(dialog) != ui::mrOk) return std::nullopt;
    return dialog.query();
}

void ReportDesigner::AddServerQuery()
{
    engine::ServerQuery query;
    query.name = uniqueName(m_model->design(), QStringLiteral("Consulta"));
    if (const auto added = askServerQuery(query, -1)) m_model->addServerQuery(*added);
}

// The index must be one of the current serverQueries; it is not checked here. The query menu meets
// this by rebuilding its entries each time it opens.
void ReportDesigner::EditServerQuery(int index)
{
    if (const auto edited = askServerQuery(m_model->design().serverQueries[index], index))
        m_model->setServerQuery(index, *edited);
}

void ReportDesigner::RemoveServerQuery(int index) { m_model->removeServerQuery(index); }

// Escape and the window's close button also end up here, as QDialog sends both through reject().
// Cancel returns before the base call, which keeps the window open; Yes saves first; No falls
// through and drops the changes. Undoing back to the last saved step counts as clean, so nothing
// is asked then.
void ReportDesigner::reject()
{
    if (!m_model->undoStack().isClean()) {
        const int answer = ui::Dialogs::instance().MessageBox(QStringLiteral("¿Desea guardar los cambios del diseño?"),
                                                             windowTitle(), ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
        if (answer == ui::IDCANCEL) return;
        if (answer == ui::IDYES) Save();
    }
    QDialog::reject();
}

} // namespace reports
