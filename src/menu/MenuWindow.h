#pragma once
// The shell's frame: it embeds the module's window and keeps the module's size limits in step
// with its own size.
#include <QMainWindow>

namespace menu {

class ModuleHost;

class MenuWindow : public QMainWindow {
    Q_OBJECT
public:
    MenuWindow(ModuleHost &module, QWidget *moduleWindow);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    ModuleHost &m_module;
};

} // namespace menu
