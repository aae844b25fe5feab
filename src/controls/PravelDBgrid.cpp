/*
 * A table view over a dataset that paints rows by record state and turns column titles into links.
 * The dataset model feeds a title proxy, which the view shows; the delegate asks cellColors for
 * every cell, so a colour change needs only a viewport update. The current row is kept the same in
 * view and dataset by two handlers, one for each direction. Mouse events of the header arrive
 * through eventFilter, which drives the title highlight and opens links. Data access and title
 * highlighting need setDataSource first, while colours and links are held by field name and
 * outlast a change of source.
 */
#include "PravelDBgrid.h"

#include "LinkCondition.h"
#include "LinkOpener.h"
#include "db/DataSet.h"
#include "db/DataSetModel.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "ui/Guarded.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace controls {

// The titles: black and bold while the mouse is over them with links on, the linked title
// under the mouse blue and underlined.
class TPravelDBgrid::TitleModel : public QIdentityProxyModel {
public:
    explicit TitleModel(TPravelDBgrid *grid) : QIdentityProxyModel(grid), m_grid(grid) {}

    void setHovered(bool over, int column)
    {
        // Mouse moves within one title arrive in numbers; only a real change makes the header
        // repaint.
        if (over == m_over && column == m_column) return;
        m_over = over;
        m_column = column;
        // All titles are announced, not just the hovered one, because entering the header turns
        // every title bold. qMax keeps the last section at 0 when there are no columns.
        emit headerDataChanged(Qt::Horizontal, 0, qMax(0, columnCount() - 1));
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || !m_over || !m_grid->Vincular())
            return QIdentityProxyModel::headerData(section, orientation, role);
        // A column of -1, used when no title is under the mouse, matches no section, so nothing is
        // shown as linked.
        const bool linked = section == m_column && !m_grid->linkOf(section).isEmpty();
        if (role == Qt::FontRole) {
            QFont font = m_grid->horizontalHeader()->font();
            font.setBold(true);
            font.setUnderline(linked);
            return font;
        }
        if (role == Qt::ForegroundRole) return QColor(linked ? Qt::blue : Qt::black);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

private:
    TPravelDBgrid *m_grid;
    bool m_over = false;
    int m_column = -1;
};

namespace {

// Paints each cell in the colours the grid gives it.
class RowColorDelegate : public QStyledItemDelegate {
public:
    explicit RowColorDelegate(TPravelDBgrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class fills the option from the model first; called later, it could overwrite
        // the settings made below.
        QStyledItemDelegate::initStyleOption(option, index);
        const TPravelDBgrid::CellColors colors = m_grid->cellColors(index.row(), index.column());
        // Without the selected state the style does not paint its own highlight over the row
        // colours; the current row gets its look from cellColors.
        option->state &= ~QStyle::State_Selected;
        option->backgroundBrush = colors.background;
        option->palette.setColor(QPalette::Text, colors.text);
        option->font.setItalic(colors.unsaved);
        const db::Field *field = m_grid->fieldAt(index.column());
        const QColor marker = field && m_grid->OnCellMarker
                                  ? m_grid->OnCellMarker(*field, index.data(Qt::DisplayRole).toString())
                                  : QColor();
        if (marker.isValid()) {
            // The mark travels as the item's decoration, so the style makes room for it beside the
            // text and the background stays as set above.
            QPixmap mark(8, 8);
            mark.fill(marker);
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->icon = QIcon(mark);
            option->decorationSize = mark.size();
        }
    }

private:
    TPravelDBgrid *m_grid;
};

} // namespace

TPravelDBgrid::TPravelDBgrid(QWidget *parent) : QTableView(parent)
{
    setItemDelegate(new RowColorDelegate(this));
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setMouseTracking(true);
    // The header's mouse events go to its viewport, but the header itself is watched too;
    // eventFilter treats both alike.
    horizontalHeader()->viewport()->installEventFilter(this);
    horizontalHeader()->installEventFilter(this);
    viewport()->setMouseTracking(true);
}

TPravelDBgrid::~TPravelDBgrid()
{
    // The model lets go of its data source when it goes, which must not reach a grid half gone.
    if (m_model) disconnect(m_model, nullptr, this, nullptr);
}

