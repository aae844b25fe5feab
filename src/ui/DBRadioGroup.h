#pragma once
// A group of radio buttons bound to a field: item i stands for Values()[i] (its caption when
// there are fewer values than items).
#include "FieldControl.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

namespace ui {

class DBRadioGroup : public QGroupBox, public FieldControl {
    Q_OBJECT
public:
    explicit DBRadioGroup(QWidget *parent = nullptr);

    void setItems(const QStringList &items);
    QStringList Items() const { return m_items; }
    void setValues(const QStringList &values) { m_values = values; }
    QStringList Values() const { return m_values; }
    int ItemIndex() const { return m_buttons.checkedId(); }
    void setItemIndex(int index);

protected:
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString valueOf(int index) const { return index < m_values.size() ? m_values[index] : m_items.value(index); }
    void showField();

    QStringList m_items;
    QStringList m_values;
    QButtonGroup m_buttons;
};

} // namespace ui
