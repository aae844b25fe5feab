/*
 * Lays out the shared list dialog and fills it once, in the constructor, wiring the cancel button
 * but leaving the work of the accept button to the derived window.
 */
#include "ChartListWindow.h"

#include "SavedCharts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace chartlib {

ChartListWindow::ChartListWindow(QWidget *parent, SavedCharts &charts, const QString &title, const QString &prompt,
                                 QSize size)
    : QDialog(parent)
    , m_charts(charts)
{
    setWindowTitle(QStringLiteral("Pravel - ") + title);
    setFixedSize(size);
    chartList = new QListWidget(this);
    okButton = new QPushButton(QStringLiteral("&Aceptar"), this);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_body = new QVBoxLayout(this);
    m_body->addWidget(new QLabel(prompt, this));
    m_body->addWidget(chartList, 1);
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();
    m_buttons->addWidget(okButton);
    m_buttons->addWidget(cancelButton);
    m_body->addLayout(m_buttons);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    for (const SavedCharts::Entry &entry : charts.List()) {
        // The item adds itself to chartList, which then owns it. It carries the chart's number as
        // user data, because numberOf has to identify the chart by that and not by its name or its
        // row.
        auto *item = new QListWidgetItem(entry.name, chartList);
        item->setData(Qt::UserRole, entry.number);
    }
}

int ChartListWindow::numberOf(const QListWidgetItem &item) { return item.data(Qt::UserRole).toInt(); }

} // namespace chartlib
