#pragma once
// The part every dynamic submenu of "Herramientas" shares (reports, charts, Word merges): the fixed
// entries "&Insertar", "&Eliminar", "E&ditar" and, after a separator, one entry per saved
// definition of the program, captioned "&" + number + " " + name in the order the server lists them.
//
// Use: give the parent menu with the submenu's caption and object name, the window's
// general-purpose dataset (on "DtsPTemporal") and the statement with its one parameter; set the
// handlers; call rebuild() with the submenu's toolbar button whenever the saved definitions may
// have changed.
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QAbstractButton;
class QMenu;

namespace data {
class SClientDataSet;
}

namespace framework {

class SavedEntriesMenu : public QObject {
    Q_OBJECT
public:
    // What lists the saved definitions: statement has one parameter, given the program code.
    struct Source {
        QString statement;
        QString parameter;
        QString numberField;
        QString nameField;
    };
    struct Entry {
        int number = 0;
        QString name;
    };

    // Adds the submenu at the end of parent and lists it once (the fixed entries only while the
    // connection is closed, as it is while the window is built). Owned by the submenu; temporal
    // must outlive it.
    SavedEntriesMenu(QMenu &parent, const QString &caption, const QString &name, data::SClientDataSet &temporal,
                     Source source);

    std::function<void()> OnInsert;
    std::function<void()> OnRemove;
    std::function<void()> OnEdit;
    // A saved entry was chosen: its number, read back from its caption.
    std::function<void(int number)> OnOpen;

    QMenu &Menu() const { return fMenu; }
    // Empties the submenu and fills it again for the session's program code, enabled like button
    // (when given); answers the saved entries it listed (none while the connection is closed).
    // Server errors reach the caller unchanged.
    QList<Entry> rebuild(const QAbstractButton *button);

    static QString caption(const Entry &entry);
    // The text before the first blank, trimmed, without "&", as an integer (0 when it is none).
    static int numberFromCaption(const QString &caption);

private:
    SavedEntriesMenu(QMenu &menu, data::SClientDataSet &temporal, Source source);
    QList<Entry> readEntries();

    QMenu &fMenu;
    data::SClientDataSet &fTemporal;
    Source fSource;
};

} // namespace framework
