#pragma once
// The small window the edit and delete windows share: the program's saved charts listed by name
// under a prompt, with "&Aceptar" and "&Cancelar".
#include <QDialog>

class QBoxLayout;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace chartlib {

class SavedCharts;

class ChartListWindow : public QDialog {
    Q_OBJECT
public:
    ChartListWindow(QWidget *parent, SavedCharts &charts, const QString &title, const QString &prompt, QSize size);

    QListWidget *chartList = nullptr;
    QPushButton *okButton = nullptr, *cancelButton = nullptr;

protected:
    static int numberOf(const QListWidgetItem &item);
    // What a window adds below the list, and the row of its buttons.
    QBoxLayout *body() const { return m_body; }
    QBoxLayout *buttons() const { return m_buttons; }

    SavedCharts &m_charts;

private:
    QBoxLayout *m_body = nullptr;
    QBoxLayout *m_buttons = nullptr;
};

} // namespace chartlib
