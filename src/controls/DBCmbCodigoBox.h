#pragma once
// A data-aware combo box that stores the code of the chosen item in its field and shows the
// item whose code the field holds.
#include "ui/FieldControl.h"

#include <QComboBox>
#include <QStringList>

namespace controls {

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

class TDBCmbCodigoBox : public QComboBox, public ui::FieldControl {
    Q_OBJECT
public:
    explicit TDBCmbCodigoBox(QWidget *parent = nullptr);

    QStringList &Codigos() { return m_codigos; }
    const QStringList &Codigos() const { return m_codigos; }
    void setCodigos(const QStringList &codigos) { m_codigos = codigos; }
    TComboBoxStyle Style() const { return m_style; }
    void setStyle(TComboBoxStyle style);
    int DropDownCount() const { return maxVisibleItems(); }
    void setDropDownCount(int count) { setMaxVisibleItems(count); }

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString currentCode() const { return m_codigos.value(currentIndex()); }
    void showField();
    void chosen(int index);
    void updateReadOnly();
    // The key handling both the box and its edit part share; true when the key is dropped.
    bool dropsKey(QKeyEvent *event);

    QStringList m_codigos;
    TComboBoxStyle m_style = csDropDown;
};

} // namespace controls
