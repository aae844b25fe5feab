#pragma once
// The column selection window of the spreadsheet and database-file exports: the user moves the
// columns to export from the available list to the chosen one.
#include <QDialog>
#include <QStringList>

class QPushButton;

namespace controls {
class TKsListCodigo;
}
namespace db {
class DataSet;
class Field;
}

namespace framework {

class TKAccessExport;

class TFrmExcelex : public QDialog {
    Q_OBJECT
public:
    explicit TFrmExcelex(QWidget *parent = nullptr);

    // Whether the window offers field to a user of this type; onlyData for the database file.
    static bool IsOffered(const db::Field &field, const QString &tipoUsuario, bool onlyData);

    // Offers the columns of dataSet, shows the window and writes the chosen ones to a spreadsheet.
    void PStGn_CamposExp(db::DataSet *dataSet, const QString &tipoUsuario);
    // The same for a database file.
    void AccessExport(db::DataSet *dataSet, const QString &tipoUsuario);

    // The field names of the chosen list, in its order.
    QStringList SelectedFields() const;

    controls::TKsListCodigo *LstCdgDatos = nullptr;
    controls::TKsListCodigo *LstCdgSeleccion = nullptr;
    QPushButton *SpdBttnAsociaUno = nullptr;
    QPushButton *SpdBttnAsociaTodo = nullptr;
    QPushButton *SpdBttnDisponerUno = nullptr;
    QPushButton *SpdBttnDisponerTodo = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    TKAccessExport *KAccessExport1 = nullptr;

private:
    void fillFrom(const db::DataSet &dataSet, const QString &tipoUsuario, bool onlyData);
    // Moves the selected items (or all) from one list to the end of the other.
    static void moveItems(controls::TKsListCodigo &from, controls::TKsListCodigo &to, bool all);
    bool choose();
};

} // namespace framework
