/*
 * Shows a small wait window with a running clock while a long export works. Showing it stores the
 * start time and starts a timer, and each tick displays the time passed since then. Both steps
 * process pending events, because the export may keep the thread busy and the window is painted
 * only when events are handled.
 */
#include "FrmEspera.h"

#include "rtl/Format.h"
#include "ui/Guarded.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace framework {

TFrmEspera::TFrmEspera(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint)
{
    setObjectName(QStringLiteral("FrmEspera"));
    setWindowTitle(QStringLiteral("Procesando"));
    setFixedSize(267, 75);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    Label1 = new QLabel(QStringLiteral("Exportando a Excel, espere un momento por favor."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    LblTimeEllapsed = new QLabel(this);
    LblTimeEllapsed->setObjectName(QStringLiteral("LblTimeEllapsed"));
    LblTimeEllapsed->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 0); // a marquee
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(12);
    layout->addWidget(Label1);
    layout->addWidget(LblTimeEllapsed);
    layout->addWidget(ProgressBar1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, ui::guarded([this] { Timer1Timer(); }));
    // The area's centre less the window's own centre gives the top-left corner: on a 1920 by 1040
    // area at the origin, (959, 519) less (133, 37) is (826, 482).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFrmEspera::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QCoreApplication::processEvents();
    gDtHorInic = rtl::DateTime::now();
    Timer1->start();
    ProgressBar1->setValue(ProgressBar1->value() + 1);
}

void TFrmEspera::Timer1Timer()
{
    // The difference is a fraction of a day, so 90 seconds are shown as 0h:01m:30s.
    const rtl::DateTime elapsed(rtl::DateTime::now().days() - gDtHorInic.days());
    LblTimeEllapsed->setText(rtl::FormatDateTime(QStringLiteral("h\"h\":nn\"m\":ss\"s\""), elapsed));
    QCoreApplication::processEvents();
}

} // namespace framework
