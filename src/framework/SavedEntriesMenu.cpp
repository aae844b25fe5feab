/*
 * Fills a submenu with three fixed commands and one action for each saved definition the server
 * lists. rebuild() empties the menu, adds the commands and, when connected, calls readEntries(),
 * which borrows the shared dataset for one query. A chosen entry is known only by the number in
 * its caption, so caption() and numberFromCaption() must change together.
 */
#include "SavedEntriesMenu.h"

#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "db/Field.h"
#include "rtl/SessionGlobals.h"
#include "ui/Guarded.h"

#include <QAbstractButton>
#include <QMenu>
#include <QScopeGuard>

namespace framework {

namespace {

QMenu &addSubmenu(QMenu &parent, const QString &caption, const QString &name)
{
    QMenu *menu = parent.addMenu(caption);
    menu->setObjectName(name);
    return *menu;
}

} // namespace

SavedEntriesMenu::SavedEntriesMenu(QMenu &parent, const QString &caption, const QString &name,
                                   data::SClientDataSet &temporal, Source source)
    : SavedEntriesMenu(addSubmenu(parent, caption, name), temporal, std::move(source))
{
    rebuild(nullptr);
}

SavedEntriesMenu::SavedEntriesMenu(QMenu &menu, data::SClientDataSet &temporal, Source source)
    : QObject(&menu)
    , fMenu(menu)
    , fTemporal(temporal)
    , fSource(std::move(source))
{
}

QString SavedEntriesMenu::caption(const Entry &entry)
{
    return QStringLiteral("&") + QString::number(entry.number) + QLatin1Char(' ') + entry.name;
}

int SavedEntriesMenu::numberFromCaption(const QString &caption)
{
    // Blanks in the name do no harm, as only the first section is read: "&12 Monthly sales" gives
    // "&12" and then 12.
    return caption.section(QLatin1Char(' '), 0, 0).trimmed().remove(QLatin1Char('&')).toInt();
}

QList<SavedEntriesMenu::Entry> SavedEntriesMenu::readEntries()
{
    // Runs on every way out, also when Open() throws, so the shared dataset is not left open with
    // this statement.
    const auto clear = qScopeGuard([this] {
        fTemporal.Close();
        fTemporal.setCommandText(QString());
    });
    fTemporal.Close();
    fTemporal.setCommandText(fSource.statement);
    // The parameters are built from the statement, so this comes before ParamByName, and the value
    // must be set before Open().
    fTemporal.Params().ParseSQL(fSource.statement, true);
    fTemporal.Params().ParamByName(fSource.parameter).setValue(rtl::Session().gStNomProg);
    fTemporal.Open();
    QList<Entry> entries;
    for (fTemporal.First(); !fTemporal.Eof(); fTemporal.Next())
        entries.append({int(fTemporal.FieldByName(fSource.numberField)->Value().toInt()),
                        fTemporal.FieldByName(fSource.nameField)->AsString().trimmed()});
    return entries;
}

QList<SavedEntriesMenu::Entry> SavedEntriesMenu::rebuild(const QAbstractButton *button)
{
    // Clearing also deletes the actions this menu owns, so a caller must not keep pointers to them
    // across a rebuild.
    fMenu.clear();
    if (button)
        fMenu.menuAction()->setEnabled(button->isEnabled());
    // The handler is held by reference to the member, so one set after the constructor's first
    // listing still runs. Taking the parameter by value would leave that reference dangling.
    const auto call = [](const std::function<void()> &handler) {
        return ui::guarded([&handler] {
            if (handler)
                handler();
        });
    };
    fMenu.addAction(QStringLiteral("&Insertar"), this, call(OnInsert));
    fMenu.addAction(QStringLiteral("&Eliminar"), this, call(OnRemove));
    fMenu.addAction(QStringLiteral("E&ditar"), this, call(OnEdit));
    // A window not connected yet has nothing saved to list.
    const bool connected = fTemporal.RemoteServer() && fTemporal.RemoteServer()->Connected();
    // If the reading throws, the menu is left with the fixed commands alone.
    const QList<Entry> entries = connected ? readEntries() : QList<Entry>();
    if (!entries.isEmpty())
        fMenu.addSeparator();
    for (const Entry &entry : entries) {
        QAction *item = fMenu.addAction(caption(entry));
        connect(item, &QAction::triggered, this, ui::guarded([this, item] {
                    if (OnOpen)
                        OnOpen(numberFromCaption(item->text()));
                }));
    }
    return entries;
}

} // namespace framework
