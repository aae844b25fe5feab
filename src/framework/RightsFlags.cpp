/*
 * Turns a rights text into a user type and nine flags. ComputeRights finds the letter through
 * ReadUserType, reads the flags behind it and then applies the rules of that type.
 * PermissionDenied works on the session's text instead, by position in the order of the Right
 * values.
 */
#include "RightsFlags.h"

#include "rtl/Exception.h"
#include "rtl/SessionGlobals.h"

namespace framework {

UserType ReadUserType(const QString &derechos)
{
    // The order of this list decides, not the place in the text: "12AC" is type C at position 3,
    // with company code "12A".
    for (const QChar letter : {QChar('C'), QChar('D'), QChar('A')}) {
        const int position = int(derechos.indexOf(letter));
        if (position >= 0) return {position, derechos.left(position), letter};
    }
    throw rtl::Exception(QStringLiteral("Tipo de Usuario Invalido"));
}

QString Rights::permissions() const
{
    QString text;
    for (int i = rtEdit; i <= rtPrint; ++i) text += flags[size_t(i)] ? QLatin1Char('S') : QLatin1Char('N');
    return text;
}

Rights ComputeRights(const QString &derechos)
{
    const UserType type = ReadUserType(derechos);
    const QString text = derechos.mid(type.position + 1, 9);
    Rights rights;
    rights.letter = type.letter;
    for (int i = 0; i < 9; ++i) rights.flags[size_t(i)] = i < text.size() && text.at(i) == QLatin1Char('S');

    const auto set = [&rights](int first, int last, bool value) {
        for (int i = first; i <= last; ++i) rights.flags[size_t(i)] = value;
    };
    if (type.letter == QLatin1Char('A')) {
        set(rtEdit, rtDelete, false);
        set(rtQuery, rtPrint, true);
        set(rtUpdateRowLog, rtDeleteGeneralLog, false);
    } else if (type.letter == QLatin1Char('D')) {
        set(rtEdit, rtPrint, true);
    }
    // This must follow the type rules, which have already granted the query to A and D. With
    // "12CSSN" the query flag is missing and so denied: edit is taken back and only insert stays.
    if (!rights[rtQuery]) {
        rights.flags[rtEdit] = false;
        rights.flags[rtPrint] = false;
    }
    return rights;
}

bool PermissionDenied(Right right)
{
    // Past the end of the text mid gives an empty string, which is not a denial.
    return rtl::Session().gStPermisos.mid(int(right), 1) == QLatin1String("N");
}

} // namespace framework
