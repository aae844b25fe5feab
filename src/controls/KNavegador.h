#pragma once
// The record navigator with the suite's button pictures and Spanish hints.
#include <QList>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

namespace db {
class DataSource;
}
namespace ui {
class SpeedButton;
}

namespace controls {

enum TNavigateBtn {
    nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh,
    nbApplyUpdates, nbCancelUpdates,
};
inline constexpr int navigateButtonCount = nbCancelUpdates + 1;

class TKNavegador : public QWidget {
    Q_OBJECT
public:
    explicit TKNavegador(QWidget *parent = nullptr);
    ~TKNavegador() override;

    db::DataSource *DataSource() const;
    void setDataSource(db::DataSource *source);
    // Which buttons show; the others are hidden and the shown ones close up from the left.
    QSet<TNavigateBtn> VisibleButtons() const { return m_visible; }
    void setVisibleButtons(const QSet<TNavigateBtn> &buttons);
    // Ask before deleting (the master form confirms deletes itself and turns this off).
    bool ConfirmDelete = true;
    QStringList Hints;

    ui::SpeedButton *button(TNavigateBtn which) const { return m_buttons[which]; }
    // Does what the button does, as a click on it.
    void BtnClick(TNavigateBtn which);

    // Before the action (an EAbort from it cancels the action) and after it.
    std::function<void(TKNavegador &, TNavigateBtn)> BeforeAction;
    std::function<void(TKNavegador &, TNavigateBtn)> OnClick;

private:
    class Link;
    void layoutButtons();
    void updateButtons();
    void act(TNavigateBtn which);

    QList<ui::SpeedButton *> m_buttons;
    QSet<TNavigateBtn> m_visible;
    std::unique_ptr<Link> m_link;
};

} // namespace controls
