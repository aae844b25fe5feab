/*
 * Calls a server method with two arguments, the request and an empty slot that the method fills,
 * and turns the answer into a result, an error text and output values. Both outputs are cleared
 * before the call, so nothing from an earlier call survives a failure. Exceptions from the call or
 * from reading its answer end in the fail helper.
 */
#include "RemoteFunction.h"

#include "rtl/Exception.h"

namespace framework {

namespace {

rtl::Variant request(const QString &functionName, const rtl::Variant &dataIn)
{
    // The elements follow the name in the same flat list: "F" with [1, 2] becomes ["F", 1, 2].
    rtl::VariantList items{functionName};
    if (dataIn.isArray()) items += dataIn.toArray();
    return rtl::VarArrayOf(items);
}

} // namespace

int ExecRemoteFunctionTS(const GenericMethod &generic, const QString &functionName, QString &error,
                         rtl::Variant &dataOut, const rtl::Variant &dataIn)
{
    error.clear();
    dataOut = rtl::Variant();
    auto fail = [&](const QString &message) {
        // A text already taken from element 0 of the answer is kept if a later step throws.
        if (error.isEmpty())
            error = QStringLiteral("Error al llamar la función remota '%1'\r\nError: %2").arg(functionName, message);
        return 1;
    };
    try {
        rtl::VariantList args{request(functionName, dataIn), rtl::Variant()};
        const int result = int(generic(args).toInt());
        dataOut = rtl::VarArrayOf({});
        const rtl::Variant &out = args.value(1);
        if (out.isArray() && !out.toArray().isEmpty()) {
            const rtl::VariantList &items = out.toArray();
            error = rtl::VarToStr(items[0]);
            if (items.size() > 1) dataOut = rtl::VarArrayOf(items.mid(1));
        }
        return result;
    } catch (const rtl::Exception &e) {
        return fail(e.message());
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace framework
