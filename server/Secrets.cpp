/*
 * Hashes and checks passwords, makes session tokens and their digests, and seals texts with a key
 * kept in a file, all through libsodium. The free functions and the SecretBox constructor
 * initialise the library first; seal() and open() rely on the constructor having done it. A sealed
 * text opens only with the same key and owner name it was sealed with.
 */
#include "Secrets.h"

#include "rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sodium.h>

namespace server {

namespace {
// OWASP's argon2id minimum: 2 passes over 19 MiB.
constexpr unsigned long long passes = 2;
// In bytes: 19,922,944. The hash text records both costs, so changing them affects new hashes and
// leaves stored ones verifiable.
constexpr size_t memory = 19u * 1024 * 1024;

// sodium_init() answers 1 when it has already run, so repeated calls are harmless and only a
// negative result is a failure.
void initSodium()
{
    if (sodium_init() < 0)
        throw rtl::Exception(QStringLiteral("libsodium could not be initialised"));
}
} // namespace

// Each call draws a new salt, so two hashes of one password differ: compare through
// verifyPassword(), never by text.
QString hashPassword(const QString &password)
{
    initSodium();
    const QByteArray text = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, text.constData(), size_t(text.size()), passes, memory,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw rtl::EOutOfMemory(QStringLiteral("Out of memory"));
    return QString::fromLatin1(hash);
}

bool verifyPassword(const QString &hash, const QString &password)
{
    initSodium();
    const QByteArray text = password.toUtf8();
    // The salt and costs come from the hash text itself; a malformed or empty hash gives false.
    return crypto_pwhash_str_verify(hash.toLatin1().constData(), text.constData(), size_t(text.size())) == 0;
}

QString newToken()
{
    initSodium();
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return QString::fromLatin1(QByteArray(reinterpret_cast<char *>(bytes), sizeof bytes).toHex());
}

// An unkeyed digest of the token's characters, not of the bytes its hex stands for. Equal tokens
// give equal digests, which lets a query look one up.
QString tokenDigest(const QString &token)
{
    initSodium();
    const QByteArray text = token.toUtf8();
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char *>(text.constData()),
                       size_t(text.size()), nullptr, 0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<char *>(digest), sizeof digest).toHex());
}

SecretBox::SecretBox(const QString &keyFile)
{
    initSodium();
    QFile file(keyFile);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw rtl::Exception(QStringLiteral("Cannot read the key file %1").arg(keyFile));
        // fromHex() skips characters that are not hex digits, so the size check at the end is what
        // catches a damaged or empty file.
        m_key = QByteArray::fromHex(file.readAll().trimmed());
    } else {
        QDir().mkpath(QFileInfo(keyFile).absolutePath());
        m_key.resize(crypto_secretbox_KEYBYTES);
        crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(m_key.data()));
        if (!file.open(QIODevice::WriteOnly))
            throw rtl::Exception(QStringLiteral("Cannot create the key file %1").arg(keyFile));
        // Narrowed while the file is still empty, before the key goes in.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        file.write(m_key.toHex() + '\n');
    }
    if (m_key.size() != crypto_secretbox_KEYBYTES)
        throw rtl::Exception(QStringLiteral("The key file %1 does not hold a 32-byte key").arg(keyFile));
}

// Sealed form: base64 of nonce + box of "owner\0secret".
QString SecretBox::seal(const QString &owner, const QString &secret) const
{
    const QByteArray plain = owner.trimmed().toUpper().toUtf8() + '\0' + secret.toUtf8();
    // Nonce (24 bytes), MAC (16), then the text: owner "ANA" with secret "x1" is 3 + 1 + 2 = 6
    // bytes, so 46 in all and 64 in base64.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
                          size_t(plain.size()), nonce, reinterpret_cast<const unsigned char *>(m_key.constData()));
    return QString::fromLatin1(out.toBase64());
}

QString SecretBox::open(const QString &owner, const QString &sealed) const
{
    const QByteArray in = QByteArray::fromBase64(sealed.toLatin1());
    // Keeps the size computed next from going negative.
    if (in.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return {};
    QByteArray plain(in.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    const auto *nonce = reinterpret_cast<const unsigned char *>(in.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   size_t(in.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char *>(m_key.constData())) != 0)
        return {};
    const qsizetype zero = plain.indexOf('\0');
    if (zero < 0 || QString::fromUtf8(plain.left(zero)) != owner.trimmed().toUpper())
        return {};
    return QString::fromUtf8(plain.mid(zero + 1));
}

} // namespace server
