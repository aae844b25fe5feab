#pragma once
// One libpq connection: statements with $n parameters and typed results.
#include "Database.h"

#include <QHash>

struct pg_conn;
struct pg_result;

namespace server {

class PgConnection {
public:
    // keepsStatements: statements with parameters stay prepared for their next run (only where
    // nothing but the server's own SQL runs).
    explicit PgConnection(const QString &url, bool keepsStatements = false);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    ResultSet query(const QString &sql, const rtl::VariantList &params);
    // A read in a read-only transaction of its own that is rolled back.
    void readAlone(const QString &sql, const rtl::VariantList &params, RowSink &sink);
    qint64 execute(const QString &sql, const rtl::VariantList &params);
    // Several statements without parameters.
    void script(const QString &sql);

    QString databaseName() const;
    QString userName() const;
    int backendPid() const;
    bool idle() const;
    // Whether the engine sent anything while the connection waited idle: that is the notice
    // that it ends the connection.
    bool endedWhileIdle() const;
    bool connected() const;

private:
    struct Result;
    struct Params;
    Result exec(const QString &sql, const rtl::VariantList &params);
    QByteArray prepared(const QByteArray &text, int parameters);
    [[noreturn]] void fail(const pg_result *result) const;
    QPair<QString, QString> origin(unsigned table, int column);
    // The result's columns and rows, value by value.
    void send(const Result &result, RowSink &sink);

    pg_conn *m_conn = nullptr;
    const bool m_keepsStatements;
    QHash<QByteArray, QByteArray> m_prepared; // statement text -> name
    QHash<QPair<unsigned, int>, QPair<QString, QString>> m_origins;
};

} // namespace server
