#include "MenuWindow.h"

#include "ModuleHost.h"

#include <QCloseEvent>
#include <QResizeEvent>

namespace menu {

MenuWindow::MenuWindow(ModuleHost &module, QWidget *moduleWindow) : m_module(module)
{
    setObjectName(QStringLiteral("FrmMenuPravel"));
    setWindowTitle(QStringLiteral("Pravel HCM - ") + moduleWindow->windowTitle());
    // The module owns its window: the frame only shows it and hands it back on close.
    moduleWindow->setParent(this, Qt::Widget);
    setCentralWidget(moduleWindow);
    moduleWindow->show();
    resize(1200, 800);
}

void MenuWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    m_module.resize(event->size().height(), event->size().width());
}

void MenuWindow::closeEvent(QCloseEvent *event)
{
    // The module's window may keep the frame open (a pending edit the user wants to keep).
    if (centralWidget() && !centralWidget()->close()) {
        event->ignore();
        return;
    }
    // Unloading frees the module's window: take it out of the frame first.
    if (QWidget *moduleWindow = takeCentralWidget()) moduleWindow->setParent(nullptr);
    m_module.unload();
    event->accept();
}

} // namespace menu
