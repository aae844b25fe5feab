/*
 * Edits a page's paper size, orientation and margins in boxes filled from a PageSetup, which
 * page() reads back. The paper list and the two size boxes follow each other: choosing a named
 * paper fills in its size, and finishing a size by hand selects the matching paper or the custom
 * entry. The handlers hang on signals that user actions emit, so the two directions do not set
 * each other off. OK goes through accept(), which checks the margins before closing.
 */
#include "reports/designer/PageSetupDialog.h"

#include "ui/Dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>

namespace reports::designer {

using namespace engine;

namespace {

struct Paper {
    const char *name;
    double width, height;  // portrait, mm
};
constexpr Paper papers[] = {{"Carta (215,9 x 279,4 mm)", LetterWidthMm, LetterHeightMm},
                            {"Oficio (215,9 x 355,6 mm)", 215.9, 355.6},
                            {"A4 (210 x 297 mm)", 210, 297},
                            {"A3 (297 x 420 mm)", 297, 420},
                            {"A5 (148 x 210 mm)", 148, 210}};
// One past the last table entry, 5 here, and also the combo index of the custom item, which is
// added right after the named papers.
constexpr int CustomPaper = int(std::size(papers));

// Decimals and range come before the value because setValue() rounds and clamps to those in force:
// with the default maximum of 99.99, a width of 210 would be cut short.
QDoubleSpinBox *millimetres(QWidget *owner, const char *name, double value, double maximum)
{
    auto *box = new QDoubleSpinBox(owner);
    box->setObjectName(QLatin1String(name));
    box->setDecimals(1);
    box->setRange(0, maximum);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}

// Matches within 0.05, half the last decimal the boxes show. The table is portrait, so 210 x 297
// gives index 2 (A4), while 297 x 210 matches nothing and gives CustomPaper.
int paperIndex(double width, double height)
{
    for (int i = 0; i < CustomPaper; ++i)
        if (std::abs(papers[i].width - width) < 0.05 && std::abs(papers[i].height - height) < 0.05) return i;
    return CustomPaper;
}

} // namespace

PageSetupDialog::PageSetupDialog(const PageSetup &page, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PageSetupDialog"));
    setWindowTitle(QStringLiteral("Configurar página"));
    auto *form = new QFormLayout(this);
    cmbPaper = new QComboBox(this);
    cmbPaper->setObjectName(QStringLiteral("cmbPaper"));
    for (const Paper &paper : papers) cmbPaper->addItem(QString::fromUtf8(paper.name));
    cmbPaper->addItem(QStringLiteral("Personalizado"));
    spnWidth = millimetres(this, "spnWidth", page.paperWidthMm, 5000);
    spnHeight = millimetres(this, "spnHeight", page.paperHeightMm, 5000);
    // Also lifts a smaller width already in the box to 10.
    spnWidth->setMinimum(10);
    spnHeight->setMinimum(10);
    cmbOrientation = new QComboBox(this);
    cmbOrientation->setObjectName(QStringLiteral("cmbOrientation"));
    cmbOrientation->addItems({QStringLiteral("Vertical"), QStringLiteral("Horizontal")});
    cmbOrientation->setCurrentIndex(page.orientation == Orientation::Landscape ? 1 : 0);
    spnLeft = millimetres(this, "spnLeft", page.leftMarginMm, 500);
    spnTop = millimetres(this, "spnTop", page.topMarginMm, 500);
    spnRight = millimetres(this, "spnRight", page.rightMarginMm, 500);
    spnBottom = millimetres(this, "spnBottom", page.bottomMarginMm, 500);
    form->addRow(QStringLiteral("Papel:"), cmbPaper);
    form->addRow(QStringLiteral("Ancho:"), spnWidth);
    form->addRow(QStringLiteral("Alto:"), spnHeight);
    form->addRow(QStringLiteral("Orientación:"), cmbOrientation);
    form->addRow(QStringLiteral("Margen izquierdo:"), spnLeft);
    form->addRow(QStringLiteral("Margen superior:"), spnTop);
    form->addRow(QStringLiteral("Margen derecho:"), spnRight);
    form->addRow(QStringLiteral("Margen inferior:"), spnBottom);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    cmbPaper->setCurrentIndex(paperIndex(page.paperWidthMm, page.paperHeightMm));
    // QComboBox emits activated for user choices but not for setCurrentIndex(), and setValue()
    // does not emit editingFinished, so paperChosen() and sizeEdited() cannot call each other in a
    // loop.
    connect(cmbPaper, &QComboBox::activated, this, &PageSetupDialog::paperChosen);
    connect(spnWidth, &QDoubleSpinBox::editingFinished, this, &PageSetupDialog::sizeEdited);
    connect(spnHeight, &QDoubleSpinBox::editingFinished, this, &PageSetupDialog::sizeEdited);
    // QDialog::accept is virtual, so this reaches the override below.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void PageSetupDialog::paperChosen(int index)
{
    // The custom entry has no size of its own and keeps what the boxes say.
    if (index >= CustomPaper) return;
    spnWidth->setValue(papers[index].width);
    spnHeight->setValue(papers[index].height);
}

void PageSetupDialog::sizeEdited() { cmbPaper->setCurrentIndex(paperIndex(spnWidth->value(), spnHeight->value())); }

void PageSetupDialog::accept()
{
    const PageSetup p = page();
    // Returning without QDialog::accept() keeps the dialog open with the values as typed.
    if (p.printableWidth() <= 0 || p.printableHeight() <= 0) {
        ui::Dialogs::instance().MessageDlg(QStringLiteral("Los márgenes no dejan espacio para imprimir."), ui::mtError,
                                           ui::mbOK);
        return;
    }
    QDialog::accept();
}

PageSetup PageSetupDialog::page() const
{
    PageSetup p;
    p.paperWidthMm = spnWidth->value();
    p.paperHeightMm = spnHeight->value();
    p.orientation = cmbOrientation->currentIndex() == 1 ? Orientation::Landscape : Orientation::Portrait;
    p.leftMarginMm = spnLeft->value();
    p.topMarginMm = spnTop->value();
    p.rightMarginMm = spnRight->value();
    p.bottomMarginMm = spnBottom->value();
    return p;
}

} // namespace reports::designer
