#pragma once
// The answer of a provider's open, written while the statement steps: CBOR straight from the
// column values into one buffer (docs/protocol.md), with no result set in between.
#include "Database.h"

#include <QByteArray>
#include <functional>

namespace server {

class OpenAnswer : public RowSink {
public:
    // sealedText opens a sealed column's value; limitBytes stops an answer that grows beyond it.
    OpenAnswer(qint64 limitBytes, std::function<QString(const QString &)> sealedText);

    void columns(const QList<ResultColumn> &columns) override;
    void startRow() override;
    void null() override;
    void boolean(bool value) override;
    void integer(qint64 value) override;
    void real(double value) override;
    void dateTime(rtl::DateTime value) override;
    void text(QByteArrayView utf8) override;
    void bytes(QByteArrayView bytes) override;

    // The whole answer; the sink takes no more rows after it.
    QByteArray finish();

private:
    void head(int major, quint64 value);
    void putText(QByteArrayView utf8);
    void putDouble(double value);
    // Moves to the next column; true when its values are sealed.
    bool nextSealed();

    QByteArray m_bytes;
    const qint64 m_limit;
    const std::function<QString(const QString &)> m_sealedText;
    QList<bool> m_sealed; // per column: a mailbox password, opened for its owner only
    qsizetype m_column = 0;
};

} // namespace server
