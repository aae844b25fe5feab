/*
 * Lets the user pick several saved charts, asks for confirmation and deletes them one by one,
 * noting in m_deleted that something went.
 */
#include "DeleteChartsWindow.h"

#include "SavedCharts.h"

#include "ui/Dialogs.h"
#include "ui/Guarded.h"

#include <QListWidget>
#include <QPushButton>

namespace chartlib {

DeleteChartsWindow::DeleteChartsWindow(QWidget *parent, SavedCharts &charts)
    : ChartListWindow(parent, charts, QStringLiteral("Eliminar Gráficas Dinámicas"),
                      QStringLiteral("Seleccione las Gráficas a Eliminar :"), QSize(366, 261))
{
    setObjectName(QStringLiteral("DeleteChartsWindow"));
    chartList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(okButton, &QPushButton::clicked, this, ui::guarded([this] { accept(); }));
}

void DeleteChartsWindow::accept()
{
    const QList<QListWidgetItem *> selected = chartList->selectedItems();
    if (selected.isEmpty()) return;
    if (ui::Dialogs::instance().MessageDlg(QStringLiteral("Esta Seguro Desea Eliminar las Gráficas Dinámicas Seleccionadas?"),
                                           ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    // The number must be read before the item is deleted, which also takes its row off the list.
    // If the third Delete raises, two charts are gone, m_deleted is already true and the dialog is
    // not accepted.
    for (QListWidgetItem *item : selected) {
        m_charts.Delete(numberOf(*item));
        m_deleted = true;
        delete item;
    }
    QDialog::accept();
}

} // namespace chartlib
