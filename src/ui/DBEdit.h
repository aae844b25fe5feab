#pragma once
// A one-line edit bound to a field.
#include "FieldControl.h"

#include <QLineEdit>

namespace ui {

class DBEdit : public QLineEdit, public FieldControl {
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
};

} // namespace ui
