#pragma once
// The suite's direct database query. This platform reaches the database only through the
// application server, so the query runs its SQL through the general-purpose provider
// "DtsPTemporal" of its RemoteServer and writes every posted or deleted row at once. The logging
// settings are kept for the components that read them; nothing here acts on them.
#include "SClientDataSet.h"

namespace data {

class SQuery : public SClientDataSet {
    Q_OBJECT
    Q_PROPERTY(QString SProgramName MEMBER m_programName)
    Q_PROPERTY(QString SUser MEMBER m_user)
    Q_PROPERTY(QString OriginalSQL MEMBER m_originalSql)
    Q_PROPERTY(QString SIPcliente MEMBER m_clientIp)
    Q_PROPERTY(QString SMaquinaCliente MEMBER m_clientMachine)
    Q_PROPERTY(bool SLogSQL MEMBER m_logSql)
    Q_PROPERTY(bool SFiltrarUsuarioLog MEMBER m_filterUserLog)
    Q_PROPERTY(bool SFiltrarProgramaLog MEMBER m_filterProgramLog)
    Q_PROPERTY(int STiempoLog MEMBER m_logTime)
    Q_PROPERTY(QString SHostNameLog MEMBER m_logHostName)
    Q_PROPERTY(QString SDataBaseLog MEMBER m_logDataBase)
    Q_PROPERTY(QString SUserDataBaseLog MEMBER m_logDataBaseUser)
    Q_PROPERTY(QString SPasswordDataBaseLog MEMBER m_logDataBasePassword)
public:
    explicit SQuery(QObject *owner = nullptr);

    // A query that does not ask for a live result cannot be changed.
    bool RequestLive() const { return m_requestLive; }
    void setRequestLive(bool live) { m_requestLive = live; }
    bool CanModify() const override { return m_requestLive && SClientDataSet::CanModify(); }

private:
    bool m_requestLive = true;
    QString m_programName;
    QString m_user;
    QString m_originalSql;
    QString m_clientIp;
    QString m_clientMachine;
    bool m_logSql = false;
    bool m_filterUserLog = false;
    bool m_filterProgramLog = false;
    int m_logTime = 0;
    QString m_logHostName;
    QString m_logDataBase;
    QString m_logDataBaseUser;
    QString m_logDataBasePassword;  // never shown or written anywhere
};

} // namespace data
