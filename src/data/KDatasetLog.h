#pragma once
// The audit trail of one dataset: every deleted row and every edited row that is posted leaves a
// row in GN_LOGBO (who, server time, table, what the row held or what changed, computer,
// addresses, employee). Its handlers are chained in front of the dataset's before-delete,
// before-edit and before-post handlers, which keep running first.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <optional>

#include "ServerProvider.h"
#include "db/ClientDataSet.h"

namespace data {

class TKDatasetLog : public QObject {
    Q_OBJECT
public:
    explicit TKDatasetLog(QObject *owner = nullptr);
    ~TKDatasetLog() override;

    db::DataSet *DataSet() const { return m_dataSet; }
    // Makes the writing dataset of the matching kind and chains the handlers.
    void setDataSet(db::DataSet *dataSet);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // Milliseconds without a row written after which the idle timer stops and lets the
    // writing dataset go.
    int CloseTime() const { return m_timer.interval(); }
    void setCloseTime(int milliseconds) { m_timer.setInterval(milliseconds); }
    // Fields always reported on edit: a field is reported when its name, without regard to
    // letter case, is part of this text.
    const QString &FieldsToReportOnEdit() const { return m_fieldsToReport; }
    void setFieldsToReportOnEdit(const QString &fields) { m_fieldsToReport = fields; }
    const QString &Usuario() const { return m_usuario; }
    void setUsuario(const QString &user) { m_usuario = user; }

    // The handlers installed by the watch-th setDataSet act only while it is the current one.
    bool Watches(const db::DataSet &dataSet, quint64 watch) const { return m_dataSet == &dataSet && m_watch == watch; }

private:
    void beforeDelete(db::DataSet &dataSet);
    void beforeEdit(db::DataSet &dataSet);
    void beforePost(db::DataSet &dataSet);

    void prepare(bool forEdit);
    void prepareWriter();
    void findTableName();
    void findPrimaryKey();
    bool reported(const QString &fieldName) const;
    void takeEmployee();
    rtl::DateTime changeTime() const;
    SDCOMConnection *remoteServer() const;
    void writeRow(const QString &action, const QString &text);
    void idle();

    QPointer<db::DataSet> m_dataSet;
    quint64 m_watch = 0;
    bool m_enabled = true;
    QString m_fieldsToReport;
    QTimer m_timer;

    QString m_usuario;
    QString m_tableName;
    QString m_fieldsPrimaryKey;
    bool m_fieldsPrimaryKeyVerified = false;
    QStringList m_fieldsValuesBeforeEdit;
    QString m_nmbMachine;
    QString m_dipMachine;
    double m_empleado = 0;
    db::ClientDataSet *m_cds = nullptr;
    std::optional<ServerProvider> m_cdsProvider;  // the writer's provider when it is a plain client dataset
};

} // namespace data
