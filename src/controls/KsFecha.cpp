/*
 * Opens a calendar on a starting date and hands the chosen date to Fecha and, when there is one,
 * to the linked field. Click() runs the whole path: startText() picks the date, the calendar
 * returns text, and store() writes it.
 */
#include "KsFecha.h"

#include "Pictures.h"
#include "PravelDate.h"
#include "db/Field.h"
#include "rtl/Format.h"
#include "rtl/SessionGlobals.h"

namespace controls {

namespace {
const QString unknown = QStringLiteral("Unknown");
}

TKsFecha::TKsFecha(QWidget *owner) : ui::SpeedButton(owner)
{
    setFlat(true);
    setFixedSize(28, 28);
    setGlyph(picture(QStringLiteral("Fecha"), QSize(40, 20)));
    setNumGlyphs(2);
}

QString TKsFecha::startText() const
{
    QString text = Fecha;
    // With a data source the field decides, even when it is empty, and Fecha is ignored.
    if (DataSource()) text = m_link.Field() ? m_link.Field()->DisplayText() : QString();
    if (text.isEmpty() || text == unknown)
        text = rtl::FormatDateTime(rtl::FormatSettings::global().ShortDateFormat, rtl::DateTime::today());
    return text;
}

void TKsFecha::store(const QString &date)
{
    db::Field *field = m_link.Field();
    db::DataSource *source = DataSource();
    // A cancelled calendar returns the unknown text, which must not reach the field.
    if (!source || !field || date == unknown) return;
    if (source->AutoEdit()) {
        source->Edit();
        field->setText(date);
    } else if (source->State() == db::dsInsert) {
        field->setText(date);
    }
}

void TKsFecha::Click()
{
    QString &format = rtl::Session().gStDateFormat;
    // The format is a reference into the session, so this default stays in force after the click.
    if (format.trimmed().isEmpty()) format = QStringLiteral("dd/MM/yyyy");
    QString chosen;
    {
        TPravelDate calendar(qobject_cast<QWidget *>(parent()));
        chosen = calendar.GetDate(startText());
    }
    Fecha = chosen;
    store(chosen);
    ui::SpeedButton::Click();
}

} // namespace controls
