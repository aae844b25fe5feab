/*
 * Keeps a list of datasets, each with a title, the command text it had when it was taken and an
 * optional handler to run before the export. The list owns its items but not the datasets. An item
 * holds its dataset through a guarded pointer, so after the dataset is destroyed the item stays
 * listed with its title and answers null.
 */
#include "KDatasetToExportList.h"

#include "db/ClientDataSet.h"

namespace framework {

TKDatasetToExportItem::TKDatasetToExportItem(db::ClientDataSet *dataSet, const QString &titulo,
                                             TKBeforeExportEvent onBeforeExport)
    : FTitle(titulo.trimmed()), FOnBeforeExport(std::move(onBeforeExport))
{
    setDataSet(dataSet);
}

db::ClientDataSet *TKDatasetToExportItem::DataSet() const
{
    return FDataSet;
}

void TKDatasetToExportItem::setDataSet(db::ClientDataSet *dataSet)
{
    FDataSet = dataSet;
    // This is a snapshot: a later change of the dataset's command does not reach it.
    FSQLInicial = dataSet ? dataSet->CommandText().trimmed() : QString();
}

void TKDatasetToExportItem::BeforeExport()
{
    if (FOnBeforeExport) FOnBeforeExport(*this);
}

int TKDatasetToExportList::Add(db::ClientDataSet *dataSet, const QString &titulo, TKBeforeExportEvent onBeforeExport)
{
    if (!dataSet) return -1;
    if (IndexOf(dataSet) >= 0) return 0;
    fItems.push_back(std::make_unique<TKDatasetToExportItem>(dataSet, titulo, std::move(onBeforeExport)));
    return Count() - 1;
}

void TKDatasetToExportList::Remove(db::ClientDataSet *dataSet)
{
    const int index = IndexOf(dataSet);
    if (index >= 0) fItems.erase(fItems.begin() + index);
}

int TKDatasetToExportList::IndexOf(const db::ClientDataSet *dataSet) const
{
    // An item whose dataset was destroyed also reads null, so without this test a null argument
    // would match it.
    if (!dataSet) return -1;
    for (size_t i = 0; i < fItems.size(); ++i) {
        if (fItems[i]->DataSet() == dataSet) return int(i);
    }
    return -1;
}

QStringList TKDatasetToExportList::Titles(const QStringList &fixedTitles) const
{
    QStringList titles;
    for (const QString &title : fixedTitles) {
        if (!title.trimmed().isEmpty()) titles << title.trimmed();
    }
    // Item titles go in even when empty, so positions stay predictable: with two fixed titles
    // kept, item 0 is at position 2.
    for (const auto &item : fItems) titles << item->Title();
    return titles;
}

} // namespace framework
