#pragma once
// The notes window: lists, edits, deletes, prints and mails the notes of one window (and one
// field value of it), with pages for the note, its text and its files.
#include "rtl/Variant.h"

#include <QDialog>
#include <optional>
#include <utility>

class QLabel;
class QStatusBar;
class QTabWidget;
class QCheckBox;

namespace data {
class SClientDataSet;
class SDCOMConnection;
}
namespace db {
class DataSet;
class DataSource;
class Field;
}
namespace ui {
class DBCheckBox;
class DBEdit;
class DBMemo;
class DBRadioGroup;
class SpeedButton;
}
namespace controls {
class TDBCmbCodigoBox;
class TKNavegador;
class TKsFecha;
class TPravelDBgrid;
}

namespace notes {

class TFrmNotas : public QDialog {
    Q_OBJECT
public:
    explicit TFrmNotas(QWidget *owner = nullptr);
    ~TFrmNotas() override;

    void PGenerarNotas(QObject *pOwner, data::SDCOMConnection *pDCServidor, const QString &pCodigoUsuario,
                       const QString &pNombreForma, const QString &pTituloForma, const QString &pNombreCampo,
                       const QString &pTituloCampo, const QString &pTemaCampo);
    void PGenerarNotaUnica(QObject *pOwner, data::SDCOMConnection *pDCServidor, const QString &pCodigoUsuario,
                           const QString &pNombreForma, const QString &pTituloForma, const QString &pNombreCampo,
                           const QString &pTituloCampo, const QString &pTemaCampo, int pRmtNota);
    bool PExistenNotas(QObject *pOwner, data::SDCOMConnection *pDCServidor, const QString &pCodigoUsuario,
                       const QString &pNombreForma, const QString &pNombreCampo, const QString &pTemaCampo,
                       const QString &pAliasName);
    QString PVerNota(QObject *pOwner, data::SDCOMConnection *pDCServidor, const QString &pCodUsua,
                     const QString &pStForNota, int pInRmtNota);

    data::SClientDataSet *QryGnNotas;
    data::SClientDataSet *QryExiste;
    data::SClientDataSet *QryTemporal;
    data::SClientDataSet *QryGnUsuar;
    data::SClientDataSet *QryGnConot;
    data::SClientDataSet *QryGnNfile;
    db::DataSource *DtsGnNotas;
    db::DataSource *DtsGnNfile;

    controls::TKNavegador *DBNvgNotas;
    ui::SpeedButton *SpdBttnGrilla;
    ui::SpeedButton *SpeedButton1;
    ui::DBEdit *DBEdtTema;
    controls::TPravelDBgrid *DBGrid1;
    QTabWidget *PageControl1;
    ui::DBRadioGroup *DBRdGrpTipo;
    controls::TDBCmbCodigoBox *DBCmbUsuarioAlterno;
    ui::DBEdit *DBEdtNota[5];
    ui::DBCheckBox *DBChckBxAlertas;
    ui::DBCheckBox *DBChckBxCorreo;
    ui::DBCheckBox *DBChckBxCumplida;
    ui::DBCheckBox *DBChckBxMostrar;
    ui::DBEdit *DBEdtFecha;
    controls::TKsFecha *KsFecha1;
    controls::TDBCmbCodigoBox *DBCmbPrioridad;
    ui::DBMemo *DBMemoTexto;
    controls::TPravelDBgrid *DBGrdArchivos;
    controls::TKNavegador *DBNvgArchivos;
    QWidget *BtnAbrir;
    QStatusBar *StatusBar1;
    QLabel *StatusPanel[3];

    bool gBoModificado = false;
    // The library the print button calls; when it cannot be loaded the button does nothing.
    QString NombreNotePrint = QStringLiteral("NotePrint");

    // The mail of the current note; public so that it can be sent again.
    void EnviarCorreo();
    // Opens the current file with its program; chooses a file for the current row.
    void AbrirArchivo();
    void ElegirArchivo();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildDataSets();
    void buildWindow();
    QWidget *buildNotesPage();
    QWidget *buildTextPage();
    QWidget *buildFilesPage();
    void attach(data::SDCOMConnection *connection, const QString &user, const QString &form,
                const QString &field, const QString &topic, const QString &title);
    int runWindow();
    void controlesDeAlerta();
    void antesDeGrabar(db::DataSet &ds);
    void antesDeBorrar();
    void seguirNota();
    void abrirEmpleados();
    void abrirArchivos();
    // The company and "surname name" of an employee code (with an active contract when activo).
    std::optional<std::pair<int, QString>> empleado(const rtl::Variant &code, bool activo);
    void imprimir();

    QString fUsuario;
    QString fNombreForma;
    QString fNombreCampo;
    QString fTemaCampo;
    QString fAliasName;
    QString fTituloForma;
    int FRMT_NOTA = 0;
};

} // namespace notes
