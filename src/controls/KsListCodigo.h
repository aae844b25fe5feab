#pragma once
// A list box whose item i stands for the code Codigos()[i].
#include "CodeList.h"

#include <QListWidget>

namespace controls {

class TKsListCodigo : public QListWidget, public CodeList {
    Q_OBJECT
public:
    explicit TKsListCodigo(QWidget *parent = nullptr) : QListWidget(parent) {}
};

} // namespace controls
