#pragma once
// The text of a report object with the expression builder beside it: datasets with their
// fields, variables, functions (with their declaration and description), system words and
// aggregates; a double click or "Insertar" puts the chosen expression at the cursor.
#include "reports/designer/DataDictionary.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace reports::designer {

class TextEditorDialog : public QDialog {
    Q_OBJECT
public:
    TextEditorDialog(const QString &text, const DataDictionary &dictionary, const QString &masterBand,
                     QWidget *parent = nullptr);

    QString text() const;
    // The builder's item with this caption under a top-level group ("Datos", "Variables",
    // "Funciones", "Sistema", "Agregados"), searched at any depth; nullptr when there is none.
    QTreeWidgetItem *item(const QString &group, const QString &caption) const;
    // Puts the item's expression at the cursor.
    void insert(QTreeWidgetItem *item);

    QPlainTextEdit *txtText;
    QTreeWidget *trvExpressions;
    QLabel *lblDescription;
    QPushButton *btnInsert;

private:
    void fill(const DataDictionary &dictionary, const QString &masterBand);
    void describe(QTreeWidgetItem *item);
};

} // namespace reports::designer
