/*
 * C entry points through which the host loads, sizes and unloads the module and reads its
 * identity. Loading, unloading, sizing and form creation run inside guarded(), as do the getters
 * that allocate a text; it clears the shared error record, turns an exception into the answer 0
 * and stores its message. The two last-error functions read that record without changing it, so
 * message and class can be fetched in either order. The work itself is passed on to host::Module,
 * whose factories are registered by the first load or form creation.
 */
#include "Exports.h"

#include "Module.h"
#include "ModuleFactories.h"
#include "ServerIdentity.h"

#include "rtl/Bstr.h"
#include "rtl/Exception.h"
#include "rtl/Utf16.h"

#include <limits>
#include <new>

namespace {

struct LastError {
    QString message;
    QString className;
};

// One record serves the whole library, whatever the calling thread, so a message has to be read
// before the next guarded call clears it.
LastError &lastError()
{
    static LastError error;
    return error;
}

void registerPartsOnce()
{
    // The initialiser of a static local runs once, and the comma expression turns the void
    // registration into a value. If registration throws, the static stays uninitialised and the
    // next call tries again.
    static const bool registered = (host::RegisterModuleParts(host::ModuleFactories::instance()), true);
    Q_UNUSED(registered)
}

// Runs one exported call: clears the last error, answers 0 and keeps the error on failure.
template <typename Call>
std::intptr_t guarded(Call call)
{
    LastError &error = lastError();
    error = {};
    try {
        return call();
    } catch (const rtl::Exception &e) {
        error = {e.message(), e.className()};
    } catch (const std::bad_alloc &) {
        // std::bad_alloc derives from std::exception, so this handler must come before the general
        // one or the class name EOutOfMemory would be lost.
        error = {rtl::OutOfMemoryMessage(), QStringLiteral("EOutOfMemory")};
    } catch (const std::exception &e) {
        error = {QString::fromLocal8Bit(e.what()), QStringLiteral("Exception")};
    } catch (...) {
        // Nothing may unwind into the host's frames, whatever was thrown.
        error = {QStringLiteral("Unknown error"), QStringLiteral("Exception")};
    }
    return 0;
}

// Shared body of both load calls; they differ only in the converter that turns a host text into a
// QString. The conversions run inside guarded(), so a failure there is reported like any other.
template <typename ToString>
std::intptr_t load(ToString text, PravelText protocolo, PravelText sesion, PravelText servidor, PravelText codUsua,
                   PravelText password, PravelText derechos, PravelText filtro, PravelText versionYFecha)
{
    return guarded([&] {
        registerPartsOnce();
        // The initialisers are positional and must keep the order of the fields in LoadArguments.
        // All are QString, so a swap would still compile.
        const host::LoadArguments arguments{text(protocolo), text(sesion),   text(servidor), text(codUsua),
                                            text(password),  text(derechos), text(filtro),   text(versionYFecha)};
        return host::Module::instance().Load(arguments);
    });
}

std::int32_t decimalInteger(const QString &text)
{
    bool ok = false;
    // Parsing in 64 bits lets the range test see values too large for the result: "3000000000"
    // parses, exceeds 2147483647 and raises instead of wrapping.
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok || value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw rtl::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return std::int32_t(value);
}

// Gives the caller a newly allocated text that it must release with PravelFreeString. The variable
// is read as well as written, so it must not be uninitialised.
std::intptr_t assignBstr(char16_t **value, const char16_t *constant)
{
    return guarded([&]() -> std::intptr_t {
        // The new text is built before the old one is freed; if this throws, the caller's variable
        // still holds its previous text.
        rtl::Bstr text(QString::fromUtf16(constant));
        rtl::Bstr::free(*value); // assigning replaces the variable's previous text
        *value = text.release();
        return 1;
    });
}

// Hands out the address of a constant with static lifetime: nothing is allocated, and the result
// must not go to PravelFreeString.
std::intptr_t assignConstant(const char16_t **value, const char16_t *constant)
{
    *value = constant;
    return 1;
}

} // namespace

std::intptr_t KOpLoadDll(std::intptr_t, PravelText protocolo, PravelText sesion, PravelText servidor,
                         PravelText codUsua, PravelText password, PravelText derechos, PravelText filtro,
                         PravelText versionYFecha)
{
    return load([](PravelText t) { return rtl::Bstr::toString(t); }, protocolo, sesion, servidor, codUsua, password, derechos, filtro, versionYFecha);
}

std::intptr_t KOpLoadDllW(std::intptr_t, PravelText protocolo, PravelText sesion, PravelText servidor,
                          PravelText codUsua, PravelText password, PravelText derechos, PravelText filtro,
                          PravelText versionYFecha)
{
    return load([](PravelText t) { return rtl::fromUtf16z(t); }, protocolo, sesion, servidor, codUsua, password, derechos, filtro, versionYFecha);
}

std::intptr_t KOpUnLoadDll()
{
    return guarded([] {
        host::Module::instance().Unload();
        return 1;
    });
}

std::intptr_t PFormCreate(std::intptr_t applicationHandle)
{
    return guarded([&] {
        registerPartsOnce();
        // The answer is the address of the widget object, not a window handle as in the load
        // calls.
        return reinterpret_cast<std::intptr_t>(host::Module::instance().PFormCreate(applicationHandle));
    });
}

std::intptr_t CambiarTamano(std::int32_t alto, std::int32_t ancho)
{
    return guarded([&] {
        host::Module::instance().CambiarTamano(alto, ancho);
        return 1;
    });
}

std::intptr_t CambiarTamanoW(PravelText alto, PravelText ancho)
{
    return guarded([&] {
        // Both texts are read before anything changes.
        const std::int32_t height = decimalInteger(rtl::CountedUtf16::toString(alto));
        // An unreadable width raises here, so a valid height is not applied on its own.
        const std::int32_t width = decimalInteger(rtl::CountedUtf16::toString(ancho));
        host::Module::instance().CambiarTamano(height, width);
        return 1;
    });
}

std::intptr_t CambiarAltura(std::int32_t alto)
{
    return guarded([&] {
        host::Module::instance().CambiarAltura(alto);
        return 1;
    });
}

std::intptr_t getServerGuidNet(char16_t **value)
{
    return assignBstr(value, host::kServerGUIDNet);
}

std::intptr_t getServerNameNet(char16_t **value)
{
    return assignBstr(value, host::kServerNameNet);
}

std::intptr_t getServerPublicT(char16_t **value)
{
    return assignBstr(value, host::kPublicKeyToken);
}

std::intptr_t getServerGuidNetW(const char16_t **value)
{
    return assignConstant(value, host::kServerGUIDNet);
}

std::intptr_t getServerNameNetW(const char16_t **value)
{
    return assignConstant(value, host::kServerNameNet);
}

std::intptr_t getServerPublicTW(const char16_t **value)
{
    return assignConstant(value, host::kPublicKeyToken);
}

// The pointer arrives by value, so the caller's variable still holds the old address afterwards
// and must not be used again.
void PravelFreeString(char16_t *text)
{
    rtl::Bstr::free(text);
}

const char16_t *PravelLastErrorW()
{
    return rtl::Utf16(lastError().message);
}

const char16_t *PravelLastErrorClassW()
{
    return rtl::Utf16(lastError().className);
}
