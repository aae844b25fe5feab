/*
 * Builds the list of tags and values for a notice through the callbacks of its source, then
 * substitutes them in the body. Codes become words through small letter tables searched by
 * wordFor(), and dates pass through noticeDate(). An absent value and an empty one differ: the
 * first leaves its tag standing, the second removes it.
 */
#include "NoticeText.h"

#include "Format.h"

#include <utility>

namespace rtl {

namespace {

using Words = std::initializer_list<std::pair<QChar, const char *>>;

// Only the first character counts, and its case matters: with the occasion table "Ix" gives
// "Inicio" but "i" gives nothing.
std::optional<QString> wordFor(const QString &code, Words words)
{
    if (code.isEmpty()) return std::nullopt;
    for (const auto &[letter, word] : words)
        if (code.front() == letter) return QString::fromUtf8(word);
    return std::nullopt;
}

} // namespace

QList<NoticePlaceholder> declarationPlaceholders(const NoticeSource &source)
{
    // Both helpers always return a value, so an empty column still clears its tag; only the code
    // words can leave one standing. All three callbacks have to be set, as they are called
    // unchecked.
    auto detail = [&](const char *column) { return std::optional(source.detail(column)); };
    auto date = [&](const char *column) { return std::optional(noticeDate(source.date(column))); };
    return {
        {"<<codempl>>", detail("COD_EMPL")},
        {"<<nrocont>>", detail("NRO_CONT")},
        {"<<nomempl>>", detail("NOM_EMPL")},
        {"<<apeempl>>", detail("APE_EMPL")},
        {"<<codcarg>>", detail("COD_CARG")},
        {"<<nomcarg>>", detail("NOM_CARG")},
        {"<<codccos>>", detail("COD_CCOS")},
        {"<<nomccos>>", detail("NOM_CCOS")},
        {"<<finpdjj>>", date("FIN_PDJJ")},
        {"<<flipdjj>>", date("FLI_PDJJ")},
        {"<<codtnom>>", detail("COD_TNOM")},
        {"<<nomtnom>>", detail("NOM_TNOM")},
        {"<<opoentr>>", occasionWord(source.code("OPO_ENTR"))},
        {"<<estddjj>>", stateWord(source.code("EST_DDJJ"))},
        {"<<cgrentr>>", deliveredWord(source.code("CGR_ENTR"))},
        {"<<fecrcgr>>", date("FEC_RCGR")},
        {"<<fenpdjj>>", date("FEN_PDJJ")},
        {"<<fivodjj>>", date("FIV_ODJJ")},
        {"<<flvodjj>>", date("FLV_ODJJ")},
        {"<<fecrcum>>", date("FEC_RCUM")},
    };
}

QString fillNotice(QString body, const QList<NoticePlaceholder> &placeholders)
{
    // Each pass works on the result of the one before, so a tag inside an inserted value is filled
    // too when it comes later in the list.
    for (const auto &p : placeholders)
        if (p.value) body.replace(p.tag, *p.value, Qt::CaseInsensitive);
    return body;
}

std::optional<QString> occasionWord(const QString &code)
{
    return wordFor(code, {{u'I', "Inicio"}, {u'P', "Periodica"}, {u'C', "Cese"}});
}

std::optional<QString> stateWord(const QString &code)
{
    return wordFor(code, {{u'N', "Notificado"}, {u'R', "Registro CGR"}, {u'E', "Entregado Físico"}});
}

std::optional<QString> deliveredWord(const QString &code)
{
    return wordFor(code, {{u'S', "Si"}, {u'N', "No"}});
}

QString noticeDate(std::optional<rtl::DateTime> date)
{
    if (!date || date->isZero()) return QString();
    return rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), *date);
}

} // namespace rtl
