#pragma once
// The detail datasets a window offers to the spreadsheet export besides its main dataset.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class ClientDataSet;
}

namespace framework {

class TKDatasetToExportItem;
using TKBeforeExportEvent = std::function<void(TKDatasetToExportItem &)>;

class TKDatasetToExportItem {
public:
    TKDatasetToExportItem(db::ClientDataSet *dataSet, const QString &titulo, TKBeforeExportEvent onBeforeExport);

    const QString &Title() const { return FTitle; }
    db::ClientDataSet *DataSet() const;
    // Takes the dataset and the command text it has now.
    void setDataSet(db::ClientDataSet *dataSet);
    const QString &SQLInicial() const { return FSQLInicial; }
    // Runs the handler, when there is one, just before the item is exported.
    void BeforeExport();

private:
    QString FTitle;
    QPointer<db::ClientDataSet> FDataSet;
    QString FSQLInicial;
    TKBeforeExportEvent FOnBeforeExport;
};

class TKDatasetToExportList {
public:
    // Appends an item and answers its index; a dataset already listed is left as it is (0).
    int Add(db::ClientDataSet *dataSet, const QString &titulo, TKBeforeExportEvent onBeforeExport = {});
    void Remove(db::ClientDataSet *dataSet);
    int IndexOf(const db::ClientDataSet *dataSet) const;
    int Count() const { return int(fItems.size()); }
    TKDatasetToExportItem &Items(int index) const { return *fItems.at(size_t(index)); }
    // The non-empty fixed titles, trimmed, then the title of every item.
    QStringList Titles(const QStringList &fixedTitles) const;

private:
    std::vector<std::unique_ptr<TKDatasetToExportItem>> fItems;
};

} // namespace framework
