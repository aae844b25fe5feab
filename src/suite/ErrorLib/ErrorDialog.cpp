/*
 * Builds the window for one error: an icon, the kind in bold, a sentence and a details box that
 * starts hidden. The constructor passes the message to db::ExplainEngineError and shows the two
 * parts it answers separately, the sentence at once and the details on request. The window does
 * not open itself; its creator does that.
 */
#include "ErrorDialog.h"

#include "db/EngineErrorText.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace suite {

QString ErrorDialog::kindText(QChar kind)
{
    switch (kind.unicode()) {
    case 'R': return QStringLiteral("Recursos del sistema agotados");
    case 'D': return QStringLiteral("Error de base de datos");
    case 'C': return QStringLiteral("Error de conversión de datos");
    case 'G': return QStringLiteral("Error sin descripción");
    // Any other letter, 'X' among them, gets the general text.
    default: return QStringLiteral("Error");
    }
}

ErrorDialog::ErrorDialog(QWidget *parent, const QString &title, QChar kind, const QString &message)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmGnMostrarError"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("Pravel") : title);

    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    // The label is read as rich text because of the bold tags, so the kind is escaped before it
    // goes in.
    auto *kindLabel = new QLabel(QStringLiteral("<b>%1</b>").arg(kindText(kind).toHtmlEscaped()), this);
    kindLabel->setObjectName(QStringLiteral("LblTipo"));
    const db::ExplainedError explained = db::ExplainEngineError(message);
    m_message = new QLabel(explained.sentence, this);
    m_message->setObjectName(QStringLiteral("LblMensaje"));
    // Shows characters such as < and & as they are; automatic detection could take the message for
    // markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_details = new QPlainTextEdit(explained.details, this);
    m_details->setObjectName(QStringLiteral("MemDetalle"));
    m_details->setReadOnly(true);
    m_details->hide();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // The action role keeps a click from closing the dialog, as the accept and reject roles would.
    auto *details = buttons->addButton(QStringLiteral("Detalles >>"), QDialogButtonBox::ActionRole);
    details->setObjectName(QStringLiteral("BtnDetalles"));
    // Without details the button stays visible but disabled, so an empty box cannot be opened.
    details->setEnabled(!explained.details.isEmpty());
    // One button both shows and hides the box, going by its present state.
    connect(details, &QPushButton::clicked, m_details, [this] { m_details->setVisible(!m_details->isVisible()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *text = new QVBoxLayout;
    text->addWidget(kindLabel);
    text->addWidget(m_message);
    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_details);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

} // namespace suite
