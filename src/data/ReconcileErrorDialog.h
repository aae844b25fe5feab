#pragma once
// The update-conflict dialog: what the server refused for one row and the row's values, new,
// conflicting (on the server now) and original; the user picks the reconcile action.
#include "db/ClientDataSet.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTableWidget;

namespace data {

class ReconcileErrorDialog : public QDialog {
    Q_OBJECT
public:
    ReconcileErrorDialog(const QString &dataSetName, db::ReconcileError &error, db::UpdateKind kind,
                         QWidget *parent = nullptr);

    db::ReconcileAction Action() const;
    void setAction(db::ReconcileAction action);

    // What the dialog shows, for the code that drives it.
    QString UpdateTypeText() const;
    QString ErrorMessageText() const;
    QString DetailsText() const;
    QTableWidget *Grid() const { return m_grid; }
    QCheckBox *ConflictsOnly() const { return m_conflictsOnly; }
    QCheckBox *ChangedOnly() const { return m_changedOnly; }

    // Writes the new values the user typed into the error (what raCorrect applies).
    void TakeCorrections();

    static QString UpdateKindText(db::UpdateKind kind);

private:
    void fillGrid();
    void filterRows();

    db::ReconcileError &m_error;
    QLabel *m_updateType = nullptr;
    QPlainTextEdit *m_message = nullptr;
    QPlainTextEdit *m_details = nullptr;
    QTableWidget *m_grid = nullptr;
    QCheckBox *m_conflictsOnly = nullptr;
    QCheckBox *m_changedOnly = nullptr;
    QButtonGroup *m_actions = nullptr;
};

// Shows the dialog modally (through RunModal) and answers the chosen action; closing it any
// other way than with OK aborts the apply.
db::ReconcileAction HandleReconcileError(const QString &dataSetName, db::ReconcileError &error, db::UpdateKind kind);

} // namespace data
