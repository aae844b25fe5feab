#pragma once
// A small panel, not modal, with the user's alerts of one window that are due: alert on, shown,
// not fulfilled, control date today or earlier. A double click opens the note.
#include <QWidget>

class QListWidget;

namespace data {
class SDCOMConnection;
}

namespace notes {

struct DueAlert {
    int numero = 0;
    QString tema;
    QString fecha;
};

// The due alerts of form that user sees (own and generic notes), oldest first.
QList<DueAlert> AlertasVencidas(data::SDCOMConnection &connection, const QString &user, const QString &form);

class TFrmAlertasVencidas : public QWidget {
    Q_OBJECT
public:
    TFrmAlertasVencidas(data::SDCOMConnection &connection, const QString &user, const QString &form,
                        const QList<DueAlert> &alerts, QWidget *owner = nullptr);

    QListWidget *LstAlertas;
    // After a note was opened and changed: the list is read again.
    void Refrescar();

private:
    void abrir(int row);

    data::SDCOMConnection &m_connection;
    QString m_user;
    QString m_form;
    QList<DueAlert> m_alerts;
};

} // namespace notes
