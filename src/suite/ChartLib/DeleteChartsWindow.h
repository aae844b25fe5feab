#pragma once
// "Eliminar Gráficas Dinámicas": the program's saved charts by name, several deleted at once after
// the question.
#include "ChartListWindow.h"

namespace chartlib {

class DeleteChartsWindow : public ChartListWindow {
    Q_OBJECT
public:
    DeleteChartsWindow(QWidget *parent, SavedCharts &charts);

    // Deletes the selected charts after the question, raising what fails.
    void accept() override;
    bool deleted() const { return m_deleted; }

private:
    bool m_deleted = false;
};

} // namespace chartlib
