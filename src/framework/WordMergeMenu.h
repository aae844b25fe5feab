#pragma once
// "Combinación con &Word" under "Herramientas": create, delete and edit merges, and one entry per
// saved merge of the program, which writes the data file again and opens the template.
#include <QObject>

class QMenu;

namespace reports {
class WordMerges;
}

namespace framework {

class SavedEntriesMenu;
class TfrmFormaMaestro;

class WordMergeMenu : public QObject {
    Q_OBJECT
public:
    WordMergeMenu(TfrmFormaMaestro &window, QMenu *parent);
    ~WordMergeMenu() override;

    QMenu *Menu() const;
    // Lists the saved merges again after the fixed entries.
    void rebuild();
    void insert();
    void remove();
    void edit();
    void open(int number);
    // Fills the template itself, for word processors that cannot read the data file.
    void merge(int number);

private:
    reports::WordMerges &merges();

    TfrmFormaMaestro &fWindow;
    SavedEntriesMenu *fEntries;
    reports::WordMerges *fMerges = nullptr;
};

} // namespace framework
