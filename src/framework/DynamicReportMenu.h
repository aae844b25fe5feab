#pragma once
// "&Reportes" under "Herramientas": create, delete and edit dynamic reports, and one entry per
// saved report of the program, which shows it over the window's rows.
#include <QObject>

class QMenu;

namespace framework {

class SavedEntriesMenu;
class TfrmFormaMaestro;

class DynamicReportMenu : public QObject {
    Q_OBJECT
public:
    // The submenu goes at the end of parent.
    DynamicReportMenu(TfrmFormaMaestro &window, QMenu *parent);

    QMenu *Menu() const;
    // Lists the saved reports again after the fixed entries.
    void rebuild();
    void insert();
    void remove();
    void edit();
    void open(int number);

private:
    // Runs body with the main dataset's display frozen on its first row, and puts it back on the
    // row it was on afterwards, also when body fails.
    template <typename F> void onFirstRow(F body);

    TfrmFormaMaestro &fWindow;
    SavedEntriesMenu *fEntries;
};

} // namespace framework
