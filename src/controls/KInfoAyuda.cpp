/*
 * Makes labels act as links: an event filter colours a label under the mouse and, on a left click,
 * opens its target with a condition built from the current record. The record comes from the
 * label's buddy, which must be a data-aware control. Link records belong to this object and are
 * replaced as a set, while the key pairs are kept in a separate list and survive that replacement.
 */
#include "KInfoAyuda.h"

#include "LinkCondition.h"
#include "LinkOpener.h"
#include "db/DataSet.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "ui/Color.h"
#include "ui/FieldControl.h"
#include "ui/Guarded.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace controls {

namespace {

void paintLabel(QLabel *label, ui::TColor color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ui::toQColor(color));
    label->setPalette(palette);
}

// The label's focus control: a data-aware control, whose record the link is about.
const ui::FieldControl *focusEdit(const QLabel *label) { return dynamic_cast<const ui::FieldControl *>(label->buddy()); }

} // namespace

TKInfoAyuda::TKInfoAyuda(QObject *owner) : QObject(owner), m_opener(std::make_unique<LinkOpener>(true)) {}

TKInfoAyuda::~TKInfoAyuda() { removeLinks(); }

void TKInfoAyuda::removeLinks()
{
    for (TInfoAyudaControls *link : m_links) {
        // The pointer is null once the window has deleted the label; then only the record is left
        // to free.
        if (link->ObjetoLabel) {
            link->ObjetoLabel->removeEventFilter(this);
            link->ObjetoLabel->unsetCursor();
        }
        delete link;
    }
    m_links.clear();
}

// Only registers the record, which removeLinks() deletes later. The cursor and the event filter
// are set by AsignarEventosMouseDown(); without the filter the label's events never arrive here.
TInfoAyudaControls *TKInfoAyuda::GenerarInfoLabels(QLabel *label, const QString &path)
{
    auto *link = new TInfoAyudaControls{label, path};
    m_links.append(link);
    return link;
}

void TKInfoAyuda::AsignarEventosMouseDown(const QList<QObject *> &labels, const rtl::Variant &paths)
{
    // Labels and paths are matched by index, so lists of different length are refused before the
    // existing links are touched.
    if (!paths.isArray() || paths.toArray().size() != labels.size()) return;
    removeLinks();
    for (qsizetype i = 0; i < labels.size(); ++i) {
        auto *label = qobject_cast<QLabel *>(labels[i]);
        // Without a target (the user may not open that program) the label must not look like a link.
        if (!label || paths.toArray()[i].toString().trimmed().isEmpty()) continue;
        GenerarInfoLabels(label, paths.toArray()[i].toString());
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
    }
}

void TKInfoAyuda::CrearLlavesInformacion(const QString &pStringCampos, const QString &pStringLlaves, QObject *PLblInfo)
{
    auto *label = qobject_cast<QLabel *>(PLblInfo);
    const QString pairs = keyPairs(pStringCampos, pStringLlaves);
    if (!label || pairs.isEmpty()) return;
    // A label has at most one entry: a second call for it replaces the pairs instead of adding to
    // them.
    for (auto &entry : ListaObjetosLLaves) {
        if (entry.first == label) {
            entry.second = pairs;
            return;
        }
    }
    ListaObjetosLLaves.append({label, pairs});
}

QString TKInfoAyuda::LlavesDe(const QLabel *label) const
{
    for (const auto &entry : ListaObjetosLLaves)
        if (entry.first == label) return entry.second;
    return QString();
}

// Explicit key pairs win over the field of the focus control. The result is empty without a focus
// control, a data source or an active dataset, and also when there are neither pairs nor a field.
QString TKInfoAyuda::condicion(const QLabel *label) const
{
    const ui::FieldControl *edit = focusEdit(label);
    const db::DataSet *dataSet = edit && edit->DataSource() ? edit->DataSource()->DataSet() : nullptr;
    if (!dataSet || !dataSet->Active()) return QString();
    const QString pairs = LlavesDe(label);
    if (!pairs.isEmpty()) return labelKeysCondition(pairs, *dataSet);
    return edit->Field() ? labelFieldCondition(*edit->Field()) : QString();
}

const TInfoAyudaControls *TKInfoAyuda::linkOf(const QObject *label) const
{
    for (const TInfoAyudaControls *link : m_links)
        if (link->ObjetoLabel == label) return link;
    return nullptr;
}

void TKInfoAyuda::open(const TInfoAyudaControls &link)
{
    const ui::FieldControl *edit = focusEdit(link.ObjetoLabel);
    const db::DataSet *dataSet = edit && edit->DataSource() ? edit->DataSource()->DataSet() : nullptr;
    // The condition is built inside the guard too, so an exception from reading the fields is
    // handled like one from opening the target.
    ui::runGuarded([&] { m_opener->open(link.Path, condicion(link.ObjetoLabel), dataSet); });
}

bool TKInfoAyuda::eventFilter(QObject *watched, QEvent *event)
{
    const TInfoAyudaControls *link = linkOf(watched);
    if (!link || !link->ObjetoLabel) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter: paintLabel(link->ObjetoLabel, ui::clBlue); break;
    case QEvent::Leave: paintLabel(link->ObjetoLabel, ui::clWindowText); break;
    case QEvent::MouseButtonRelease:
        // Acts on the release, and only for the left button; the event still goes on to the label
        // through the base filter.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) open(*link);
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace controls