db::DataSource *TPravelDBgrid::DataSource() const { return m_model ? m_model->dataSource() : nullptr; }

void TPravelDBgrid::setDataSource(db::DataSource *source)
{
    // The proxy goes before the model it reads from, and both are replaced together so that the
    // view never shows titles over an old source.
    delete m_titles;
    delete m_model;
    m_model = new db::DataSetModel(source, this);
    m_titles = new TitleModel(this);
    m_titles->setSourceModel(m_model);
    setModel(m_titles);
    // Dataset to view: a move of the current record moves the cell cursor, keeping its column, or
    // taking column 0 when there was none. The row comparison here and the one in currentChanged
    // stop the two from calling each other endlessly. A negative row leaves the cursor alone.
    connect(m_model, &db::DataSetModel::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != currentIndex().row())
            setCurrentIndex(model()->index(row, qMax(0, currentIndex().column())));
        viewport()->update();
    });
}

db::Field *TPravelDBgrid::fieldAt(int column) const { return m_model ? m_model->fieldAt(column) : nullptr; }

ui::TColor TPravelDBgrid::ColumnColor(const QString &fieldName) const
{
    // Names are stored and looked up in upper case, so the case of a field name does not matter.
    return m_columnColors.value(fieldName.toUpper(), ui::clWindow);
}

void TPravelDBgrid::setColumnColor(const QString &fieldName, ui::TColor color)
{
    m_columnColors.insert(fieldName.toUpper(), color);
    viewport()->update();
}

bool TPravelDBgrid::IsReadOnlyColor(ui::TColor color)
{
    return color == ui::clReadOnlyGrey || color == ui::clInactiveCaption || color == ui::clScrollBar || color == 8421504;
}

TPravelDBgrid::CellColors TPravelDBgrid::cellColors(int row, int column) const
{
    // The cases are tried in order of precedence. A read-only colour wins even in the current row;
    // next comes the focus colour, then the alternating colours, with maroon text for an unsaved
    // row. A column colour outside the read-only set does not change the painting. The unsaved
    // flag is carried in every case, so italics show even where maroon does not.
    const db::Field *field = fieldAt(column);
    const ui::TColor own = field ? ColumnColor(field->FieldName()) : ui::clWindow;
    const bool readOnly = IsReadOnlyColor(own);
    const bool current = m_model && row == m_model->currentRow();
    if (current && !readOnly) return {ui::toQColor(ColorFoco), ui::toQColor(ui::clHighlightText), unsavedRow(row)};
    if (readOnly) return {ui::toQColor(own), ui::toQColor(ui::clWindowText), unsavedRow(row)};
    // Records count from 1: row 0 is record 1, odd, and takes ColorFilaA; row 1 is record 2 and
    // takes ColorFilaB.
    const int recordNumber = row + 1;
    const ui::TColor background = recordNumber % 2 == 1 ? ColorFilaA : ColorFilaB;
    if (unsavedRow(row)) return {ui::toQColor(background), ui::toQColor(ui::clMaroon), true};
    return {ui::toQColor(background), ui::toQColor(ui::clWindowText)};
}

bool TPravelDBgrid::unsavedRow(int row) const
{
    // Without a source or dataset no row counts as unsaved.
    const db::DataSet *dataSet = DataSource() ? DataSource()->DataSet() : nullptr;
    return dataSet && dataSet->shownUpdateStatus(row) != db::usUnmodified;
}

void TPravelDBgrid::EstablecerColores(bool pBoDefault, QChar pChItem, ui::TColor pColor)
{
    switch (pChItem.unicode()) {
    case 'A': ColorFilaA = pColor; break;
    case 'B': ColorFilaB = pColor; break;
    case 'F': ColorFoco = pColor; break;
    // 'G' ignores pColor. With pBoDefault both row colours become clInfoBk and the focus colour
    // stays as it is; without it the rows alternate white and clInfoBk and the focus colour is
    // reset too.
    case 'G':
        ColorFilaA = pBoDefault ? ui::clInfoBk : ui::clWhite;
        ColorFilaB = ui::clInfoBk;
        if (!pBoDefault) ColorFoco = ui::clHighlight;
        break;
    default: break;
    }
    viewport()->update();
}

