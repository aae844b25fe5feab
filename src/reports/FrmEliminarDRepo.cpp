/*
 * Lists the saved dynamic reports of one program code and deletes the ones the user selects.
 * EliminarReporteDinamico drives it: Cargar creates the DynamicReports object and fills the list,
 * the modal window runs, and the flag gathered by Aceptar goes back to the caller. Aceptar leaves
 * the window open, so several rounds of deletion can happen before it is closed.
 */
#include "reports/FrmEliminarDRepo.h"

#include "reports/DynamicReports.h"
#include "reports/PravelLogo.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

TFrmEliminarDRepo::TFrmEliminarDRepo(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Eliminar Reportes Dinámicos"));
    setFixedSize(366, 261);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Seleccione los Reportes a Eliminar :"), this), 1, Qt::AlignBottom);
    top->addWidget(pravelLogo(this));
    layout->addLayout(top);
    GrdReportes = new QListWidget(this);
    GrdReportes->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(GrdReportes);
    auto *buttons = new QHBoxLayout;
    BtnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    BtnAceptar->setDefault(true);
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    buttons->addStretch();
    buttons->addWidget(BtnAceptar);
    buttons->addWidget(BtnCancelar);
    layout->addLayout(buttons);
    connect(BtnAceptar, &QPushButton::clicked, this, ui::guarded([this] { Aceptar(); }));
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because the header only forward declares DynamicReports, and unique_ptr needs the
// complete type to destroy it.
TFrmEliminarDRepo::~TFrmEliminarDRepo() = default;

void TFrmEliminarDRepo::EliminarReporteDinamico(data::SDCOMConnection *pDCServidor, int pSmCodiEmpr,
                                                bool &pBoEliminoReporte, const QString &pStTituloForma,
                                                const QString &pNombreForma, const QString &pStCodiUsua,
                                                const QString &pStNombProg)
{
    gSmCodiEmpr = pSmCodiEmpr;
    gStTituloForma = pStTituloForma;
    gStForma = pNombreForma;
    gStNombProg = pStNombProg;
    Cargar(pDCServidor, pStNombProg, pStCodiUsua);
    ui::Dialogs::instance().runModal(*this);
    // Read after the modal run, since Aceptar changes the flag while the window is open.
    pBoEliminoReporte = gBoEliminoReporte;
}

void TFrmEliminarDRepo::Cargar(data::SDCOMConnection *connection, const QString &programCode, const QString &user)
{
    m_saved = std::make_unique<DynamicReports>(connection, programCode, user);
    GrdReportes->clear();
    for (const DynamicReports::Entry &entry : m_saved->List()) {
        auto *item = new QListWidgetItem(entry.name, GrdReportes);
        // The report number travels with the row, so Aceptar does not depend on the name or the
        // position in the list.
        item->setData(Qt::UserRole, entry.number);
    }
}

void TFrmEliminarDRepo::Aceptar()
{
    const QList<QListWidgetItem *> selected = GrdReportes->selectedItems();
    // Also covers a call before Cargar: without it there are no rows to select, so m_saved is not
    // touched while null.
    if (selected.isEmpty()) return;
    if (ui::Dialogs::instance().MessageDlg(QStringLiteral("Esta Seguro Desea Eliminar los Reportes Dinámicos Seleccionados?"),
                                           ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    for (QListWidgetItem *item : selected) {
        m_saved->Delete(item->data(Qt::UserRole).toInt());
        // Set after each successful Delete. If the second of three deletions throws, the flag is
        // already true and the first row is gone, while the other two stay listed.
        gBoEliminoReporte = true;
        // Deleting the item takes its row out of the widget. The loop is unaffected because it
        // walks the list of pointers copied beforehand.
        delete item;
    }
}

} // namespace reports
