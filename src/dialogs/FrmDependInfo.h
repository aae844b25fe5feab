#pragma once
// "Librerías Vinculadas": the suite's shared libraries the module runs with, the folder each
// was loaded from, its version and its file date.
#include "DependInfo.h"

#include <QDialog>
#include <QStringList>

class QTableView;

namespace db {
class ClientDataSet;
class DataSetModel;
class DataSource;
}

namespace dialogs {

class TFrmDependInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDependInfo(QWidget *owner = nullptr, const QStringList &libraries = LibreriasVinculadas());

    // Fills the table again from the libraries as they load now.
    void MostrarInfoDependencias();

    db::ClientDataSet *CdsDependencias = nullptr;
    db::DataSource *DtsDependencias = nullptr;
    QTableView *DBGrdDependencias = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList fLibraries;
    db::DataSetModel *fModel = nullptr;
};

// Shows the dialog modally over the owner.
void MostrarLibreriasVinculadas(QWidget *owner);

} // namespace dialogs
