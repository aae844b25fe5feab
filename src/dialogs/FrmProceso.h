#pragma once
// "Información del Proceso": a non-modal window that a long loop drives item by item. The loop
// runs on the user-interface thread; each item start lets pending events run, which is how a
// click on "Detener Proceso" reaches the loop through FContinuarProceso.
#include <QColor>
#include <QDialog>
#include <QElapsedTimer>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace dialogs {

class TFrmProceso : public QDialog {
    Q_OBJECT
public:
    explicit TFrmProceso(QWidget *owner = nullptr);

    void Inicializar(int pCantidadDeRegistros, bool pResetAll = true);
    void NombreItemActual(const QString &text);
    void NombreItemActual(const QString &text, int pInRegActu);
    void EmpleadoActual(const QString &pNombre, double pIdentificacion);
    void EmpleadoActual(const QString &pNombre, int pInRegActu, double pIdentificacion);
    void MensajeDelProceso(const QString &text);
    void ItemActualTerminado();
    void EmpleadoActualTerminado(int pInRegActu);
    void UltimoError(const QString &text);
    void Finalizar();

    bool ContinuarProceso() const { return FContinuarProceso; }
    QColor ColorBarra() const { return fColorBarra; }

    int FItemsAProcesar = 0;
    int FItemActual = 0;
    int FNumeroDeErroresProducidos = 0;
    bool FContinuarProceso = true;
    bool FHoraDeInicioTransAsignada = false;
    int FColorRojo = 0;
    int FColorVerde = 255;
    int FPasosDeColor = 0;
    bool FVerDetalles = true;

    QGroupBox *GrbEstadisticas = nullptr;
    QWidget *PnlEstadisticas = nullptr;
    QWidget *PnlMensaje = nullptr;
    QLabel *LblUltimoTiempo = nullptr;
    QLabel *LblTiempoTranscurrido = nullptr;
    QProgressBar *PgbProceso = nullptr;
    QLabel *LblItemActual = nullptr;
    QLabel *LblContador = nullptr;
    QLabel *LblMensaje = nullptr;
    QLabel *LblUltimoError = nullptr;
    QLabel *LblNumeroErrores = nullptr;
    QPushButton *BtnDetener = nullptr;
    QPushButton *BtnSalir = nullptr;
    QPushButton *BtnVerDetalles = nullptr;

private:
    void comenzarItem(const QString &text, int number);
    void terminarItem(int position);
    void pintarBarra(const QColor &color);
    void DetenerProceso();
    void VerDetalles();

    QElapsedTimer FHoraDeInicioTrans;
    QElapsedTimer FHoraDeInicioItem;
    QColor fColorBarra;
};

} // namespace dialogs
