/*
 * Runs a Python mail server as a child process and reads back the messages it leaves as JSON files
 * in a temporary folder. The folder is the sole channel for mail: counting, waiting and reading
 * list it anew, so no state is kept between calls. The port comes back on the child's first output
 * line.
 */
#include "MailSink.h"

#include "rtl/Exception.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace testsupport {

namespace {
QStringList mailFiles(const QString &folder)
{
    // Sorted by name, so the order of arrival that callers rely on rests on how the sink names its
    // files.
    return QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
}
} // namespace

MailSink::MailSink(int port, const QStringList &tls)
{
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    QStringList{QStringLiteral(PRAVEL_SMTP_SINK), QString::number(port), m_folder.path()} + tls);
    // A timeout or a line that is not a number leaves 0, which counts as a failed start.
    if (m_process.waitForReadyRead(10000)) m_port = m_process.readLine().trimmed().toInt();
    if (m_port == 0)
        throw rtl::Exception(
            QStringLiteral("the mail sink did not start: %1").arg(QString::fromUtf8(m_process.readAllStandardError())));
}

MailSink::~MailSink()
{
    m_process.kill();
    m_process.waitForFinished();
}

int MailSink::count() const
{
    return int(mailFiles(m_folder.path()).size());
}

Mail MailSink::read(const QString &fileName) const
{
    QFile file(m_folder.filePath(fileName));
    file.open(QIODevice::ReadOnly);
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    return Mail{o.value(QLatin1String("to")).toVariant().toStringList(), o.value(QLatin1String("from")).toString(),
                o.value(QLatin1String("subject")).toString(), o.value(QLatin1String("body")).toString().remove(u'\r'),
                o.value(QLatin1String("raw")).toString()};
}

std::optional<Mail> MailSink::waitFor(int total, int ms) const
{
    QElapsedTimer timer;
    timer.start();
    while (count() < total && timer.elapsed() < ms) QThread::msleep(50);
    const QStringList files = mailFiles(m_folder.path());
    if (files.size() < total) return std::nullopt;
    // Picks by position: with total 2 and three files present, the second message is answered, not
    // the newest.
    return read(files.value(total - 1));
}

QList<Mail> MailSink::received() const
{
    QList<Mail> mails;
    for (const QString &file : mailFiles(m_folder.path())) mails.append(read(file));
    return mails;
}

} // namespace testsupport
