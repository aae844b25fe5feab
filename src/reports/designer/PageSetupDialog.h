#pragma once
// The designer's page setup: paper (named sizes or any width and height), orientation and the
// four margins, in millimetres.
#include "reports/engine/Design.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;

namespace reports::designer {

class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(const engine::PageSetup &page, QWidget *parent = nullptr);

    // What the boxes say now.
    engine::PageSetup page() const;
    // Refuses margins that leave no room to print.
    void accept() override;

    QComboBox *cmbPaper, *cmbOrientation;
    QDoubleSpinBox *spnWidth, *spnHeight, *spnLeft, *spnTop, *spnRight, *spnBottom;

private:
    void paperChosen(int index);
    void sizeEdited();
};

} // namespace reports::designer
