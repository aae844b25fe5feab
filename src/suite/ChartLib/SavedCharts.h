#pragma once
// The saved charts of one program code (GN_DGRAF), read and written through the application
// server's provider of the table; every change is applied at once and stamped.
#include "ChartDefinition.h"

#include <QList>
#include <QString>
#include <memory>

namespace data {
class SClientDataSet;
class SDCOMConnection;
} // namespace data

namespace chartlib {

class SavedCharts {
public:
    SavedCharts(data::SDCOMConnection *connection, const QString &programCode, const QString &user);
    ~SavedCharts();

    struct Entry {
        int number;
        QString name;
    };
    // The program's charts in the server's order.
    QList<Entry> List();
    // "Gráfica Dinámica " and the first number from the count of saved charts plus one that no
    // saved chart has.
    QString DefaultName();
    // Appends the chart as the highest number plus one and answers it. A failure raises
    // "Error al guardar la Gráfica Dinámica: " followed by its text.
    int Save(const QString &name, const ChartDefinition &definition);
    // Raises "No existe la Gráfica Dinámica N" when the program has no chart number.
    ChartDefinition Definition(int number);
    QString Name(int number);
    // A blank name is refused with "Nombre de la Gráfica Dinámica inválido.".
    void Rename(int number, const QString &name);
    void Redesign(int number, const ChartDefinition &definition);
    void Delete(int number);

private:
    void locate(int number);
    // Edits the current row through change, stamped as modified.
    template <typename F> void modify(F change);

    QString m_programCode;
    QString m_user;
    std::unique_ptr<data::SClientDataSet> m_list;
    std::unique_ptr<data::SClientDataSet> m_maximum;
};

} // namespace chartlib
