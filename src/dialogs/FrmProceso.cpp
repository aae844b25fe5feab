/*
 * Shows the progress of a long loop: current item, counter, times, errors and a bar that shifts
 * from green through yellow to red. The caller runs Inicializar, then for each item one of the
 * naming methods followed by one of the finishing methods, and Finalizar at the end. The naming
 * methods all end in comenzarItem, which starts the timers and lets events run; the finishing ones
 * end in terminarItem, which moves and recolours the bar. Stopping is cooperative: the button only
 * clears a flag that the loop has to test between items.
 */
#include "FrmProceso.h"

#include "rtl/DateTime.h"
#include "rtl/Format.h"
#include "ui/Guarded.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace dialogs {

namespace {

// Turns milliseconds into the fraction of a day that rtl::DateTime is built from: 5400000 ms is
// 0.0625 of a day, shown as 1h:30m:00s.
constexpr int kMsPerDay = 24 * 60 * 60 * 1000;

QLabel *newLabel(QWidget *parent, const QString &name, const QString &text = {})
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QPushButton *newButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

// Splits a duration into minutes, seconds and the remaining milliseconds, without padding: 83456
// becomes "1m:23s:456ms". Minutes are not wrapped into hours.
QString duracionItem(qint64 ms)
{
    return QStringLiteral("%1m:%2s:%3ms").arg(ms / 60000).arg(ms / 1000 % 60).arg(ms % 1000);
}

} // namespace

