#pragma once
// Users, their rights per company, and the sessions the server issues (kept in the database so
// that several servers can share them).
#include "Database.h"

#include <optional>

namespace server {

struct UserInfo {
    QString code;
    QString name;
    QString type; // "C", "D" or "A"
    QString dateFormat;
    bool blocked = false;
    QString blockedMessage;
};

// The nine rights flags, in the order of the rights text.
enum class Right { Edit, Insert, Delete, Query, Print, GroupUpdateRow, GroupUpdateAll, GroupDeleteRow, GroupDeleteAll };

struct UserCompany {
    int code = 0;
    QString name;
    QString flags; // the nine rights flags of the user there, "S" or "N"
};

struct Session {
    QString digest;
    QString user;
    QString type;
    int company = 0;   // 0: all the user's companies
    QString dateFormat;
    QString program;
    QString appServer;
    bool blocked = false;
    QString blockedMessage;
    // The user's companies, in order, with the nine "S"/"N" flags of each: read again at every
    // call, so that a change of rights takes effect at once.
    QList<QPair<int, QString>> companies;

    void setCompanies(const QList<UserCompany> &list);
    // The flags in that company; empty when the user has no access to it.
    QString flags(int company) const;
    // The rights as the user type makes them: "D" may do everything, "A" only read and print.
    bool allows(Right right, int company) const;
    // Whether the session covers rows of that company: one of the user's and, when the session
    // is scoped to one company, that one.
    bool covers(qint64 company) const;
    // The session's company, or the user's first when it covers all of them.
    int mainCompany() const;
    // Company code digits, the type letter and the nine flags of the session's company.
    QString rightsText() const { return QString::number(company) + type + flags(mainCompany()); }
    // What the call's client SQL may reach: reads of the covered companies, writes where the
    // user holds one of the rights.
    Scope scope(std::initializer_list<Right> writeRights) const;
};

// Any of the rights that change rows.
inline constexpr std::initializer_list<Right> WriteRights{Right::Edit, Right::Insert, Right::Delete, Right::GroupUpdateRow,
                                                          Right::GroupUpdateAll, Right::GroupDeleteRow, Right::GroupDeleteAll};

std::optional<UserInfo> findUser(Database &db, const QString &code);
// The user's companies, in order of their codes.
QList<UserCompany> userCompanies(Database &db, const QString &user);

// Checks the password of the name typed, counting failures by that name whether a user has it
// or not: after three in a row the next try must wait, twice as long after each further one.
// Answers an empty text when the user exists and the password is right.
QString checkPassword(Database &db, const QString &name, const std::optional<UserInfo> &user, const QString &password);
void setPassword(Database &db, const QString &user, const QString &password);

// Issues a session and answers its token; only its digest is stored.
QString createSession(Database &db, const UserInfo &user, int company, const QString &program, const QString &ip);
// The session of the token, with its user's current type, block and rights; none when unknown,
// ended or idle too long.
std::optional<Session> findSession(Database &db, const QString &token, int maxIdleHours);
void saveSession(Database &db, const Session &session);
// Ends the session, stamping the time: its token is refused from then on.
void endSession(Database &db, const Session &session);

} // namespace server
