/*
 * Builds the conflict dialog in code, fills a grid from the refused row's values and turns the
 * user's choice into a reconcile action. The dialog keeps a reference to the caller's error, which
 * must therefore outlive it. Grid row i stands for field i of that error throughout, and both
 * filterRows and TakeCorrections depend on this. HandleReconcileError runs the whole sequence:
 * construct, show, and after OK copy the typed values into the error before reading the action.
 */
#include "ReconcileErrorDialog.h"

#include "ModalRun.h"
#include "db/EngineErrorText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace data {

namespace {
// Stands in a cell in place of a value that did not change or does not conflict. TakeCorrections
// compares against it as well, so a cell left with this text is not taken as input.
const QString Unchanged = QStringLiteral("<Unchanged>");
// The order must match the header labels set in the constructor.
enum Column { FieldNameColumn, NewColumn, ConflictColumn, OriginalColumn };

// The order here is the order of the radio buttons on screen.
const std::pair<db::ReconcileAction, const char *> Actions[] = {
    {db::raSkip, "Skip"},       {db::raAbort, "Abort"},   {db::raMerge, "Merge"},
    {db::raCorrect, "Correct"}, {db::raCancel, "Cancel"}, {db::raRefresh, "Refresh"},
};

QString textOf(const std::vector<rtl::Variant> &values, int i)
{
    // A list shorter than the field count gives empty text: with two values, index 2 fails the
    // test 2 < 2.
    return size_t(i) < values.size() ? rtl::VarToStr(values[size_t(i)]) : QString();
}

QTableWidgetItem *readOnlyItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Table items are editable by default. Clearing the flag in the other columns leaves the
    // modified value as the one column the user can type in.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}
} // namespace

ReconcileErrorDialog::ReconcileErrorDialog(const QString &dataSetName, db::ReconcileError &error,
                                           db::UpdateKind kind, QWidget *parent)
    : QDialog(parent), m_error(error)
{
    setObjectName(QStringLiteral("ReconcileErrorForm"));
    setWindowTitle(QStringLiteral("Update Error - %1").arg(dataSetName));
    auto *layout = new QVBoxLayout(this);

    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("Update Type:"), this));
    m_updateType = new QLabel(UpdateKindText(kind), this);
    m_updateType->setObjectName(QStringLiteral("UpdateType"));
    header->addWidget(m_updateType, 1);
    layout->addLayout(header);
    layout->addWidget(new QLabel(QStringLiteral("Error Message:"), this));
    // The explanation comes in two parts: the sentence is shown at once, the details stay hidden
    // until the details button is pressed.
    const db::ExplainedError explained = db::ExplainEngineError(error.Message);
    m_message = new QPlainTextEdit(explained.sentence, this);
    m_message->setObjectName(QStringLiteral("ErrorMsg"));
    m_message->setReadOnly(true);
    m_message->setMaximumHeight(60);
    layout->addWidget(m_message);
    m_details = new QPlainTextEdit(explained.details, this);
    m_details->setObjectName(QStringLiteral("ErrorDetails"));
    m_details->setReadOnly(true);
    m_details->setMaximumHeight(60);
    m_details->hide();
    layout->addWidget(m_details);

    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(QStringLiteral("UpdateData"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Field Name"), QStringLiteral("Modified Value"),
                                       QStringLiteral("Conflicting Value"), QStringLiteral("Original Value")});
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid, 1);

    auto *switches = new QHBoxLayout;
    m_conflictsOnly = new QCheckBox(QStringLiteral("Show conflicting fields only"), this);
    m_conflictsOnly->setObjectName(QStringLiteral("ConflictsOnly"));
    m_changedOnly = new QCheckBox(QStringLiteral("Show changed fields only"), this);
    m_changedOnly->setObjectName(QStringLiteral("ChangedOnly"));
    switches->addWidget(m_conflictsOnly);
    switches->addWidget(m_changedOnly);
    layout->addLayout(switches);
    connect(m_conflictsOnly, &QCheckBox::toggled, this, &ReconcileErrorDialog::filterRows);
    connect(m_changedOnly, &QCheckBox::toggled, this, &ReconcileErrorDialog::filterRows);

    auto *actionBox = new QGroupBox(QStringLiteral(" Reconcile Action "), this);
    actionBox->setObjectName(QStringLiteral("ActionGroup"));
    auto *actionLayout = new QHBoxLayout(actionBox);
    m_actions = new QButtonGroup(this);
    for (const auto &[action, caption] : Actions) {
        auto *button = new QRadioButton(QString::fromLatin1(caption), actionBox);
        actionLayout->addWidget(button);
        // The action's number serves as the button's id, so Action() can cast the checked id
        // straight back.
        m_actions->addButton(button, int(action));
    }
    // Has to follow the loop, because setAction looks the button up by id and uses it unchecked.
    // It also makes sure that a button is checked from the start, so checkedId() does not answer
    // -1.
    setAction(db::raSkip);
    layout->addWidget(actionBox);

    auto *buttons = new QHBoxLayout;
    auto *details = new QPushButton(QStringLiteral("Detalles >>"), this);
    details->setObjectName(QStringLiteral("DetailsBtn"));
    // With no details there is nothing to unfold, so the button is disabled.
    details->setEnabled(!explained.details.isEmpty());
    connect(details, &QPushButton::clicked, m_details, [this] { m_details->setVisible(!m_details->isVisible()); });
    buttons->addWidget(details);
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The grid is filled before the columns are sized, since their widths are taken from the
    // contents.
    fillGrid();
    m_grid->resizeColumnsToContents();
    resize(560, 420);
}

