#pragma once
// The lookup field ("lupa"): the description of a list the server returns, which of its columns
// go into which fields of a dataset, and, in validation mode, the check of a value typed by hand
// against the same list.
#include "ui/SpeedButton.h"

#include <QStringList>
#include <functional>

namespace data {
class SClientDataSet;
class SDCOMConnection;
}
namespace db {
class DataSet;
class Field;
}

namespace lookup {

class TKPField : public ui::SpeedButton {
    Q_OBJECT
public:
    explicit TKPField(QWidget *owner = nullptr);

    // Setting a list copies its lines.
    QStringList SQL;
    QStringList Titulos;
    QString Titulo = QStringLiteral(" Lista de Valores ");
    QStringList Variables;
    QStringList Destino;
    QStringList Valores;
    db::DataSet *DataSet = nullptr;
    data::SDCOMConnection *Servidor = nullptr;
    QString DataBaseName;
    QString AliasField;
    QString LookUpField;
    QString LookUpValue;
    std::function<void(QObject *sender)> AssignSQL;
    bool Validate = false;
    bool AbortOnError = false;

    // In validation mode: the destination field's handlers from before it was connected.
    std::function<void(db::Field &)> FOnValidate;
    std::function<void(db::Field &)> FOnChange;

    void Inicializar();
    void Conectar_Eventos();
    bool ValidarParametros();
};

// The validation registry: slots 1 to 30 of lookup fields in validation mode.
inline constexpr int kMaxLupas = 30;
TKPField *Lupa(int slot);
int LupasCount();

// The dataset that runs the validation queries; the application supplies it.
void setValidationQuery(data::SClientDataSet *query);
data::SClientDataSet *ValidationQuery();

// The validation handler installed on a destination field.
void ValidarValor(db::Field &field);

// The lookup column LookUpField of `list`'s current row into the LookUpValue of `lupa`; an
// error box when the column is missing. An empty LookUpField empties LookUpValue.
void AsignarLookUpValue(TKPField &lupa, const db::DataSet &list);

} // namespace lookup