void TPravelDBgrid::CrearVinculos(const QStringList &fields, const rtl::Variant &paths)
{
    // FCampos and FPaths are parallel lists, so a call whose counts differ is dropped whole. Later
    // calls add to the earlier links.
    if (!paths.isArray() || paths.toArray().size() != fields.size()) return;
    m_vincular = true;
    FCampos += fields;
    for (const rtl::Variant &path : paths.toArray()) FPaths << path.toString();
}

QString TPravelDBgrid::linkOf(int column) const
{
    const db::Field *field = fieldAt(column);
    if (!field) return QString();
    // The first entry for a field wins, so linking the same field again does not replace its
    // target.
    for (qsizetype i = 0; i < FCampos.size(); ++i)
        if (FCampos[i].compare(field->FieldName(), Qt::CaseInsensitive) == 0) return FPaths.value(i);
    return QString();
}

void TPravelDBgrid::openLink(int column)
{
    const QString target = linkOf(column);
    db::Field *field = fieldAt(column);
    if (target.isEmpty() || !field) return;
    // The opener is made at the first link followed and reused after that; false means programs
    // are started without being updated first.
    if (!m_opener) m_opener = std::make_unique<LinkOpener>(false);
    // The opener throws when a target cannot be opened, and this runs inside a Qt event handler,
    // which exceptions must not leave. The condition is taken from the field's value in the
    // current row, whatever row the mouse came from.
    ui::runGuarded([&] { m_opener->open(target, gridLinkCondition(*field), field->DataSet()); });
}

void TPravelDBgrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // View to dataset: the other half of the row synchronisation set up in setDataSource.
    if (m_model && current.isValid() && current.row() != m_model->currentRow()) m_model->setCurrentRow(current.row());
    viewport()->update();
}

void TPravelDBgrid::mouseMoveEvent(QMouseEvent *event)
{
    // A move over the cells means the mouse is no longer on a title, so the highlight is cleared
    // even if the header's Leave event did not do it.
    if (m_titles) m_titles->setHovered(false, -1);
    QTableView::mouseMoveEvent(event);
    if (OnMouseMove) OnMouseMove(*this, event->modifiers(), int(event->position().x()), int(event->position().y()));
}

// Escape with no cell open drops the row's pending change, as a data grid does: without it a
// keyboard user has no way back from an edit begun in the grid.
void TPravelDBgrid::keyPressEvent(QKeyEvent *event)
{
    db::DataSet *dataSet = DataSource() ? DataSource()->DataSet() : nullptr;
    // While a cell editor is open, Escape is left to the base class, and so it is when the dataset
    // has no edit or insert under way.
    if (event->key() == Qt::Key_Escape && state() != EditingState && dataSet
        && (dataSet->State() == db::dsEdit || dataSet->State() == db::dsInsert)) {
        ui::runGuarded([&] { dataSet->Cancel(); });
        return;
    }
    QTableView::keyPressEvent(event);
}

bool TPravelDBgrid::eventFilter(QObject *watched, QEvent *event)
{
    QHeaderView *header = horizontalHeader();
    if (m_titles && (watched == header->viewport() || watched == header)) {
        if (event->type() == QEvent::MouseMove && m_vincular) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // logicalIndexAt gives the model's column even after sections were moved, which is
            // what headerData and fieldAt expect; beyond the last title it gives -1.
            m_titles->setHovered(true, header->logicalIndexAt(mouse->position().toPoint()));
        } else if (event->type() == QEvent::Leave) {
            m_titles->setHovered(false, -1);
        } else if (event->type() == QEvent::MouseButtonPress && m_vincular) {
            // The right button alone, without another button or key, opens the link.
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // button() is the one just pressed and buttons() all those held, so a right press with
            // the left still down fails the second test.
            if (mouse->button() == Qt::RightButton && mouse->buttons() == Qt::RightButton
                && mouse->modifiers() == Qt::NoModifier) {
                openLink(header->logicalIndexAt(mouse->position().toPoint()));
                // The press is consumed even when the title has no link, so the header does not
                // handle it as well.
                return true;
            }
        }
    }
    return QTableView::eventFilter(watched, event);
}

} // namespace controls
