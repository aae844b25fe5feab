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

struct Session {
    QString digest;
    QString user;
    QString type;
    int company = 0;
    QString flags; // nine "S"/"N"
    QString dateFormat;
    QString program;
    QString appServer;

    // The rights as the user type makes them: "D" may do everything, "A" only read and print.
    bool allows(Right right) const;
    // Company code digits, the type letter and the nine flags.
    QString rightsText() const { return QString::number(company) + type + flags; }
};

std::optional<UserInfo> findUser(Database &db, const QString &code);
QList<QPair<int, QString>> userCompanies(Database &db, const QString &user);
// The user's companies and those the session works in (its company, or all when it has none).
CompanyScope companyScope(Database &db, const Session &session);
// The nine flags of the user in that company; empty when the user has no access to it.
QString companyFlags(Database &db, const QString &user, int company);

// Checks a password, counting failures: after three in a row the user must wait, twice as long
// after each further failure. Answers an empty text when the password is right.
QString checkPassword(Database &db, const QString &user, const QString &password);
void setPassword(Database &db, const QString &user, const QString &password);

// Issues a session and answers its token; only its digest is stored.
QString createSession(Database &db, const UserInfo &user, int company, const QString &flags,
                      const QString &program, const QString &ip);
std::optional<Session> findSession(Database &db, const QString &token, int maxIdleHours);
void saveSession(Database &db, const Session &session);

} // namespace server
