#pragma once
// The master form's group delete and group update of the current selection: row by row (each
// row through the editing rules and the audit trail) or as one statement run on the server with
// one general log row in GN_LOGBO.
#include <QString>
#include <QStringList>

namespace framework {

class TfrmFormaMaestro;

class GroupOperations {
public:
    explicit GroupOperations(TfrmFormaMaestro &window);

    void deleteRowByRow();
    void deleteByStatement();
    void updateRowByRow();
    void updateByStatement();
    // " DELETE " and "<table> <condition>" for the rows of the main query.
    QStringList deleteStatement() const;

private:
    // The GN_LOGBO row of a group statement ("D" delete, "E" update); failures are swallowed.
    void writeGeneralLog(const QString &kind, const QString &statement);
    bool confirm(const QString &question, unsigned buttons) const;
    void warn(const QString &text) const;

    TfrmFormaMaestro &m_window;
};

} // namespace framework
