// Editing rules, cut/copy/paste, grid keys and group operations of the master form.
// Placeholder bodies until the editing rules land here.
#include "FrmFormaMaestro.h"

namespace framework {

void TfrmFormaMaestro::BeforeEditMaestro(db::DataSet &) {}
void TfrmFormaMaestro::BeforeInsertMaestro(db::DataSet &) {}
void TfrmFormaMaestro::BeforeDeleteMaestro(db::DataSet &) {}
void TfrmFormaMaestro::AfterOpenMaestro(db::DataSet &) {}
void TfrmFormaMaestro::dtsFrmDataChange(db::DataSource &, db::Field *) {}
void TfrmFormaMaestro::BeforePostMaestro(db::DataSet &) {}
void TfrmFormaMaestro::SpbCortarClick() {}
void TfrmFormaMaestro::spCopiarClick() {}
void TfrmFormaMaestro::SpeedButton2Click() {}
void TfrmFormaMaestro::SpbPegarClick() {}
void TfrmFormaMaestro::SpeedButton4Click() {}
void TfrmFormaMaestro::LogRegistro1Click() {}
void TfrmFormaMaestro::LogGeneral1Click() {}
void TfrmFormaMaestro::LogRegistro2Click() {}
void TfrmFormaMaestro::LogGeneral2Click() {}
bool TfrmFormaMaestro::DBGFrmKeyDown(QKeyEvent &) { return false; }
void TfrmFormaMaestro::DBGFrmKeyPress(QString &) {}
QStringList TfrmFormaMaestro::GenerarSqlBorrado() { return {}; }
void TfrmFormaMaestro::EscribirLogGeneral(const QString &, const QString &) {}

} // namespace framework
