#pragma once
// The shell's frame: it embeds the module's window and keeps the module's size limits in step
// with its own size. Its size and place are kept per user and always fit the screen.
#include <QMainWindow>

namespace menu {

class ModuleHost;

class MenuWindow : public QMainWindow {
    Q_OBJECT
public:
    MenuWindow(ModuleHost &module, QWidget *moduleWindow, const QString &user);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void restorePlace();
    void fitScreen();

    ModuleHost &m_module;
    QString m_registryKey;
};

} // namespace menu
