#pragma once
// A multi-line edit bound to a text or memo field.
#include "FieldControl.h"

#include <QPlainTextEdit>

namespace ui {

class DBMemo : public QPlainTextEdit, public FieldControl {
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace ui
