#pragma once
// The selection window of the lookup fields: one for the whole module. It runs the lookup's list
// on the application server, offers incremental search and query by example, and copies the
// chosen row's values.
#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

namespace controls {
class TKNavegador;
class TKsCmbCodigo;
class TPravelDBgrid;
}
namespace data {
class SClientDataSet;
}
namespace db {
class DataSet;
class DataSource;
class Field;
}
namespace qbe {
class TKSDBQbe;
}
namespace ui {
class SpeedButton;
}

namespace lookup {

class TKPField;

class TCaptura : public QDialog {
    Q_OBJECT
public:
    explicit TCaptura(QWidget *owner = nullptr);
    ~TCaptura() override;

    QStringList FVariables;
    QStringList FDestino;
    QStringList FValores;
    db::DataSet *FDataSet = nullptr;
    bool FBoAbrir = false;

    controls::TKsCmbCodigo *CmbCampos = nullptr;
    QLineEdit *edtBusqueda = nullptr;
    QLineEdit *edtValor = nullptr;
    ui::SpeedButton *SpeedButton1 = nullptr;
    controls::TPravelDBgrid *DBGrid1 = nullptr;
    controls::TKNavegador *KNavegador1 = nullptr;
    QPushButton *BitBtnAceptar = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    qbe::TKSDBQbe *KSDBQbe1 = nullptr;
    QWidget *sistemas = nullptr;
    QLabel *LblVersion = nullptr;
    data::SClientDataSet *CdsTmp = nullptr;
    db::DataSource *Datos1 = nullptr;

    // Event handlers, named as the window's.
    void BitBtnAceptarClick();
    void DBGrid1DblClick();
    void CmbCamposClick();
    void edtBusquedaChange(const QString &text);
    void SpeedButton1Click();
    void CdsTmpAfterOpen();
    void Datos1DataChange();

    bool mostrar(TKPField &lupa);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void locateLeadingDigits(const db::Field &field, const QString &digits);
};

// Creates the module's selection window (the load call's factory); it is the window
// MostrarCaptura uses until it is destroyed.
QWidget *CreateCaptura(QObject *owner);
TCaptura *Captura();

// Shows the selection window for the lookup field; true when the user accepted a row.
bool MostrarCaptura(TKPField &lupa);

} // namespace lookup
