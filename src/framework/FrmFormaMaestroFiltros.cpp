// Host filter, saved-query menu and audit date filter of the master form.
// Placeholder bodies until the filters land here.
#include "FrmFormaMaestro.h"

namespace framework {

void TfrmFormaMaestro::AplicarFiltroHost() {}
void TfrmFormaMaestro::TBtnFiltroClick() {}
void TfrmFormaMaestro::PpFiltroPopup() {}
void TfrmFormaMaestro::MyPopupHandler(QAction *) {}
void TfrmFormaMaestro::SpFiltroFechaClick() {}
void TfrmFormaMaestro::SpFecFiltrClick() {}
bool TfrmFormaMaestro::EdtFecFiltKeyPress(QLineEdit &, QChar) { return true; }
void TfrmFormaMaestro::EdtFecFiltExit(QLineEdit &) {}
void TfrmFormaMaestro::CrearControlesFiltroFecha() {}
bool TfrmFormaMaestro::HallarVariyValor(QString &, QString &, QString &) { return false; }

} // namespace framework
