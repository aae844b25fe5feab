#pragma once
// Filling of a notice body from its template: placeholders, the words that stand for the
// declaration's codes, and how dates read in a notice.
#include "DateTime.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace rtl {

// One placeholder and what replaces it; without a value the placeholder stays in the text.
struct NoticePlaceholder {
    QString tag;
    std::optional<QString> value;
};

// Where a declaration's notice takes its values from, by column name: the contract details
// (codes and names, as text), the declaration's dates and its one-letter codes.
struct NoticeSource {
    std::function<QString(const char *column)> detail;
    std::function<std::optional<DateTime>(const char *column)> date;
    std::function<QString(const char *column)> code;
};

// The placeholders of a declaration's notice, in the order they are filled.
QList<NoticePlaceholder> declarationPlaceholders(const NoticeSource &source);

// Replaces each placeholder, in the given order, in every occurrence and without regard to
// letter case.
QString fillNotice(QString body, const QList<NoticePlaceholder> &placeholders);

// Words for the first letter of occasion, state and delivery flag; none for any other letter.
std::optional<QString> occasionWord(const QString &code);
std::optional<QString> stateWord(const QString &code);
std::optional<QString> deliveredWord(const QString &code);

// A date as a notice shows it, "dd/mm/yyyy"; an empty date (no value or the zero date) reads as
// an empty text rather than 30/12/1899.
QString noticeDate(std::optional<rtl::DateTime> date);

} // namespace rtl
