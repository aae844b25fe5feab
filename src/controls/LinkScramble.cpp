#include "LinkScramble.h"

#include "rtl/Exception.h"

#include <QByteArray>
#include <QStringDecoder>

namespace controls {

namespace {

// Each UTF-8 byte is written as byte + offset in three decimal digits (137..392).
constexpr int offset = 137;

// Position in the plain text of the k-th scrambled byte: front and back alternate,
// b[0], b[n-1], b[1], b[n-2], ...
qsizetype interleaved(qsizetype k, qsizetype n) { return k % 2 == 0 ? k / 2 : n - 1 - k / 2; }

[[noreturn]] void malformed()
{
    throw rtl::EConvertError(QStringLiteral("Parámetro de vínculo inválido"));
}

} // namespace

QString scrambleLinkParameter(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    QString scrambled;
    scrambled.reserve(bytes.size() * 3);
    for (qsizetype k = 0; k < bytes.size(); ++k)
        scrambled += QStringLiteral("%1").arg(quint8(bytes[interleaved(k, bytes.size())]) + offset, 3, 10, QLatin1Char('0'));
    return scrambled;
}

QString unscrambleLinkParameter(const QString &scrambled)
{
    if (scrambled.size() % 3 != 0) malformed();
    const qsizetype n = scrambled.size() / 3;
    QByteArray bytes(n, '\0');
    for (qsizetype k = 0; k < n; ++k) {
        bool ok = false;
        const int value = QStringView(scrambled).mid(k * 3, 3).toInt(&ok) - offset;
        if (!ok || value < 0 || value > 255) malformed();
        bytes[interleaved(k, n)] = char(value);
    }
    // A leading U+FEFF is part of the parameter, not a byte order mark to drop.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8(bytes);
}

} // namespace controls
