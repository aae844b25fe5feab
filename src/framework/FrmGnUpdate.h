#pragma once
// The group update window: the user gives new values for columns of the main dataset, which
// come back as "field=value" pairs or as one UPDATE statement for the whole selection.
#include "GnUpdateStatement.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace db {
class DataSet;
class ClientDataSet;
}

namespace ui {
class SpeedButton;
}

namespace framework {

class TFrmGnUpdate : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGnUpdate(QWidget *parent = nullptr);

    // Appends a description of every column of the dataset a group update may change.
    static void PLsGn_GenerarEstructura(const db::DataSet &dataSet, UpdateFields &lista, bool upperCase);
    static void PLsGn_LiberarEstructura(UpdateFields &lista);

    // True when the user accepted; `pares` holds the pairs.
    bool FboGn_EstructurarCambios(const UpdateFields &lista, QString &pares, bool upperCase);
    // True when the user accepted and a statement was built for the rows `commandText` selects.
    bool FboGn_EstructurarUpdate(const UpdateFields &lista, bool upperCase, const QString &codUsua,
                                 QString &sql, const db::ClientDataSet &dataSet);
    bool FboGn_EstructurarUpdate(const UpdateFields &lista, bool upperCase, const QString &commandText,
                                 QString &sql);

    // The descriptions with the values now in the grid, in row order.
    UpdateFields Values() const;
    // The "field=value" pairs of the last accepted showing.
    QString FCAmposBloqueo;

    QTableWidget *StrngGrdUpdate = nullptr;
    QLineEdit *EdtCampos = nullptr;
    QLabel *Label1 = nullptr;
    ui::SpeedButton *SpeedButton1 = nullptr;
    ui::SpeedButton *SpeedButton2 = nullptr;
    QLabel *Image1 = nullptr;

private:
    bool showFor(const UpdateFields &lista, UpdateOutput salida, bool upperCase);
    void fillGrid(const UpdateFields &lista);
    void findText(const QString &text);
    void acceptValues();

    UpdateFields fLista;
    UpdateOutput fSalida = UpdateOutput::Pairs;
    bool fUpperCase = false;
};

} // namespace framework
