#pragma once
// The rights text of a session: company code digits, one user type letter ("C" common user,
// "D" director, "A" auditor), nine "S"/"N" flags and any further text.
#include <QChar>
#include <QString>
#include <array>

namespace framework {

struct UserType {
    int position = -1;   // of the type letter
    QString companyCode; // the text before it
    QChar letter;
};

// The type letter is the first "C", else the first "D", else the first "A"; a text without any
// raises "Tipo de Usuario Invalido".
UserType ReadUserType(const QString &derechos);

enum Right {
    rtEdit, rtInsert, rtDelete, rtQuery, rtPrint, rtUpdateRowLog,
    rtUpdateGeneralLog, rtDeleteRowLog, rtDeleteGeneralLog,
};

struct Rights {
    QChar letter;
    std::array<bool, 9> flags{};
    bool operator[](Right right) const { return flags[size_t(right)]; }
    // Edit, insert, delete, query and print as "S"/"N" letters.
    QString permissions() const;
};

// The rights of the type letter and flags after it, with the rules of each user type and of
// a denied query.
Rights ComputeRights(const QString &derechos);

// Whether the session's gStPermisos denies one of edit, insert, delete, query and print.
bool PermissionDenied(Right right);

} // namespace framework
