#pragma once
// "Vornflags asociados al proceso": the process variables a program uses, with their
// descriptions and values for the current company and its country, read-only.
#include <QDialog>
#include <QStringList>

#include <span>

class QTableView;

namespace data {
class SClientDataSet;
class SDCOMConnection;
}
namespace db {
class DataSource;
}

namespace dialogs {

class TFrmGnVornf : public QDialog {
    Q_OBJECT
public:
    TFrmGnVornf(QWidget *AOwner, const QStringList &pSlCodVorn, data::SDCOMConnection *pConexionDcom);
    TFrmGnVornf(QWidget *AOwner, std::span<const QString> codes, data::SDCOMConnection *pConexionDcom);

    // The statement over GN_VORNF for these codes, each a quoted literal.
    static QString Statement(const QStringList &codes);
    // The country of the company: PAI_EMPR of its GN_EMPRE row, 1 without one.
    int CompanyCountry(int company);
    // Reads the rows for the current company (the application's tag).
    void LoadRows();

    data::SClientDataSet *QryGnVornf = nullptr;
    db::DataSource *DtsGnVornf = nullptr;
    QTableView *DBGrdGnVornf = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList fArCodVari;
    data::SDCOMConnection *fDcomConnection = nullptr;
    int fSmPaiEmpr = 1;
};

} // namespace dialogs
