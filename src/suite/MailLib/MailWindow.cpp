/*
 * Builds the mail window and keeps its preview in step with what is typed. Each change of
 * recipient, subject or body refills the template with the first row and runs the same Refusal
 * check the sending uses, so the preview also tells why that mail would not go. Double-clicking a
 * field inserts its mark into the edit that last had the focus. Sending first checks the template
 * as a whole, then hands all rows to SendMails and shows its summary.
 */
#include "MailWindow.h"

#include "MailSender.h"
#include "dialogs/FrmProceso.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QVBoxLayout>

namespace maillib {

namespace {

// Sets the object name and returns the same pointer with its own type, so a widget can be created,
// named and stored in one expression.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// The rows are moved into the window, so it works on its own set; the connection is kept by
// reference and must outlive it.
MailWindow::MailWindow(data::SDCOMConnection &connection, const QString &program, const QString &user, MailRows rows,
                       QWidget *owner)
    : QDialog(owner), m_connection(connection), m_program(program), m_user(user), m_rows(std::move(rows))
{
    setObjectName(QStringLiteral("FrmCorreo"));
    setWindowTitle(QStringLiteral("Correo Electrónico"));
    resize(760, 560);

    EdtPara = named(new QLineEdit(this), "EdtPara");
    // Rows with COD_EMPL have the employee's mail address added, so the recipient can be proposed;
    // otherwise the user has to write it.
    if (m_rows.employees) EdtPara->setText(QStringLiteral("[BOX_MAIL]"));
    EdtAsunto = named(new QLineEdit(this), "EdtAsunto");
    MemMensaje = named(new QPlainTextEdit(this), "MemMensaje");
    LstCampos = named(new QListWidget(this), "LstCampos");
    for (const QString &field : m_rows.fields) LstCampos->addItem(u'[' + field + u']');
    LstCampos->setToolTip(QStringLiteral("Doble clic: inserta el campo donde está el cursor"));
    LstCampos->setMaximumWidth(180);
    MemVistaPrevia = named(new QPlainTextEdit(this), "MemVistaPrevia");
    MemVistaPrevia->setReadOnly(true);
    LblRegistros = named(new QLabel(QStringLiteral("Registros: %1").arg(m_rows.rows.size()), this), "LblRegistros");
    BtnEnviar = named(new QPushButton(QStringLiteral("&Enviar"), this), "BtnEnviar");
    // Without rows the button stays disabled for the life of the window, as the rows do not change
    // after construction.
    BtnEnviar->setEnabled(!m_rows.rows.isEmpty());
    BtnCerrar = named(new QPushButton(QStringLiteral("&Cerrar"), this), "BtnCerrar");

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Para:"), EdtPara);
    form->addRow(QStringLiteral("&Asunto:"), EdtAsunto);
    auto *message = new QVBoxLayout;
    message->addLayout(form);
    // The form layout ties its labels to their edits by itself; this label is placed by hand and
    // needs its buddy set for Alt+M to reach the body.
    auto *bodyLabel = new QLabel(QStringLiteral("&Mensaje:"), this);
    bodyLabel->setBuddy(MemMensaje);
    message->addWidget(bodyLabel);
    message->addWidget(MemMensaje, 1);
    auto *fields = new QVBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("Campos:"), this));
    fields->addWidget(LstCampos, 1);
    auto *top = new QHBoxLayout;
    top->addLayout(message, 1);
    top->addLayout(fields);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(LblRegistros);
    buttons->addStretch();
    buttons->addWidget(BtnEnviar);
    buttons->addWidget(BtnCerrar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 3);
    layout->addWidget(new QLabel(QStringLiteral("Vista previa del primer correo:"), this));
    layout->addWidget(MemVistaPrevia, 2);
    layout->addLayout(buttons);

    // Set before any focus change arrives, so insertField has a valid target from the start: the
    // body.
    m_lastEdit = MemMensaje;
    // A field goes where the user last wrote: the recipient, the subject or the body.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Double-clicking the list gives it the focus, so other widgets are ignored here and the
        // edit used before is remembered.
        if (now == EdtPara || now == EdtAsunto || now == MemMensaje) m_lastEdit = now;
    });
    for (QLineEdit *edit : {EdtPara, EdtAsunto}) connect(edit, &QLineEdit::textChanged, this, ui::guarded([this] { showPreview(); }));
    connect(MemMensaje, &QPlainTextEdit::textChanged, this, ui::guarded([this] { showPreview(); }));
    connect(LstCampos, &QListWidget::itemDoubleClicked, this, ui::guarded([this] { insertField(); }));
    connect(BtnEnviar, &QPushButton::clicked, this, ui::guarded([this] { send(); }));
    connect(BtnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    // The recipient was set before the signals were connected, so the first preview has to be
    // asked for.
    showPreview();
}

MailTemplate MailWindow::Template() const
{
    return {EdtPara->text(), EdtAsunto->text(), MemMensaje->toPlainText()};
}

void MailWindow::insertField()
{
    const QString text = LstCampos->currentItem() ? LstCampos->currentItem()->text() : QString();
    // Both line edits share this branch; the body is a QPlainTextEdit, for which the cast gives
    // null. The text goes in at the cursor and replaces a selection.
    if (auto *line = qobject_cast<QLineEdit *>(m_lastEdit))
        line->insert(text);
    else
        MemMensaje->insertPlainText(text);
    // The focus goes back to the edit, so the user can go on typing after the inserted field.
    m_lastEdit->setFocus();
}

void MailWindow::showPreview()
{
    if (m_rows.rows.isEmpty()) {
        MemVistaPrevia->setPlainText(QStringLiteral("No hay registros a los que enviar el correo."));
        return;
    }
    const MailMessage first = Template().fill(m_rows.rows.first());
    // The three texts go in by one arg call, so a "%2" typed in the recipient is shown as it is.
    QString text = QStringLiteral("Para: %1\nAsunto: %2\n\n%3").arg(first.recipient, first.subject, first.body);
    if (const QString refusal = Refusal(first); !refusal.isEmpty()) text = QStringLiteral("No se enviará: ") + refusal + u'\n' + text;
    MemVistaPrevia->setPlainText(text);
}

void MailWindow::send()
{
    // Read once, so all rows are filled from the same text.
    const MailTemplate mail = Template();
    // Checked before anything is sent: an unknown mark would stay as written in the mail of each
    // row.
    if (const QStringList unknown = mail.unknownFields(m_rows.fields); !unknown.isEmpty()) {
        ui::Dialogs::instance().MessageDlg(QStringLiteral("Los registros no tienen estos campos: ") + unknown.join(QStringLiteral(", ")),
                                           ui::mtWarning, ui::mbOK);
        return;
    }
    if (mail.subject.trimmed().isEmpty()) {
        ui::Dialogs::instance().MessageDlg(QStringLiteral("Escriba el asunto del correo."), ui::mtWarning, ui::mbOK);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SendSummary summary;
    {
        // Restores the cursor at the end of this block, before the summary box opens, and also
        // when SendMails throws.
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        // Created at the first sending and used again by later ones; as a child of this window it
        // is destroyed with it.
        if (!FrmProceso) FrmProceso = new dialogs::TFrmProceso(this);
        summary = SendMails(*FrmProceso, m_connection, m_program, m_user, mail, m_rows);
    }
    ui::Dialogs::instance().MessageDlg(SummaryText(summary), summary.refused.isEmpty() ? ui::mtInformation : ui::mtWarning,
                                       ui::mbOK);
}

} // namespace maillib
