#pragma once
// The saved dynamic reports of one program code (GN_DREPO), read and written through the
// application server's general-purpose provider.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace data {
class SClientDataSet;
class SDCOMConnection;
}

namespace reports {

class DynamicReports {
public:
    DynamicReports(data::SDCOMConnection *connection, const QString &programCode, const QString &user);
    ~DynamicReports();

    // "Reporte Dinámico " and the first number from the count of saved reports plus one that no
    // saved report has.
    QString DefaultName();
    // Appends the report as the next number (the highest plus one) and answers it. A failure
    // raises "Error al guardar el Reporte Dinámico: " followed by its text.
    int Save(const QString &name, const QByteArray &design);
    struct Entry {
        int number;
        QString name;
    };
    // The saved reports in the server's order.
    QList<Entry> List();
    // Deletes report number (applied at once).
    void Delete(int number);
    // The design of report number, when it exists and has one.
    std::optional<QByteArray> Design(int number);

private:
    void openList();
    // Moves the list to report number; false when there is none.
    bool locate(int number);

    QString m_programCode;
    QString m_user;
    data::SClientDataSet *m_list;
    data::SClientDataSet *m_temporal;
};

} // namespace reports