TFrmProceso::TFrmProceso(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmProceso"));
    setWindowTitle(QStringLiteral("Información del Proceso"));
    setModal(false);

    GrbEstadisticas = new QGroupBox(QStringLiteral(" Estadísticas "), this);
    GrbEstadisticas->setObjectName(QStringLiteral("GrbEstadisticas"));
    PnlEstadisticas = new QWidget(GrbEstadisticas);
    PnlEstadisticas->setObjectName(QStringLiteral("PnlEstadisticas"));
    LblUltimoTiempo = newLabel(PnlEstadisticas, QStringLiteral("LblUltimoTiempo"));
    LblTiempoTranscurrido = newLabel(PnlEstadisticas, QStringLiteral("LblTiempoTranscurrido"));
    auto *times = new QHBoxLayout(PnlEstadisticas);
    times->setContentsMargins(0, 0, 0, 0);
    times->addWidget(new QLabel(QStringLiteral("Ultimo tiempo Registrado:"), PnlEstadisticas));
    times->addWidget(LblUltimoTiempo, 1);
    times->addWidget(new QLabel(QStringLiteral("Tiempo Transcurrido:"), PnlEstadisticas));
    times->addWidget(LblTiempoTranscurrido, 1);
    PgbProceso = new QProgressBar(GrbEstadisticas);
    PgbProceso->setObjectName(QStringLiteral("PgbProceso"));
    PgbProceso->setTextVisible(false);
    PgbProceso->setFixedHeight(14);
    auto *statistics = new QVBoxLayout(GrbEstadisticas);
    statistics->setContentsMargins(6, 2, 6, 4);
    statistics->setSpacing(2);
    statistics->addWidget(PnlEstadisticas);
    statistics->addWidget(PgbProceso);

    PnlMensaje = new QWidget(this);
    PnlMensaje->setObjectName(QStringLiteral("PnlMensaje"));
    LblItemActual = newLabel(PnlMensaje, QStringLiteral("LblItemActual"));
    LblContador = newLabel(PnlMensaje, QStringLiteral("LblContador"));
    LblContador->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblMensaje = newLabel(PnlMensaje, QStringLiteral("LblMensaje"));
    LblUltimoError = newLabel(PnlMensaje, QStringLiteral("LblUltimoError"));
    LblUltimoError->setWordWrap(true);
    LblNumeroErrores = newLabel(PnlMensaje, QStringLiteral("LblNumeroErrores"));
    auto *item = new QHBoxLayout;
    item->addWidget(new QLabel(QStringLiteral("Mensaje del Proceso:"), PnlMensaje));
    item->addWidget(LblItemActual, 1);
    item->addWidget(LblContador);
    auto *error = new QHBoxLayout;
    error->addWidget(new QLabel(QStringLiteral("Ultimo Error:"), PnlMensaje));
    error->addWidget(LblUltimoError, 1);
    error->addWidget(new QLabel(QStringLiteral("Número de errores producidos:"), PnlMensaje));
    error->addWidget(LblNumeroErrores);
    auto *message = new QVBoxLayout(PnlMensaje);
    message->setContentsMargins(0, 0, 0, 0);
    message->setSpacing(1);
    message->addLayout(item);
    message->addWidget(LblMensaje);
    message->addLayout(error);

    BtnDetener = newButton(this, QStringLiteral("BtnDetener"), QStringLiteral("Detener Proceso"));
    BtnSalir = newButton(this, QStringLiteral("BtnSalir"), QStringLiteral("&Salir"));
    BtnVerDetalles = newButton(this, QStringLiteral("BtnVerDetalles"), QStringLiteral("&Ver Detalles"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnDetener);
    buttons->addStretch();
    buttons->addWidget(BtnVerDetalles);
    buttons->addWidget(BtnSalir);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    layout->addWidget(GrbEstadisticas);
    layout->addWidget(PnlMensaje);
    layout->addLayout(buttons);

    connect(BtnDetener, &QPushButton::clicked, this, ui::guarded([this] { DetenerProceso(); }));
    connect(BtnSalir, &QPushButton::clicked, this, ui::guarded([this] { close(); }));
    connect(BtnVerDetalles, &QPushButton::clicked, this, ui::guarded([this] { VerDetalles(); }));

    // The size is fixed, so VerDetalles has to change the height itself when it hides or shows the
    // panels.
    setFixedSize(507, 181);
    pintarBarra(Qt::green);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Prepares the window for a run of the given number of items. With pResetAll false, the error
// count, the overall timer and the stop flag carry on, so a further batch counts towards the same
// process; the bar, its colours and the item number restart either way.
void TFrmProceso::Inicializar(int pCantidadDeRegistros, bool pResetAll)
{
    FItemsAProcesar = pCantidadDeRegistros;
    // This also starts the overall timer if none is running. Because it comes before the reset
    // below clears the flag, the first real item starts the timer again and the time before it is
    // not counted.
    NombreItemActual(QString(), 0);
    if (pResetAll) {
        FNumeroDeErroresProducidos = 0;
        LblUltimoError->clear();
        LblNumeroErrores->setText(QStringLiteral("0"));
        LblUltimoTiempo->setText(QStringLiteral("00m:00s:00ms"));
        LblTiempoTranscurrido->setText(QStringLiteral("0h:00m:00s"));
        BtnSalir->setEnabled(false);
        BtnDetener->setEnabled(true);
        FHoraDeInicioTransAsignada = false;
        FContinuarProceso = true;
    }
    LblMensaje->clear();
    PgbProceso->setRange(0, pCantidadDeRegistros);
    PgbProceso->setValue(0);
    FColorRojo = 0;
    FColorVerde = 255;
    pintarBarra(QColor(FColorRojo, FColorVerde, 0));
    // One or no item leaves no half to step through: the bar goes to full colour at once.
    const int half = pCantidadDeRegistros / 2;
    // Each half of the run moves one colour channel by about 255. For 100 items the step is 255 /
    // 50 = 5: red climbs to 250 over the first 50, then green falls from 255 to 5 over the rest.
    FPasosDeColor = half > 0 ? 255 / half : 255;
    show();
    // Paints at once, since the caller's loop may not give control back to the event loop for a
    // while.
    repaint();
}

void TFrmProceso::NombreItemActual(const QString &text)
{
    // Counts on from the last number; after Inicializar has set it to 0, the first item is 1.
    comenzarItem(text, FItemActual + 1);
}

void TFrmProceso::NombreItemActual(const QString &text, int pInRegActu)
{
    comenzarItem(text, pInRegActu);
}

void TFrmProceso::EmpleadoActual(const QString &pNombre, double pIdentificacion)
{
    // The "0" format writes the identification without decimals, so 12345678 shows as "12345678
    // " followed by the name.
    NombreItemActual(rtl::FormatFloat(QStringLiteral("0"), pIdentificacion) + QStringLiteral("   ") + pNombre);
}

void TFrmProceso::EmpleadoActual(const QString &pNombre, int pInRegActu, double pIdentificacion)
{
    NombreItemActual(rtl::FormatFloat(QStringLiteral("0"), pIdentificacion) + QStringLiteral("   ") + pNombre,
                     pInRegActu);
}

void TFrmProceso::comenzarItem(const QString &text, int number)
{
    LblItemActual->setText(text);
    FItemActual = number;
    LblContador->setText(QStringLiteral("%1 de %2").arg(FItemActual).arg(FItemsAProcesar));
    // Only the first item of a process starts the overall timer; later items restart just their
    // own.
    if (!FHoraDeInicioTransAsignada) {
        FHoraDeInicioTrans.start();
        FHoraDeInicioTransAsignada = true;
    }
    FHoraDeInicioItem.start();
    // Lets a click on the stop button be handled while the loop holds the thread. Other pending
    // events run here too, so code reached from them can execute in the middle of the loop, and
    // their time counts towards this item.
    QCoreApplication::processEvents();
}

void TFrmProceso::MensajeDelProceso(const QString &text)
{
    // Once a stop has been asked for, further messages are dropped so that the stopping notice
    // stays visible. Finalizar writes to the label directly and is not held back.
    if (FContinuarProceso)
        LblMensaje->setText(text);
}

void TFrmProceso::ItemActualTerminado()
{
    // Advances one step from where the bar stands, whereas EmpleadoActualTerminado sets the
    // position it is given.
    terminarItem(PgbProceso->value() + 1);
}

void TFrmProceso::EmpleadoActualTerminado(int pInRegActu)
{
    terminarItem(pInRegActu);
}

void TFrmProceso::terminarItem(int position)
{
    LblUltimoTiempo->setText(duracionItem(FHoraDeInicioItem.elapsed()));
    LblTiempoTranscurrido->setText(rtl::FormatDateTime(
        QStringLiteral("h\"h\":nn\"m\":ss\"s\""), rtl::DateTime(double(FHoraDeInicioTrans.elapsed()) / kMsPerDay)));
    PgbProceso->setValue(position);
    // The position is read back because QProgressBar ignores a value outside its range. Up to the
    // middle red rises, beyond it green falls, and both are clamped to 0..255, which QColor
    // requires.
    if (PgbProceso->value() > PgbProceso->maximum() / 2)
        FColorVerde = qMax(0, FColorVerde - FPasosDeColor);
    else
        FColorRojo = qMin(255, FColorRojo + FPasosDeColor);
    pintarBarra(QColor(FColorRojo, FColorVerde, 0));
}

// Prefixes the error with the current item's text, so it should be called after that item has been
// named. An empty text clears the last error without changing the count.
void TFrmProceso::UltimoError(const QString &text)
{
    if (text.isEmpty()) {
        LblUltimoError->clear();
        return;
    }
    LblUltimoError->setText(LblItemActual->text() + QStringLiteral(": ") + text);
    ++FNumeroDeErroresProducidos;
    LblNumeroErrores->setText(QString::number(FNumeroDeErroresProducidos));
}

void TFrmProceso::Finalizar()
{
    // The elapsed time of a timer that was never started is undefined, so the label is left alone
    // when no item has begun.
    if (FHoraDeInicioTransAsignada)
        LblTiempoTranscurrido->setText(rtl::FormatDateTime(QStringLiteral("h\"h\":nn\"m\":ss\"s\""),
            rtl::DateTime(double(FHoraDeInicioTrans.elapsed()) / kMsPerDay)));
    LblMensaje->setText(QStringLiteral("PROCESO TERMINADO"));
    BtnSalir->setEnabled(true);
    BtnDetener->setEnabled(false);
    pintarBarra(Qt::blue);
}

void TFrmProceso::DetenerProceso()
{
    LblMensaje->setText(QStringLiteral("DETENIENDO EL PROCESO..."));
    // Nothing is interrupted here: the loop ends when its caller next finds ContinuarProceso()
    // false. The flag stays false until Inicializar runs with a full reset.
    FContinuarProceso = false;
}

void TFrmProceso::VerDetalles()
{
    FVerDetalles = !FVerDetalles;
    // Measured before the panels change. Hidden widgets keep their last size, so the amount taken
    // off on hiding can be added back on showing.
    const int delta = PnlMensaje->height() + PnlEstadisticas->height();
    PnlMensaje->setVisible(FVerDetalles);
    PnlEstadisticas->setVisible(FVerDetalles);
    setFixedHeight(height() + (FVerDetalles ? delta : -delta));
}

void TFrmProceso::pintarBarra(const QColor &color)
{
    fColorBarra = color;
    // Only the filled part of the bar is styled; name() gives the colour as #rrggbb, so (250, 5,
    // 0) becomes #fa0500.
    PgbProceso->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: %1; }").arg(color.name()));
}

} // namespace dialogs
