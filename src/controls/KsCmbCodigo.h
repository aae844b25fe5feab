#pragma once
// A combo box whose item i stands for the code Codigos()[i].
#include "CodeList.h"

#include <QComboBox>

namespace controls {

class TKsCmbCodigo : public QComboBox, public CodeList {
    Q_OBJECT
public:
    explicit TKsCmbCodigo(QWidget *parent = nullptr) : QComboBox(parent) {}
};

} // namespace controls
