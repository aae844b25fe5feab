#pragma once
// A check box bound to a field that holds ValueChecked ("S") or ValueUnchecked ("N").
#include "FieldControl.h"

#include <QCheckBox>

namespace ui {

class DBCheckBox : public QCheckBox, public FieldControl {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget *parent = nullptr);

    QString ValueChecked = QStringLiteral("S");
    QString ValueUnchecked = QStringLiteral("N");

protected:
    void nextCheckState() override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace ui
