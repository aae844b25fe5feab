#pragma once
// Password hashes (argon2id), session tokens and the sealed mailbox passwords.
#include <QByteArray>
#include <QString>

namespace server {

QString hashPassword(const QString &password);
bool verifyPassword(const QString &hash, const QString &password);

// A fresh random session token, and the digest under which the server stores it.
QString newToken();
QString tokenDigest(const QString &token);

// Seals a mailbox password for its owner with the server's key; open() gives it back only to
// the same owner (an empty text otherwise).
class SecretBox {
public:
    // Reads the 32-byte key from path, creating it (readable by the owner only) when missing.
    explicit SecretBox(const QString &keyFile);
    QString seal(const QString &owner, const QString &secret) const;
    QString open(const QString &owner, const QString &sealed) const;

private:
    QByteArray m_key;
};

} // namespace server
