/*
 * Declares the window together with the public fields through which its caller configures it. The
 * caller sets the user, program, form and dataset fields first, then calls CargarCampos, and shows
 * the window last. That order matters because CargarCampos reads the dataset and the audit flag,
 * while showing the window reads the other texts to load definitions and propose names.
 */
#pragma once
// "Combinación con Word": the user picks fields of the window's rows, writes them as the merge
// data file, opens the word processor on a blank template and saves the definition.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace controls {
class TKsListCodigo;
}

namespace data {
class SDCOMConnection;
}

namespace db {
class DataSet;
}

namespace reports {

class WordMerges;

class TFrmCrearWord : public QDialog {
    Q_OBJECT
public:
    TFrmCrearWord(QWidget *AOwner, data::SDCOMConnection *pServidor);
    ~TFrmCrearWord() override;

    void CargarCampos();
    QString ListaCamposGenerados() const;
    void GuardarReporte();

    QString gStCodiUsua;
    QString gStNombProg;
    QString gStForma;
    int gSmCodiEmpr = 0;
    bool gBoUsuaAudi = false;
    // Not owned: the window reads its fields and rows but does not delete it, so it must outlive
    // their use here.
    db::DataSet *gQrPrinc = nullptr;
    QString gStDirectorio;
    QString gStCodEmpl;
    QString gStCodEmpr;
    // True only after GuardarReporte has saved; a declined question leaves the earlier value.
    bool gBoCreoReporte = false;
    // Set by the first successful Generar and not lowered again by this class.
    bool gBoGeneroReporte = false;

    QLineEdit *EdtNombre = nullptr;
    controls::TKsListCodigo *LstDisponibles = nullptr;
    controls::TKsListCodigo *LstSeleccionados = nullptr;
    QLabel *LblDirDatos = nullptr;
    QLabel *LblDirPlantilla = nullptr;
    QPushButton *BtnDirDatos = nullptr;
    QPushButton *BtnDirPlantilla = nullptr;
    QLineEdit *EdtArchivoDatos = nullptr;
    QLineEdit *EdtArchivoPlantilla = nullptr;
    QPushButton *BtnSeleccionarAlgunos = nullptr;
    QPushButton *BtnSeleccionarTodos = nullptr;
    QPushButton *BtnDisponerAlgunos = nullptr;
    QPushButton *BtnDisponerTodos = nullptr;
    QPushButton *BtnGenerar = nullptr;
    QPushButton *BtnPlantilla = nullptr;
    QPushButton *BtnGuardar = nullptr;
    QPushButton *BtnSalir = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void mover(controls::TKsListCodigo *from, controls::TKsListCodigo *to, bool all);
    void elegirCarpeta(QLabel *label);
    void Generar();
    void Plantilla();
    QString rutaDatos() const;
    QString rutaPlantilla() const;
    WordMerges &merges();

    data::SDCOMConnection *fServidor;
    // Owned, created by merges() on first use and deleted in the destructor.
    WordMerges *fMerges = nullptr;
};

} // namespace reports
