#pragma once
// The calendar window of the date button: a borderless rounded window with a month calendar.
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;

namespace ui {
class SpeedButton;
}

namespace controls {

class TPravelDate : public QDialog {
    Q_OBJECT
public:
    explicit TPravelDate(QWidget *owner = nullptr);

    // Shows the window modally on START (a date in the short date format, else today) and
    // answers the chosen date in that format, or "Unknown" when cancelled.
    QString GetDate(const QString &start, int maxLength = 255);

    QLabel *Image2 = nullptr;
    ui::SpeedButton *SpeedButton1 = nullptr;
    QCalendarWidget *MnthClndrPravel = nullptr;
    QPushButton *BtnAceptar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setRoundOutline(int ellipseWidth, int ellipseHeight);
    void styleCalendar();

    QString m_startText;
};

} // namespace controls
