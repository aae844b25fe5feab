/*
 * Lets the user edit a text and put expressions into it from a tree. The constructor lays out the
 * widgets, fills the tree once from the dictionary and only then connects the signals. Leaves
 * carry their expression and description in two item data roles, while group nodes carry neither;
 * describe and insert read these roles back, so a group shows no description and inserts nothing.
 * The result is read from the box with text().
 */
#include "reports/designer/TextEditorDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace reports::designer {

namespace {

constexpr int ExpressionRole = Qt::UserRole;
constexpr int DescriptionRole = Qt::UserRole + 1;

QTreeWidgetItem *group(QTreeWidgetItem *parent, const QString &caption)
{
    return new QTreeWidgetItem(parent, {caption});
}

// Without a description the expression itself serves, both in the label under the tree and in the
// tooltip. The parent item owns the new leaf.
QTreeWidgetItem *leaf(QTreeWidgetItem *parent, const QString &caption, const QString &expression,
                      const QString &description = {})
{
    auto *item = new QTreeWidgetItem(parent, {caption});
    item->setData(0, ExpressionRole, expression);
    item->setData(0, DescriptionRole, description.isEmpty() ? expression : description);
    item->setToolTip(0, description.isEmpty() ? expression : description);
    return item;
}

// Depth-first search below parent, which is not tested itself: a child's whole subtree is searched
// before its next sibling, so of several equal captions the first in tree order wins. The
// comparison is exact, case included.
QTreeWidgetItem *findItem(QTreeWidgetItem *parent, const QString &caption)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem *child = parent->child(i);
        if (child->text(0) == caption) return child;
        if (QTreeWidgetItem *deeper = findItem(child, caption)) return deeper;
    }
    return nullptr;
}

// The group of that caption below parent, made when there is none yet.
QTreeWidgetItem *groupOf(QTreeWidgetItem *parent, const QString &caption)
{
    QTreeWidgetItem *found = findItem(parent, caption);
    return found ? found : group(parent, caption);
}

} // namespace

