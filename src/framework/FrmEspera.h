#pragma once
// The wait window of long exports: a message, a moving bar and the time elapsed since it showed.
#include "rtl/DateTime.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

namespace framework {

class TFrmEspera : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEspera(QWidget *parent = nullptr);

    // Shows the time elapsed since gDtHorInic and lets the display update.
    void Timer1Timer();

    QLabel *Label1 = nullptr;
    QLabel *LblTimeEllapsed = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QTimer *Timer1 = nullptr;
    rtl::DateTime gDtHorInic;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace framework
