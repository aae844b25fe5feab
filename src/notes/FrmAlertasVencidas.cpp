/*
 * Finds the due alerts of a user in one form and shows them in a small window. AlertasVencidas
 * runs the query and copies the rows into a plain list, so the panel holds no open data set. The
 * panel draws that list; a double click opens the note in TFrmNotas, and when something was
 * changed there the query runs again and the list is redrawn.
 */
#include "FrmAlertasVencidas.h"

#include "FrmNotas.h"

#include "data/SClientDataSet.h"
#include "db/Field.h"
#include "rtl/DateTime.h"
#include "ui/Guarded.h"

#include <QDate>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace notes {

namespace {

// A null CUM_ALER counts as not fulfilled; it needs its own test because NULL <> 'S' is not true
// in SQL. Generic notes (TIP_ALER 'G') come in whoever wrote them.
const QString kVencidas = QStringLiteral(
    "SELECT RMT_NOTA, TEM_NOTA, FEC_ALER FROM GN_NOTAS "
    "WHERE UPPER(FOR_NOTA) = :PST_FOR_NOTA AND ALE_NOTA = 'S' AND MOS_NOTA = 'S' "
    "AND (CUM_ALER IS NULL OR CUM_ALER <> 'S') AND FEC_ALER < :PDT_MANANA "
    "AND (UPPER(USU_NOTA) = :PST_USU_NOTA OR TIP_ALER = 'G') ORDER BY FEC_ALER, RMT_NOTA");

} // namespace

QList<DueAlert> AlertasVencidas(data::SDCOMConnection &connection, const QString &user, const QString &form)
{
    data::SClientDataSet notas;
    notas.setRemoteServer(&connection);
    notas.setProviderName(QStringLiteral("DtsPGnNotas"));
    notas.setCommandText(kVencidas);
    notas.Params().CreateParam(db::ftString, QStringLiteral("PST_FOR_NOTA")).setAsString(form.toUpper());
    // The limit is the start of tomorrow, compared with <: an alert for today at 23:59 is in, one
    // for tomorrow at 00:00 is out.
    notas.Params().CreateParam(db::ftDateTime, QStringLiteral("PDT_MANANA"))
        .setAsDateTime(rtl::DateTime::fromDate(QDate::currentDate().addDays(1)));
    notas.Params().CreateParam(db::ftString, QStringLiteral("PST_USU_NOTA")).setAsString(user.toUpper());
    notas.Open();
    QList<DueAlert> alerts;
    for (notas.First(); !notas.Eof(); notas.Next())
        alerts.append({int(notas.FieldByName(QStringLiteral("RMT_NOTA"))->Value().toInt()),
                       notas.FieldByName(QStringLiteral("TEM_NOTA"))->AsString().trimmed(),
                       notas.FieldByName(QStringLiteral("FEC_ALER"))->AsString()});
    return alerts;
}

TFrmAlertasVencidas::TFrmAlertasVencidas(data::SDCOMConnection &connection, const QString &user, const QString &form,
                                         const QList<DueAlert> &alerts, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint), m_connection(connection), m_user(user), m_form(form), m_alerts(alerts)
{
    setObjectName(QStringLiteral("FrmAlertasVencidas"));
    // Qt deletes the panel when it closes, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Alertas vencidas"));
    resize(320, 180);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Alertas con fecha de control vencida (doble clic para abrir):"), this));
    LstAlertas = new QListWidget(this);
    LstAlertas->setObjectName(QStringLiteral("LstAlertas"));
    layout->addWidget(LstAlertas);
    connect(LstAlertas, &QListWidget::itemDoubleClicked, this,
            ui::guarded([this](QListWidgetItem *item) { abrir(LstAlertas->row(item)); }));
    Refrescar();
}

void TFrmAlertasVencidas::Refrescar()
{
    // Redraws m_alerts and does not query; abrir reads the alerts again before it calls this.
    LstAlertas->clear();
    for (const DueAlert &alert : m_alerts)
        LstAlertas->addItem(alert.fecha.left(10) + QStringLiteral("  ") + alert.tema);
}

void TFrmAlertasVencidas::abrir(int row)
{
    // Row n of the list is m_alerts[n], because Refrescar adds one item per alert in order.
    if (row < 0 || row >= m_alerts.size()) return;
    TFrmNotas notas(this);
    if (notas.PVerNota(this, &m_connection, m_user, m_form, m_alerts[row].numero) == QLatin1String("S")) {
        m_alerts = AlertasVencidas(m_connection, m_user, m_form);
        Refrescar();
    }
}

} // namespace notes
