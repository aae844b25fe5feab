#pragma once
// The exception family of the runtime: every failure the user may see carries a message text.
#include <QString>
#include <exception>

namespace rtl {

class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    virtual QString className() const { return QStringLiteral("Exception"); }

private:
    QString m_message;
    QByteArray m_utf8;
};

#define PRAVEL_EXCEPTION(Name, Base)                                                   \
    class Name : public Base {                                                         \
    public:                                                                            \
        using Base::Base;                                                              \
        QString className() const override { return QStringLiteral(#Name); }          \
    };

// The silent exception: it ends an operation without any message.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
    QString className() const override { return QStringLiteral("EAbort"); }
};

PRAVEL_EXCEPTION(EConvertError, Exception)
PRAVEL_EXCEPTION(EDatabaseError, Exception)
PRAVEL_EXCEPTION(EInOutError, Exception)
PRAVEL_EXCEPTION(EExternalError, Exception) // a library or system call failed
PRAVEL_EXCEPTION(EOutOfMemory, Exception)
PRAVEL_EXCEPTION(EVariantError, Exception)

// The text the platform gives an allocation failure.
inline QString OutOfMemoryMessage() { return QStringLiteral("Out of memory"); }

// The text of any exception: ours carry it as a message, standard ones in what().
inline QString ExceptionMessage(const std::exception &error)
{
    const auto *own = dynamic_cast<const Exception *>(&error);
    return own ? own->message() : QString::fromLocal8Bit(error.what());
}

// Raises the silent abort, as the platform's Abort procedure does.
[[noreturn]] inline void Abort() { throw EAbort(); }

} // namespace rtl