TextEditorDialog::TextEditorDialog(const QString &text, const DataDictionary &dictionary, const QString &masterBand,
                                   QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TextEditorDialog"));
    setWindowTitle(QStringLiteral("Editor de texto"));
    resize(760, 460);
    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(this);
    // Both panes take the splitter as parent, which adds them in order of creation: the text is
    // index 0 and the builder index 1, as the stretch factors below expect.
    txtText = new QPlainTextEdit(text, splitter);
    txtText->setObjectName(QStringLiteral("txtText"));
    auto *builder = new QWidget(splitter);
    auto *side = new QVBoxLayout(builder);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(new QLabel(QStringLiteral("Expresiones:"), builder));
    trvExpressions = new QTreeWidget(builder);
    trvExpressions->setObjectName(QStringLiteral("trvExpressions"));
    trvExpressions->setHeaderHidden(true);
    side->addWidget(trvExpressions, 1);
    lblDescription = new QLabel(builder);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDescription->setMinimumHeight(48);
    lblDescription->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    side->addWidget(lblDescription);
    btnInsert = new QPushButton(QStringLiteral("&Insertar"), builder);
    btnInsert->setObjectName(QStringLiteral("btnInsert"));
    side->addWidget(btnInsert, 0, Qt::AlignRight);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    fill(dictionary, masterBand);

    connect(trvExpressions, &QTreeWidget::currentItemChanged, this, &TextEditorDialog::describe);
    connect(trvExpressions, &QTreeWidget::itemDoubleClicked, this, &TextEditorDialog::insert);
    // The clicked signal brings no item, so the current one is fetched here; it is null when the
    // tree has no current item, and insert() then returns at once.
    connect(btnInsert, &QPushButton::clicked, this, [this] { insert(trvExpressions->currentItem()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString TextEditorDialog::text() const { return txtText->toPlainText(); }

void TextEditorDialog::fill(const DataDictionary &dictionary, const QString &masterBand)
{
    QTreeWidgetItem *root = trvExpressions->invisibleRootItem();
    QTreeWidgetItem *data = group(root, QStringLiteral("Datos"));
    for (const DataDictionary::DataSet &dataSet : dictionary.dataSets) {
        QTreeWidgetItem *set = group(data, dataSet.name);
        // Dataset QryVentas with field TOTAL gives [QryVentas."TOTAL"]. Both names go in with one
        // arg() call, so a %2 inside the dataset's name is not taken for a placeholder.
        for (const QString &field : dataSet.fields)
            leaf(set, field, QStringLiteral("[%1.\"%2\"]").arg(dataSet.name, field));
    }
    QTreeWidgetItem *variables = group(root, QStringLiteral("Variables"));
    for (const engine::Variable &variable : dictionary.variables) {
        // Trimming lets " Ventas" and "Ventas" share one group node, made by the first variable
        // that needs it.
        leaf(groupOf(variables, variable.group.trimmed()), variable.name, QStringLiteral("[%1]").arg(variable.name));
    }
    QTreeWidgetItem *functions = group(root, QStringLiteral("Funciones"));
    for (const DataDictionary::Function &function : dictionary.functions) {
        QTreeWidgetItem *in =
            groupOf(functions, function.info.category.isEmpty() ? QStringLiteral("Otras") : function.info.category);
        const QString declaration = function.info.declaration.isEmpty() ? function.name : function.info.declaration;
        // The parentheses stay empty so that insert() recognises the ending and sets the cursor
        // between them.
        leaf(in, function.name, QStringLiteral("[%1()]").arg(function.name),
             declaration + QLatin1Char('\n') + function.info.description);
    }
    QTreeWidgetItem *system = group(root, QStringLiteral("Sistema"));
    for (const DataDictionary::Word &word : DataDictionary::systemWords()) leaf(system, word.caption, word.expression);
    QTreeWidgetItem *aggregates = group(root, QStringLiteral("Agregados"));
    const QString band = masterBand.isEmpty() ? QStringLiteral("MasterData1") : masterBand;
    // Only the band name is filled in; QryDatos."CAMPO" is literal text, whatever datasets the
    // dictionary holds.
    leaf(aggregates, QStringLiteral("Suma"), QStringLiteral("[SUM(<QryDatos.\"CAMPO\">, %1)]").arg(band),
         QStringLiteral("Suma de un campo sobre las líneas de la banda %1").arg(band));
    leaf(aggregates, QStringLiteral("Cuenta"), QStringLiteral("[COUNT(%1)]").arg(band),
         QStringLiteral("Líneas impresas por la banda %1").arg(band));
    trvExpressions->expandAll();
}

QTreeWidgetItem *TextEditorDialog::item(const QString &groupCaption, const QString &caption) const
{
    QTreeWidgetItem *root = trvExpressions->invisibleRootItem();
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(0) == groupCaption) return findItem(root->child(i), caption);
    return nullptr;
}

void TextEditorDialog::describe(QTreeWidgetItem *item)
{
    lblDescription->setText(item ? item->data(0, DescriptionRole).toString() : QString());
}

void TextEditorDialog::insert(QTreeWidgetItem *item)
{
    if (!item) return;
    const QString expression = item->data(0, ExpressionRole).toString();
    if (expression.isEmpty()) return;
    // Replaces the selection, if there is one, and leaves the cursor behind the inserted text; the
    // step back below counts from there.
    txtText->insertPlainText(expression);
    // A function's arguments go between its parentheses.
    if (expression.endsWith(QLatin1String("()]"))) {
        // With "[Hoy()]" put into an empty box the cursor stands at 7; two characters back, past
        // "]" and ")", it stands at 5, between the parentheses. textCursor() returns a copy, so
        // the move takes effect only once it is set back.
        QTextCursor cursor = txtText->textCursor();
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::MoveAnchor, 2);
        txtText->setTextCursor(cursor);
    }
    // Takes the focus back from the tree or the button, so that typing goes on in the text.
    txtText->setFocus();
}

} // namespace reports::designer
