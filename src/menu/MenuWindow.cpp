#include "MenuWindow.h"

#include "ModuleHost.h"

#include "rtl/UserRegistry.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QResizeEvent>

namespace menu {

namespace {

constexpr QSize preferredSize(1200, 800);

} // namespace

MenuWindow::MenuWindow(ModuleHost &module, QWidget *moduleWindow, const QString &user)
    : m_module(module), m_registryKey(QStringLiteral("\\Software\\Pravel\\Menu\\Ventana\\") + user)
{
    setObjectName(QStringLiteral("FrmMenuPravel"));
    setWindowTitle(QStringLiteral("Pravel HCM - ") + moduleWindow->windowTitle());
    // The module owns its window: the frame only shows it and hands it back on close.
    moduleWindow->setParent(this, Qt::Widget);
    setCentralWidget(moduleWindow);
    moduleWindow->show();
    restorePlace();
}

void MenuWindow::restorePlace()
{
    rtl::UserRegistry registry;
    const bool saved = registry.OpenKey(m_registryKey, false) && registry.ValueExists(QStringLiteral("Geometria"));
    if (!saved || !restoreGeometry(QByteArray::fromBase64(registry.ReadString(QStringLiteral("Geometria")).toLatin1())))
        resize(preferredSize);
    fitScreen();
}

// A place saved on a larger screen, or a large scale factor, still leaves the whole frame visible.
// Before the frame is shown its title bar is not known: a tenth of the screen is left for it.
void MenuWindow::fitScreen()
{
    const QScreen *shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown) return;
    const QRect available = shown->availableGeometry();
    const QSize fitted = size().boundedTo(available.size() * 0.9);
    if (fitted != size()) resize(fitted);
    if (!available.contains(geometry())) move(available.center() - rect().center());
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
    rtl::UserRegistry registry;
    if (registry.OpenKey(m_registryKey, true))
        registry.WriteString(QStringLiteral("Geometria"), QString::fromLatin1(saveGeometry().toBase64()));
    // Unloading frees the module's window: take it out of the frame first.
    if (QWidget *moduleWindow = takeCentralWidget()) moduleWindow->setParent(nullptr);
    m_module.unload();
    event->accept();
}

} // namespace menu
