#pragma once
// "Editar" / "Combinación con Word": a saved merge gets another name or other files.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace controls {
class TKsListCodigo;
}

namespace reports {

class WordMerges;

class TFrmEditarWord : public QDialog {
    Q_OBJECT
public:
    TFrmEditarWord(QWidget *AOwner, WordMerges &merges);

    // Lists the program's definitions again and arms the reactions to edits.
    void Cargar();

    bool gBoEnabled = false;
    controls::TKsListCodigo *LstDocumentos = nullptr;
    QLineEdit *EdtNombre = nullptr;
    QLabel *LblDirDatos = nullptr;
    QLabel *LblDirPlantilla = nullptr;
    QPushButton *BtnDirDatos = nullptr;
    QPushButton *BtnDirPlantilla = nullptr;
    QLineEdit *EdtArchivoDatos = nullptr;
    QLineEdit *EdtArchivoPlantilla = nullptr;
    QPushButton *BtnActualizar = nullptr;
    QPushButton *BtnCancelar = nullptr;

private:
    void mostrar(int row);
    void cambiado();
    void elegirCarpeta(QLabel *label);
    void Actualizar();

    WordMerges &fMerges;
};

} // namespace reports
