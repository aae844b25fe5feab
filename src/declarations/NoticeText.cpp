/*
 * Turns codes and dates into the words of a notice and puts them in place of the template's tags.
 */
#include "NoticeText.h"

#include "rtl/Format.h"

#include <utility>

namespace declarations {

namespace {

using Words = std::initializer_list<std::pair<QChar, const char *>>;

std::optional<QString> wordFor(const QString &code, Words words)
{
    // Comes first because front() needs a non-empty string. Only the first letter counts, and its
    // case matters.
    if (code.isEmpty()) return std::nullopt;
    for (const auto &[letter, word] : words)
        if (code.front() == letter) return QString::fromUtf8(word);
    return std::nullopt;
}

} // namespace

QString fillNotice(QString body, const QList<NoticePlaceholder> &placeholders)
{
    // Works in sequence on the changed body, so a tag inside an inserted value is replaced too if
    // its turn comes later.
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

} // namespace declarations
