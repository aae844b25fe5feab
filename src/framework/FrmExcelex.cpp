/*
 * Lets the user pick columns of a dataset and exports them to a spreadsheet or a database file.
 * Both exports fill the available list, run the window modally and pass the chosen field names on,
 * in the order of the chosen list. A list keeps its labels as items and its field names in
 * Codigos(), and entry n of one belongs to row n of the other. Code that adds or removes a row
 * must therefore change both.
 */
#include "FrmExcelex.h"

#include "ExcelExport.h"
#include "FrmEspera.h"
#include "KAccessExport.h"

#include "controls/KsListCodigo.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace framework {

namespace {

QPushButton *moveButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(32, 26);
    return button;
}

controls::TKsListCodigo *codeList(QWidget *parent, const QString &name)
{
    auto *list = new controls::TKsListCodigo(parent);
    list->setObjectName(name);
    // Several rows can be selected at once, which is what lets moveItems move a group in one
    // click.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

bool isStamp(const QString &name)
{
    // The name is upper-cased before the search, so a column called "act_hora" is recognised as
    // well.
    static const QStringList stamps{QStringLiteral("ACT_USUA"), QStringLiteral("ACT_HORA"), QStringLiteral("ACT_ESTA")};
    return stamps.contains(name.toUpper());
}

} // namespace

TFrmExcelex::TFrmExcelex(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmExcelex"));
    resize(560, 400);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Datos Disponibles"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Datos Seleccionados"), this), 0, 2);
    LstCdgDatos = codeList(this, QStringLiteral("LstCdgDatos"));
    LstCdgSeleccion = codeList(this, QStringLiteral("LstCdgSeleccion"));
    grid->addWidget(LstCdgDatos, 1, 0);
    grid->addWidget(LstCdgSeleccion, 1, 2);

    auto *buttons = new QVBoxLayout;
    SpdBttnAsociaUno = moveButton(this, QStringLiteral("SpdBttnAsociaUno"), QStringLiteral(">"));
    SpdBttnAsociaTodo = moveButton(this, QStringLiteral("SpdBttnAsociaTodo"), QStringLiteral(">>"));
    SpdBttnDisponerUno = moveButton(this, QStringLiteral("SpdBttnDisponerUno"), QStringLiteral("<"));
    SpdBttnDisponerTodo = moveButton(this, QStringLiteral("SpdBttnDisponerTodo"), QStringLiteral("<<"));
    buttons->addStretch(1);
    for (QPushButton *button : {SpdBttnAsociaUno, SpdBttnAsociaTodo, SpdBttnDisponerUno, SpdBttnDisponerTodo})
        buttons->addWidget(button);
    buttons->addStretch(1);
    grid->addLayout(buttons, 1, 1);

    auto *closing = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("&Aceptar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&Cerrar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    closing->addStretch(1);
    closing->addWidget(BitBtn1);
    closing->addWidget(BitBtn2);
    grid->addLayout(closing, 2, 0, 1, 3);

    KAccessExport1 = new TKAccessExport(this);
    KAccessExport1->setObjectName(QStringLiteral("KAccessExport1"));

    connect(SpdBttnAsociaUno, &QPushButton::clicked, this, [this] { moveItems(*LstCdgDatos, *LstCdgSeleccion, false); });
    connect(SpdBttnAsociaTodo, &QPushButton::clicked, this, [this] { moveItems(*LstCdgDatos, *LstCdgSeleccion, true); });
    connect(SpdBttnDisponerUno, &QPushButton::clicked, this, [this] { moveItems(*LstCdgSeleccion, *LstCdgDatos, false); });
    connect(SpdBttnDisponerTodo, &QPushButton::clicked, this, [this] { moveItems(*LstCdgSeleccion, *LstCdgDatos, true); });
    // The item the signal carries is not used: the move takes the selected rows and relies on the
    // click having selected this one.
    connect(LstCdgDatos, &QListWidget::itemDoubleClicked, this, [this] { moveItems(*LstCdgDatos, *LstCdgSeleccion, false); });
    connect(LstCdgSeleccion, &QListWidget::itemDoubleClicked, this, [this] { moveItems(*LstCdgSeleccion, *LstCdgDatos, false); });
    // The result given to done() ends the modal run, and choose() compares it with mrOk.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(ui::mrOk); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(ui::mrCancel); });
}

