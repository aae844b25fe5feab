/*
 * Builds the About window and fills it in two stages. PGn_Acercade stores the names, versions and
 * dates given by the caller, and FormShow copies them to the labels whenever the window is shown,
 * together with memory and disk figures read at that moment. The caller should therefore pass its
 * data before showing the window. Without a file name, the path of the running program is shown
 * instead.
 */
#include "FrmGnAcerc.h"

#include "FrmFormaMaestro.h"

#include "controls/Pictures.h"
#include "rtl/DateTime.h"
#include "rtl/Format.h"
#include "rtl/Platform.h"
#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace framework {

namespace {

// Makes an empty label that belongs to its parent, which deletes it. The object name lets it be
// found by name.
QLabel *value(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

} // namespace

TFrmGnAcerc::TFrmGnAcerc(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmGnAcerc"));
    setWindowTitle(QStringLiteral("Acerca de PRAVEL HCM"));
    setFixedSize(357, 424);
    auto *layout = new QVBoxLayout(this);

    auto *picture = new QWidget(this);
    picture->setObjectName(QStringLiteral("PnlImagen"));
    picture->setAutoFillBackground(true);
    QPalette white = picture->palette();
    white.setColor(QPalette::Window, Qt::white);
    picture->setPalette(white);
    auto *pictureLayout = new QVBoxLayout(picture);
    ImgLogo = value(picture, QStringLiteral("ImgLogo"));
    ImgLogo->setAlignment(Qt::AlignCenter);
    ImgLogo->setPixmap(controls::picture(QStringLiteral("Pravel"), QSize(200, 90)));
    pictureLayout->addWidget(ImgLogo);
    layout->addWidget(picture);

    auto *form = new QFormLayout;
    form->setVerticalSpacing(3);
    LblCaption = value(this, QStringLiteral("LblCaption"));
    QFont bold = LblCaption->font();
    bold.setBold(true);
    LblCaption->setFont(bold);
    LblCaption->setWordWrap(true);
    lblArchivo = value(this, QStringLiteral("lblArchivo"));
    lblArchivo->setWordWrap(true);
    LblFechaCliente = value(this, QStringLiteral("LblFechaCliente"));
    LblFechaServidor = value(this, QStringLiteral("LblFechaServidor"));
    nVersionCliente = value(this, QStringLiteral("nVersionCliente"));
    nVersionServidor = value(this, QStringLiteral("nVersionServidor"));
    LblMemoriaTotal = value(this, QStringLiteral("LblMemoriaTotal"));
    LblMemoriaUsada = value(this, QStringLiteral("LblMemoriaUsada"));
    lblLibre = value(this, QStringLiteral("lblLibre"));
    // Created without a parent; adding it as a row of the form layout hands over its ownership.
    auto *memoria = new QHBoxLayout;
    memoria->setSpacing(16);
    memoria->addWidget(LblMemoriaTotal);
    memoria->addWidget(LblMemoriaUsada);
    memoria->addStretch(1);
    form->addRow(QStringLiteral("Título:"), LblCaption);
    form->addRow(QStringLiteral("Nombre del Archivo:"), lblArchivo);
    form->addRow(QStringLiteral("Fecha Archivo Cliente:"), LblFechaCliente);
    form->addRow(QStringLiteral("Fecha Archivo Servidor:"), LblFechaServidor);
    form->addRow(QStringLiteral("Versión Cliente:"), nVersionCliente);
    form->addRow(QStringLiteral("Versión Servidor:"), nVersionServidor);
    form->addRow(QStringLiteral("Memoria:"), memoria);
    form->addRow(QString(), lblLibre);
    layout->addLayout(form);

    LblCprght = value(this, QStringLiteral("LblCprght"));
    LblCprght->setWordWrap(true);
    layout->addWidget(LblCprght);
    layout->addWidget(new QLabel(QStringLiteral("Lima - Perú"), this));
    auto *aviso = new QLabel(QStringLiteral("Advertencia: este programa está protegido por las leyes de derechos de autor. "
                                            "Su reproducción o distribución no autorizada, total o parcial, será "
                                            "perseguida conforme a ley."),
                             this);
    aviso->setObjectName(QStringLiteral("LblAdvertencia"));
    aviso->setWordWrap(true);
    layout->addWidget(aviso);
    layout->addStretch(1);

    BtnCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    BtnCerrar->setObjectName(QStringLiteral("BtnCerrar"));
    // Closing with this button gives the dialog the result mrClose.
    connect(BtnCerrar, &QPushButton::clicked, this, [this] { done(ui::mrClose); });
    auto *closing = new QHBoxLayout;
    closing->addStretch(1);
    closing->addWidget(BtnCerrar);
    layout->addLayout(closing);
    // Centres by subtracting the window's own centre, which works before showing because the size
    // is fixed. On a free area of 1920 x 1040 at the origin the centres are (959, 519) and (178,
    // 211), so the corner goes to (781, 308).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The year comes from today's date at each call: in 2030 the text starts with "© 1998-2030",
// followed by the maker's notice.
QString TFrmGnAcerc::CopyrightNotice()
{
    return QStringLiteral("© 1998-%1 %2").arg(rtl::DateTime::today().toDate().year()).arg(TfrmFormaMaestro::makersNotice());
}

void TFrmGnAcerc::PGn_Acercade(const QString &applicationName, const QString &fileName, const QString &versionServidor,
                               const QString &fechaServidor, const QString &versionCliente, const QString &fechaCliente)
{
    FApplicationName = applicationName;
    FFileName = fileName;
    FVersionServidor = versionServidor;
    FFechaServidor = fechaServidor;
    FVersionCliente = versionCliente;
    FFechaCliente = fechaCliente;
    LblCprght->setText(CopyrightNotice());
}

void TFrmGnAcerc::showEvent(QShowEvent *event)
{
    // The base class handles the event first; then the figures are read again, so reopening the
    // same window shows current values.
    QDialog::showEvent(event);
    FormShow();
}

void TFrmGnAcerc::FormShow()
{
    const rtl::Platform::MemoryStatus memory = rtl::Platform::Memory();
    LblMemoriaTotal->setText(rtl::FormatFloat(QStringLiteral("#,###"), double(memory.totalKb)) + QStringLiteral(" KB"));
    LblMemoriaUsada->setText(QString::number(memory.loadPercent) + QStringLiteral(" %"));
    if (!FFileName.isEmpty()) {
        // Keeps what follows the last dash: "Menu - Clientes" becomes "Clientes". Without a dash
        // lastIndexOf gives -1 and the whole name is used.
        const int dash = int(FApplicationName.lastIndexOf(QLatin1Char('-')));
        LblCaption->setText((dash >= 0 ? FApplicationName.mid(dash + 1) : FApplicationName).trimmed());
        lblArchivo->setText(FFileName);
    } else {
        // With no file name given, the caption label is left alone and the running program's path
        // appears in lower case.
        lblArchivo->setText(QCoreApplication::applicationFilePath().toLower());
    }
    LblFechaCliente->setText(FFechaCliente);
    LblFechaServidor->setText(FFechaServidor);
    nVersionCliente->setText(FVersionCliente);
    nVersionServidor->setText(FVersionServidor);
    // Measures the disk that holds the current directory, which need not be the one the program is
    // on. Bytes are divided by 1024 twice, so 5368709120 bytes show as 5120 MB.
    const double freeMb = double(rtl::Platform::FreeDiskBytes(QDir::currentPath())) / (1024.0 * 1024.0);
    lblLibre->setText(rtl::FormatFloat(QStringLiteral("#,#"), freeMb) + QStringLiteral(" MB libres"));
    // Set here as well, so that a window shown without PGn_Acercade still carries the notice.
    LblCprght->setText(CopyrightNotice());
}

} // namespace framework
