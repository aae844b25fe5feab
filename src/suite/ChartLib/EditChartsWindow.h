#pragma once
// "Editar Gráficas Dinámicas": a saved chart gets another name, or its settings are changed in the
// chart window over the fields it was designed with.
#include "ChartListWindow.h"

class QLineEdit;

namespace chartlib {

class EditChartsWindow : public ChartListWindow {
    Q_OBJECT
public:
    EditChartsWindow(QWidget *parent, SavedCharts &charts);

    // Renames the chart chosen after the question, raising what fails.
    void rename();
    // Opens the chart chosen in the chart window.
    void redesign();
    bool changed() const { return m_changed; }

    QLineEdit *nameEdit = nullptr;
    QPushButton *designButton = nullptr;

private:
    int chosen() const;

    bool m_changed = false;
};

} // namespace chartlib
