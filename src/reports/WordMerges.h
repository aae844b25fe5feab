#pragma once
// The saved Word merge definitions of one program code (GN_CWORD), read and written through the
// application server; every change is applied at once.
#include <QList>
#include <QString>
#include <optional>

namespace data {
class SClientDataSet;
class SDCOMConnection;
}

namespace reports {

struct WordMergeDefinition {
    int Numero = 0;
    QString Nombre;
    QString RutaPlantilla;
    QString RutaDatos;
    QString Campos;
};

class WordMerges {
public:
    WordMerges(data::SDCOMConnection *connection, const QString &programCode, const QString &user);
    ~WordMerges();

    QList<WordMergeDefinition> Definitions();
    std::optional<WordMergeDefinition> Find(int number);
    // Appends the definition as the highest number plus one and answers it; a failure raises
    // "Ocurrió un error al momento de guardar la plantilla: " followed by its text.
    int Save(const QString &name, const QString &plan, const QString &data, const QString &fields);
    // New name and paths; the files and the stamps are left as they are.
    void Update(int number, const QString &name, const QString &data, const QString &plan);
    // Deletes the definition's template and data files when they exist, then its row.
    void Remove(int number);

private:
    bool locate(int number);

    QString m_programCode;
    QString m_user;
    data::SClientDataSet *m_list;
    data::SClientDataSet *m_temporal;
};

} // namespace reports
