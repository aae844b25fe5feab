#pragma once
// A small modal dialog that offers a list of options as a radio group.
#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QGroupBox;

namespace framework {

class TDlgInputSelect : public QDialog {
    Q_OBJECT
public:
    TDlgInputSelect(QWidget *owner, const QString &title, const QStringList &options,
                    const QString &groupCaption, int preselected);

    // The checked option, or -1.
    int SelectedIndex() const;

    QGroupBox *rdgTipSele = nullptr;

private:
    QButtonGroup *fOptions = nullptr;
};

// Shows the dialog centred on the owner: the chosen index on "Aceptar", -1 on "Cancelar" or
// when nothing is chosen.
int InputOptionSelect(QWidget *owner, const QString &title, const QStringList &options,
                      const QString &groupCaption = QString(), int preselected = -1);

} // namespace framework
