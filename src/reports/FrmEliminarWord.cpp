/*
 * Shows saved Word merges, asks for confirmation and leaves the deletion itself to the caller. The
 * caller fills LstDocumentos and its Codigos in the same row order, runs the window, then reads
 * gBoEliminoPlantilla and Seleccionados. No data is changed here.
 */
#include "FrmEliminarWord.h"

#include "PravelLogo.h"

#include "controls/KsListCodigo.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

TFrmEliminarWord::TFrmEliminarWord(QWidget *AOwner)
    : QDialog(AOwner)
{
    setObjectName(QStringLiteral("FrmEliminarWord"));
    setWindowTitle(QStringLiteral("Pravel - Combinación con Word"));
    setFixedSize(384, 248);
    auto *header = new QLabel(QStringLiteral("<b>Eliminar</b><br>Combinación con Word"), this);
    QLabel *logo = pravelLogo(this);
    LstDocumentos = new controls::TKsListCodigo(this);
    LstDocumentos->setObjectName(QStringLiteral("LstDocumentos"));
    // Several rows can be chosen at once, which is why Seleccionados returns a list.
    LstDocumentos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    BtnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));

    auto *top = new QHBoxLayout;
    top->addWidget(header, 1);
    top->addWidget(logo);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnAceptar);
    buttons->addWidget(BtnCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("Seleccione los documentos a Eliminar :"), this));
    layout->addWidget(LstDocumentos, 1);
    layout->addLayout(buttons);

    connect(BtnAceptar, &QPushButton::clicked, this, ui::guarded([this] { Aceptar(); }));
    connect(LstDocumentos, &QListWidget::itemDoubleClicked, this, ui::guarded([this] { Aceptar(); }));
    // Clears the flag before closing, so a caller that looks at it after Cancelar sees no deletion
    // confirmed.
    connect(BtnCancelar, &QPushButton::clicked, this, [this] {
        gBoEliminoPlantilla = false;
        reject();
    });
}

// Closes the window with accept whether the answer is Yes or No. The dialog result therefore does
// not tell them apart; gBoEliminoPlantilla does.
void TFrmEliminarWord::Aceptar()
{
    gBoEliminoPlantilla = ui::Dialogs::instance().MessageBox(
                              QStringLiteral("Esta Seguro Desea Eliminar los Reportes Dinámicos Seleccionados?"),
                              ui::Dialogs::applicationTitle(), ui::MB_YESNO | ui::MB_ICONQUESTION)
        == ui::IDYES;
    accept();
}

QList<int> TFrmEliminarWord::Seleccionados() const
{
    QList<int> numbers;
    // Walks the rows from top to bottom, so the numbers come in list order, not in the order of
    // the clicks. With rows 0 and 2 selected and codes 4, 7, 9 the result is 4, 9; with no
    // selection it is empty.
    for (int row = 0; row < LstDocumentos->count(); ++row)
        if (LstDocumentos->item(row)->isSelected())
            numbers.append(LstDocumentos->Codigos().value(row).toInt());
    return numbers;
}

} // namespace reports
