/*
 * A modal month calendar that takes a date as text and answers one as text. GetDate stores the
 * start text and runs the dialog; showEvent turns that text into the selected day just before the
 * window appears; the buttons end the dialog with mrOk or mrCancel, and GetDate formats the
 * selection. The constructor builds the whole window at a fixed size, so positions are worked out
 * from clientSize.
 */
#include "PravelDate.h"

#include "Pictures.h"
#include "rtl/Format.h"
#include "ui/Color.h"
#include "ui/Dialogs.h"
#include "ui/SpeedButton.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

namespace controls {

namespace {

constexpr QSize clientSize(220, 228);
const QString unknown = QStringLiteral("Unknown");

} // namespace

TPravelDate::TPravelDate(QWidget *owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("PravelDate"));
    setWindowTitle(QStringLiteral("Pravel Calendario"));
    setFixedSize(clientSize);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    // rect() already has the final size because setFixedSize came first. The picture is the first
    // child made, so the later controls lie above it.
    Image2->setGeometry(rect());
    Image2->setScaledContents(true);
    Image2->setPixmap(picture(QStringLiteral("FondoCalendario"), clientSize));
    Image2->setAttribute(Qt::WA_TransparentForMouseEvents);

    SpeedButton1 = new ui::SpeedButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFlat(true);
    SpeedButton1->setText(QStringLiteral("X"));
    QFont bold = SpeedButton1->font();
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    // Four pixels from the top and right edges: 220 - 17 - 4 puts the left side at 199.
    SpeedButton1->setGeometry(clientSize.width() - 17 - 4, 4, 17, 17);
    SpeedButton1->OnClick = [this] { done(ui::mrCancel); };

    MnthClndrPravel = new QCalendarWidget(this);
    MnthClndrPravel->setObjectName(QStringLiteral("MnthClndrPravel"));
    MnthClndrPravel->setGeometry(8, 28, 204, 158);
    MnthClndrPravel->setLocale(QLocale(QLocale::Spanish, QLocale::Peru));
    MnthClndrPravel->setFirstDayOfWeek(Qt::Monday);
    MnthClndrPravel->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    MnthClndrPravel->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MnthClndrPravel->setFont(bold);
    // Activating a day goes through the accept button, so both ways end alike. The button is made
    // further down; that works because the lambda reads the member only when it runs.
    connect(MnthClndrPravel, &QCalendarWidget::activated, this, [this] { BtnAceptar->click(); });

    BtnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnAceptar->setDefault(true);
    // Centred: (220 - 75) / 2 gives 72 in whole pixels.
    BtnAceptar->setGeometry((clientSize.width() - 75) / 2, 194, 75, 25);
    connect(BtnAceptar, &QPushButton::clicked, this, [this] { done(ui::mrOk); });

    styleCalendar();
    // 220 / 10 and 228 / 10 both give 22; showEvent replaces this outline with a tighter one of
    // 17.
    setRoundOutline(clientSize.width() / 10, clientSize.height() / 10);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TPravelDate::styleCalendar()
{
    // Title band in the suite's blue with white text; days on white, other months in silver.
    const QColor title = ui::toQColor(ui::RGB(47, 125, 187));
    // The single arg() fills both %1 marks with the same colour name.
    MnthClndrPravel->setStyleSheet(
        QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar { background-color: %1; }"
                       "QCalendarWidget QToolButton { color: white; background-color: %1; font-weight: bold; }"
                       "QCalendarWidget QToolButton::menu-indicator { image: none; }")
            .arg(title.name()));
    QPalette palette = MnthClndrPravel->palette();
    palette.setColor(QPalette::Window, ui::toQColor(ui::clWindow));
    palette.setColor(QPalette::WindowText, ui::toQColor(ui::clWindowText));
    MnthClndrPravel->setPalette(palette);
    // The day grid is an inner child of QCalendarWidget, found by type; if there is none, the days
    // keep their usual colours.
    if (auto *days = MnthClndrPravel->findChild<QTableView *>()) {
        QPalette dayPalette = days->palette();
        dayPalette.setColor(QPalette::Base, Qt::white);
        dayPalette.setColor(QPalette::Disabled, QPalette::Text, ui::toQColor(ui::clSilver));
        days->setPalette(dayPalette);
    }
}

void TPravelDate::setRoundOutline(int ellipseWidth, int ellipseHeight)
{
    QPainterPath outline;
    // The sizes are full ellipse axes while Qt wants radii, hence the halves: 17 becomes 8.5. The
    // window has no frame, so the mask alone gives it its rounded shape.
    outline.addRoundedRect(QRectF(rect()), ellipseWidth / 2.0, ellipseHeight / 2.0);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void TPravelDate::showEvent(QShowEvent *event)
{
    setRoundOutline(17, 17);
    rtl::DateTime start;
    // Text that is not a date in the short format, empty text included, selects today. The
    // selection is made anew at each showing, so a reused window does not keep the last choice.
    const bool read = rtl::TryStrToDate(m_startText, start, rtl::FormatSettings::global().ShortDateFormat);
    MnthClndrPravel->setSelectedDate(read ? start.toDate() : QDate::currentDate());
    QDialog::showEvent(event);
}

QString TPravelDate::GetDate(const QString &start, int maxLength)
{
    // maxLength cuts both the text read and the text answered; a limit shorter than the date
    // format gives a cut date.
    m_startText = start.left(maxLength);
    // Any result but mrOk counts as cancelled, so callers must compare with "Unknown" before
    // reading the answer as a date.
    if (ui::Dialogs::instance().runModal(*this) != ui::mrOk) return unknown;
    const QString chosen = rtl::FormatDateTime(rtl::FormatSettings::global().ShortDateFormat,
                                               rtl::DateTime::fromDate(MnthClndrPravel->selectedDate()));
    return chosen.left(maxLength);
}

} // namespace controls
