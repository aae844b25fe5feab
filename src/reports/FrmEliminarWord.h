#pragma once
// "Eliminar" / "Combinación con Word": the user picks saved merges to delete.
#include <QDialog>

class QPushButton;

namespace controls {
class TKsListCodigo;
}

namespace reports {

class TFrmEliminarWord : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEliminarWord(QWidget *AOwner = nullptr);

    // The numbers of the selected definitions.
    QList<int> Seleccionados() const;

    bool gBoEliminoPlantilla = false;
    controls::TKsListCodigo *LstDocumentos = nullptr;
    QPushButton *BtnAceptar = nullptr;
    QPushButton *BtnCancelar = nullptr;

private:
    void Aceptar();
};

} // namespace reports