// The checks go from general to special. Hidden and blob columns are refused to everybody, columns
// that are not fkData when onlyData is set, and the three stamp columns to the types "C" and "D".
// So "C" is not offered ACT_USUA, while another type gets it if it is visible.
bool TFrmExcelex::IsOffered(const db::Field &field, const QString &tipoUsuario, bool onlyData)
{
    if (!field.Visible() || field.IsBlob()) return false;
    if (onlyData && field.FieldKind() != db::fkData) return false;
    if (tipoUsuario == QLatin1String("C") || tipoUsuario == QLatin1String("D")) return !isStamp(field.FieldName());
    return true;
}

void TFrmExcelex::fillFrom(const db::DataSet &dataSet, const QString &tipoUsuario, bool onlyData)
{
    // Labels and codes of both lists are emptied, so that a second export on the same window does
    // not start with the choice of the first.
    LstCdgDatos->clear();
    LstCdgDatos->Codigos().clear();
    LstCdgSeleccion->clear();
    LstCdgSeleccion->Codigos().clear();
    for (const db::Field *field : dataSet.Fields())
        if (IsOffered(*field, tipoUsuario, onlyData)) {
            LstCdgDatos->addItem(field->DisplayLabel());
            LstCdgDatos->Codigos() << field->FieldName();
        }
}

void TFrmExcelex::moveItems(controls::TKsListCodigo &from, controls::TKsListCodigo &to, bool all)
{
    // The row advances only when an item stays, because after a move the next item slides into the
    // same row. With A, B, C and the last two selected, A is skipped, B leaves row 1, C takes its
    // place and leaves too, and the count of 1 ends the loop.
    for (int row = 0; row < from.count();) {
        if (!all && !from.item(row)->isSelected()) {
            ++row;
            continue;
        }
        // The text must be copied before takeItem, which hands the item over to the caller; that
        // is why it is deleted here.
        to.addItem(from.item(row)->text());
        to.Codigos() << from.Codigos().takeAt(row);
        delete from.takeItem(row);
    }
}

QStringList TFrmExcelex::SelectedFields() const
{
    return LstCdgSeleccion->Codigos();
}

bool TFrmExcelex::choose()
{
    // Accepting with an empty chosen list counts as a cancel, so the exports below have at least
    // one column.
    return ui::Dialogs::instance().runModal(*this) == ui::mrOk && !SelectedFields().isEmpty();
}

void TFrmExcelex::PStGn_CamposExp(db::DataSet *dataSet, const QString &tipoUsuario)
{
    setWindowTitle(QStringLiteral("Pravel HCM - Exportar Excel"));
    fillFrom(*dataSet, tipoUsuario, false);
    if (!choose()) return;
    ui::FileRequest request;
    request.filter = QStringLiteral("Libro de Excel (*.xlsx)|*.xlsx");
    request.defaultExt = QStringLiteral("xlsx");
    if (!ui::Dialogs::instance().saveFile(request)) return;
    // The wait window is a local shown without a modal loop, so the export runs on at once and the
    // window goes away when the method ends, also by an exception.
    TFrmEspera espera(parentWidget());
    espera.show();
    TScExcelExport::Exportar(*dataSet, SelectedFields(), request.fileName);
}

void TFrmExcelex::AccessExport(db::DataSet *dataSet, const QString &tipoUsuario)
{
    setWindowTitle(QStringLiteral("Pravel HCM - Exportar MS Access"));
    fillFrom(*dataSet, tipoUsuario, true);
    if (!choose()) return;
    // No file name is asked for here; the component receives just the dataset and the field names.
    KAccessExport1->SetDataset(dataSet);
    KAccessExport1->SetFields(SelectedFields());
    KAccessExport1->ExportarDataSet();
}

} // namespace framework
