/*
 * Builds a fixed-size option dialog whose measures follow from its texts, and runs it modally.
 * Each radio button carries its list index as its id, so the checked id is the answer without any
 * translation. The function at the end turns a cancelled dialog into -1, the same value as no
 * choice.
 */
#include "InputOptionSelect.h"

#include "ui/Dialogs.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace framework {

namespace {

constexpr int kMargin = 8;
constexpr int kItemHeight = 28;
constexpr int kCaptionBand = 16; // the group's caption above its first item
const QSize kButton(75, 25);
const QSize kMinimum(287, 102);

QPushButton *addButton(QWidget *parent, const QString &text, int left, int top)
{
    auto *button = new QPushButton(text, parent);
    button->setGeometry(QRect(QPoint(left, top), kButton));
    return button;
}

} // namespace

TDlgInputSelect::TDlgInputSelect(QWidget *owner, const QString &title, const QStringList &options,
                                 const QString &groupCaption, int preselected)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("dlgInputSelect"));
    setWindowTitle(title.trimmed());
    const QString caption = groupCaption.trimmed().isEmpty() ? QStringLiteral("Seleccione una opción") : groupCaption;

    const QFontMetrics metrics(font());
    int width = std::max(metrics.horizontalAdvance(caption), metrics.horizontalAdvance(title.trimmed()));
    for (const QString &option : options) width = std::max(width, metrics.horizontalAdvance(option.trimmed()));
    // An item is 16 pixels narrower than the group, so the 32 added here leave it 16 more than its
    // text. A widest text of 100 gives a group of 132 and items of 116.
    width += 32;

    rdgTipSele = new QGroupBox(caption, this);
    rdgTipSele->setObjectName(QStringLiteral("rdgTipSele"));
    const int count = int(options.size());
    // An empty list still gets the height of one item. Three options give 16 + 3 * 28 = 100
    // pixels.
    rdgTipSele->setGeometry(kMargin, kMargin, width, kCaptionBand + kItemHeight * std::max(count, 1));
    fOptions = new QButtonGroup(this);
    for (int i = 0; i < count; ++i) {
        auto *item = new QRadioButton(options[i].trimmed(), rdgTipSele);
        // Each item is 20 high within its band of 28, with 4 free above and below; the second one
        // starts at 16 + 28 + 4 = 48.
        item->setGeometry(kMargin, kCaptionBand + i * kItemHeight + 4, width - 2 * kMargin, kItemHeight - 8);
        fOptions->addButton(item, i);
    }
    // An index outside the list, such as the default -1, leaves every option unchecked.
    if (preselected >= 0 && preselected < count) fOptions->button(preselected)->setChecked(true);

    // QRect::right() is the last pixel inside the rectangle, hence the 1 added before the margin;
    // bottom() works the same way.
    const int left = rdgTipSele->geometry().right() + 1 + kMargin;
    QPushButton *ok = addButton(this, QStringLiteral("Aceptar"), left, kMargin);
    QPushButton *cancel = addButton(this, QStringLiteral("Cancelar"), left, ok->geometry().bottom() + 1 + kMargin);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { done(ui::mrOk); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(ui::mrCancel); });

    // The buttons set the height for a short list and the group for a long one, but never below
    // the minimum.
    setFixedSize(std::max(kMinimum.width(), left + kButton.width() + kMargin),
                 std::max({kMinimum.height(), rdgTipSele->geometry().bottom() + 1 + kMargin,
                           cancel->geometry().bottom() + 1 + kMargin}));
    // Done after the size is fixed, because the dialog's own centre depends on it.
    if (owner) move(owner->mapToGlobal(owner->rect().center()) - rect().center());
}

int TDlgInputSelect::SelectedIndex() const
{
    // QButtonGroup answers -1 when no button is checked.
    return fOptions->checkedId();
}

int InputOptionSelect(QWidget *owner, const QString &title, const QStringList &options,
                      const QString &groupCaption, int preselected)
{
    TDlgInputSelect dialog(owner, title, options, groupCaption, preselected);
    return ui::Dialogs::instance().runModal(dialog) == ui::mrOk ? dialog.SelectedIndex() : -1;
}

} // namespace framework
