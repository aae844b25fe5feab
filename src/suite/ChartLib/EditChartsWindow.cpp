/*
 * Lets the user pick one saved chart and either rename it or open it again in the chart window.
 * Both actions start from chosen(), which turns the current list item into its chart number, and
 * do nothing without one. Changes go to the server through m_charts or through the chart window,
 * and m_changed then tells the caller that something was altered.
 */
#include "EditChartsWindow.h"

#include "ChartWindow.h"
#include "SavedCharts.h"

#include "db/ClientDataSet.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace chartlib {

EditChartsWindow::EditChartsWindow(QWidget *parent, SavedCharts &charts)
    : ChartListWindow(parent, charts, QStringLiteral("Editar Gráficas Dinámicas"),
                      QStringLiteral("Seleccione la Gráfica a Editar :"), QSize(365, 301))
{
    setObjectName(QStringLiteral("EditChartsWindow"));
    nameEdit = new QLineEdit(this);
    body()->insertWidget(2, new QLabel(QStringLiteral("Nuevo Nombre Gráfica"), this));
    body()->insertWidget(3, nameEdit);
    designButton = new QPushButton(QStringLiteral("&Diseño"), this);
    // Inserting at the cancel button's own index puts the design button just before it.
    buttons()->insertWidget(buttons()->indexOf(cancelButton), designButton);

    // The item is null when the list loses its current row, and the name box is then emptied.
    connect(chartList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        nameEdit->setText(item ? item->text() : QString());
    });
    connect(okButton, &QPushButton::clicked, this, ui::guarded([this] { rename(); }));
    connect(designButton, &QPushButton::clicked, this, ui::guarded([this] { redesign(); }));
}

int EditChartsWindow::chosen() const
{
    // 0 stands for no selection, and both callers return on it.
    const QListWidgetItem *item = chartList->currentItem();
    return item ? numberOf(*item) : 0;
}

void EditChartsWindow::rename()
{
    const int number = chosen();
    if (!number) return;
    if (ui::Dialogs::instance().MessageDlg(QStringLiteral("Esta Seguro Desea Cambiar el Nombre de la Gráfica Dinámica?"),
                                           ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    m_charts.Rename(number, nameEdit->text());
    // Reached only if Rename did not throw, so a refused name leaves the list as it was. The
    // trimming matches the name that is stored.
    chartList->currentItem()->setText(nameEdit->text().trimmed());
    m_changed = true;
}

void EditChartsWindow::redesign()
{
    const int number = chosen();
    if (!number) return;
    const ChartDefinition definition = m_charts.Definition(number);
    // Declared before the window that uses it, so it is destroyed after it.
    const auto fields = DataSetOfFields(definition.fields);
    ChartWindow window(this, *fields, m_charts, number);
    window.setDefinition(definition);
    ui::Dialogs::instance().runModal(window);
    if (window.saved()) m_changed = true;
}

} // namespace chartlib
