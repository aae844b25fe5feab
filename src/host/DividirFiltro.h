#pragma once
// Reduces the host's filter text to the one condition the window applies: the first item, in
// text order, that begins with "AND" in any letter case; an empty text when there is none.
// Items are words outside double quotes and the texts between double quotes; an unclosed quote
// gives an empty item and the rest is read as words.
#include <QString>

namespace host {

QString DividirFiltro(const QString &filter);

} // namespace host
