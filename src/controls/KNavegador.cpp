/*
 * Shows a row of buttons that move through, edit and save the records of a linked dataset. The
 * link reports each change of state to updateButtons(), which enables just the actions that are
 * possible at that moment. A click goes through BtnClick(), which runs the caller's hook and the
 * action under one guard. The button number is the common key: it indexes the picture and hint
 * table, the button list and the enabled flags, so their order must match TNavigateBtn.
 */
#include "KNavegador.h"

#include "Pictures.h"
#include "db/ClientDataSet.h"
#include "db/DataLink.h"
#include "db/DataSet.h"
#include "db/DataSource.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/SpeedButton.h"

namespace controls {

namespace {

struct ButtonInfo {
    const char *name;     // picture "dbn_" + name
    const char16_t *hint;
};

// Indexed by TNavigateBtn, so the entries must stay in the order of the enum: BORRAR is entry 5
// because nbDelete is 5.
const ButtonInfo buttonInfos[navigateButtonCount] = {
    {"PRIMERO", u"Primer Registro"}, {"ANTERIOR", u"Anterior"}, {"PROXIMO", u"Siguiente"},
    {"ULTIMO", u"Último Registro"}, {"INSERTAR", u"Insertar"}, {"BORRAR", u"Borrar"},
    {"EDITAR", u"Editar"}, {"APLICAR", u"Aplicar"}, {"CANCELAR", u"Cancelar"},
    {"REFRESCAR", u"Refrescar"}, {"APLICAR CAMBIOS", u"Aplicar Cambios"},
    {"CANCELAR CAMBIOS", u"Cancelar Cambios"},
};

constexpr QSize buttonSize(24, 18);

} // namespace

// Forwards the dataset's notifications to the navigator. All of them lead to the same full
// recalculation, so it does not matter which one arrives or how often.
class TKNavegador::Link : public db::DataLink {
public:
    explicit Link(TKNavegador *navigator) : m_navigator(navigator) {}

protected:
    void ActiveChanged() override { m_navigator->updateButtons(); }
    void DataSetChanged() override { m_navigator->updateButtons(); }
    void EditingChanged() override { m_navigator->updateButtons(); }
    void RecordChanged(db::Field *) override { m_navigator->updateButtons(); }
    void DataSetScrolled() override { m_navigator->updateButtons(); }

private:
    TKNavegador *m_navigator;
};

TKNavegador::TKNavegador(QWidget *parent) : QWidget(parent), m_link(std::make_unique<Link>(this))
{
    for (int i = 0; i < navigateButtonCount; ++i) {
        const auto which = TNavigateBtn(i);
        auto *button = new ui::SpeedButton(this);
        const QString name = QLatin1String(buttonInfos[i].name);
        button->setObjectName(QStringLiteral("dbn_") + name);
        button->setGlyph(picture(QStringLiteral("dbn_") + name, QSize(32, 16)));
        button->setNumGlyphs(2);
        button->setToolTip(QString::fromUtf16(buttonInfos[i].hint));
        // Captures the button's own number by value, since the loop variable is gone when the
        // click comes.
        button->OnClick = [this, which] { BtnClick(which); };
        Hints << button->toolTip();
        m_buttons << button;
        m_visible.insert(which);
    }
    layoutButtons();
    updateButtons();
}

// Defined here because unique_ptr needs the complete Link type to delete it, and the header only
// declares that type.
TKNavegador::~TKNavegador() = default;

db::DataSource *TKNavegador::DataSource() const { return m_link->DataSource(); }

void TKNavegador::setDataSource(db::DataSource *source)
{
    m_link->setDataSource(source);
    updateButtons();
}

void TKNavegador::setVisibleButtons(const QSet<TNavigateBtn> &buttons)
{
    m_visible = buttons;
    layoutButtons();
}

void TKNavegador::layoutButtons()
{
    // Hidden buttons take no room: with only nbFirst and nbEdit visible they stand at x = 0 and
    // 24, and the navigator is 48 wide.
    int x = 0;
    for (int i = 0; i < navigateButtonCount; ++i) {
        ui::SpeedButton *button = m_buttons[i];
        button->setVisible(m_visible.contains(TNavigateBtn(i)));
        if (!m_visible.contains(TNavigateBtn(i))) continue;
        button->setGeometry(QRect(QPoint(x, 0), buttonSize));
        x += buttonSize.width();
    }
    // With no visible button the width is 1 rather than 0.
    setFixedSize(qMax(x, 1), buttonSize.height());
}

void TKNavegador::updateButtons()
{
    // An inactive link counts as no dataset. Each flag below then becomes false, and the && chains
    // keep the null pointer from being used.
    db::DataSet *dataSet = m_link->Active() ? m_link->DataSet() : nullptr;
    const bool browsing = dataSet && !m_link->Editing();
    const bool canModify = dataSet && dataSet->CanModify();
    const bool hasRecords = dataSet && !dataSet->IsEmpty();
    const auto *client = qobject_cast<db::ClientDataSet *>(dataSet);
    // Pending changes exist only in a client dataset; for another kind the cast gives null and
    // both update buttons stay disabled.
    const bool changes = client && client->ChangeCount() > 0;
    // In the order of TNavigateBtn. An empty dataset that can be modified allows insert but not
    // delete or edit, and during an edit post and cancel replace moving, deleting and refreshing.
    const bool enabled[navigateButtonCount] = {
        browsing && !dataSet->Bof(), browsing && !dataSet->Bof(), browsing && !dataSet->Eof(),
        browsing && !dataSet->Eof(), canModify, canModify && hasRecords && browsing,
        canModify && hasRecords && browsing, canModify && m_link->Editing(),
        canModify && m_link->Editing(), browsing, changes, changes,
    };
    for (int i = 0; i < navigateButtonCount; ++i) m_buttons[i]->setEnabled(enabled[i]);
}

void TKNavegador::BtnClick(TNavigateBtn which)
{
    // The hook and the action share one guard, so an exception from BeforeAction skips the action,
    // and OnClick runs only when the guard reports success.
    const bool done = ui::runGuarded([this, which] {
        if (BeforeAction) BeforeAction(*this, which);
        act(which);
    });
    if (done && OnClick) OnClick(*this, which);
}

void TKNavegador::act(TNavigateBtn which)
{
    db::DataSet *dataSet = m_link->DataSet();
    if (!dataSet) return;
    auto *client = qobject_cast<db::ClientDataSet *>(dataSet);
    switch (which) {
    case nbFirst: dataSet->First(); break;
    case nbPrior: dataSet->Prior(); break;
    case nbNext: dataSet->Next(); break;
    case nbLast: dataSet->Last(); break;
    case nbInsert: dataSet->Insert(); break;
    case nbEdit: dataSet->Edit(); break;
    case nbPost: dataSet->Post(); break;
    case nbCancel: dataSet->Cancel(); break;
    case nbRefresh: dataSet->Refresh(); break;
    case nbDelete:
        // The question is asked only while ConfirmDelete is on; any answer other than OK leaves
        // the record alone.
        if (!ConfirmDelete
            || ui::Dialogs::instance().MessageDlg(QStringLiteral("¿Borrar registro?"), ui::mtConfirmation, ui::mbOKCancel) == ui::mrOk)
            dataSet->Delete();
        break;
    case nbApplyUpdates:
        if (client) client->ApplyUpdates(-1);
        break;
    case nbCancelUpdates:
        if (client) client->CancelUpdates();
        break;
    }
}

} // namespace controls