QString ReconcileErrorDialog::UpdateKindText(db::UpdateKind kind)
{
    switch (kind) {
    case db::ukInsert: return QStringLiteral("Inserted");
    case db::ukDelete: return QStringLiteral("Deleted");
    // Leaves the switch for the common return, which also answers for a value outside the three
    // kinds.
    case db::ukModify: break;
    }
    return QStringLiteral("Modified");
}

QString ReconcileErrorDialog::UpdateTypeText() const { return m_updateType->text(); }

QString ReconcileErrorDialog::ErrorMessageText() const { return m_message->toPlainText(); }

QString ReconcileErrorDialog::DetailsText() const { return m_details->toPlainText(); }

db::ReconcileAction ReconcileErrorDialog::Action() const { return db::ReconcileAction(m_actions->checkedId()); }

// The group is exclusive, so checking one button clears the one checked before. The action must be
// one of those in Actions, as no other has a button.
void ReconcileErrorDialog::setAction(db::ReconcileAction action) { m_actions->button(int(action))->setChecked(true); }

void ReconcileErrorDialog::fillGrid()
{
    const int count = m_error.FieldDefs.Count();
    m_grid->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        m_grid->setItem(i, FieldNameColumn, readOnlyItem(m_error.FieldDefs[i].Name));
        // For a field that kept the value 5, this cell shows the marker and the original column
        // shows 5. If it was changed to 7, this cell shows 7.
        m_grid->setItem(i, NewColumn, new QTableWidgetItem(m_error.Changed(i) ? textOf(m_error.NewValues, i) : Unchanged));
        m_grid->setItem(i, ConflictColumn,
                        readOnlyItem(m_error.Conflicting(i) ? textOf(m_error.CurValues, i) : Unchanged));
        m_grid->setItem(i, OriginalColumn, readOnlyItem(textOf(m_error.OldValues, i)));
    }
}

void ReconcileErrorDialog::filterRows()
{
    for (int i = 0; i < m_grid->rowCount(); ++i) {
        // The switches add up: with both on, a row stays visible when its field is changed and
        // also conflicting. Hiding a row does not discard what was typed in it.
        const bool hidden = (m_conflictsOnly->isChecked() && !m_error.Conflicting(i))
                            || (m_changedOnly->isChecked() && !m_error.Changed(i));
        m_grid->setRowHidden(i, hidden);
    }
}

void ReconcileErrorDialog::TakeCorrections()
{
    for (int i = 0; i < m_grid->rowCount(); ++i) {
        const QString typed = m_grid->item(i, NewColumn)->text();
        // Rebuilds the text fillGrid put in the cell and writes back just the cells that differ.
        // If 12 was shown and 15 is typed, "15" goes into the error; if 12 is left alone, the
        // stored value is not replaced by its text form. Each row is compared before its own value
        // is written, so the comparison still sees the state the grid was filled from.
        const QString shown = m_error.Changed(i) ? textOf(m_error.NewValues, i) : Unchanged;
        if (typed != shown)
            m_error.setNewValue(i, typed);
    }
}

db::ReconcileAction HandleReconcileError(const QString &dataSetName, db::ReconcileError &error, db::UpdateKind kind)
{
    ReconcileErrorDialog dialog(dataSetName, error, kind);
    if (RunModal(dialog) != QDialog::Accepted)
        return db::raAbort;
    // Corrections are stored whichever action was chosen, and after a cancelled dialog the error
    // stays as it was.
    dialog.TakeCorrections();
    return dialog.Action();
}

} // namespace data
