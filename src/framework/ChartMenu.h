#pragma once
// "&Graficas" under "Herramientas" and the "Cubo / Gráficas" button: the suite's chart library
// creates, opens, edits and deletes the program's saved charts (GN_DGRAF); the submenu lists
// them again after each of its calls.
#include "SuiteLibrary.h"

#include <QObject>

class QMenu;

namespace framework {

class SavedEntriesMenu;
class TfrmFormaMaestro;

class ChartMenu : public QObject {
    Q_OBJECT
public:
    ChartMenu(TfrmFormaMaestro &window, QMenu *parent);

    QMenu *Menu() const;
    // Lists the saved charts again after the fixed entries, enabled like the chart button.
    void rebuild();
    // A new chart over the window's rows ("&Insertar" and the button).
    void create();
    void open(int number);
    void edit();
    void remove();

private:
    TfrmFormaMaestro &m_window;
    SavedEntriesMenu *m_entries;
    SuiteLibrary m_library;
};

} // namespace framework
