#pragma once
// CBOR that arrives from outside (answers on the client, requests on the server). Qt's readers
// trust declared lengths and keep reading after an error; bytes pass this check first, so that
// no input makes a reader allocate beyond the input's own size, recurse without end or go on
// past a decoding error.
#include <QByteArray>
#include <QCborValue>
#include <optional>

namespace rpc {

// Far above the nesting the protocol uses (a request's change log is five levels deep).
constexpr int MaxCborNesting = 64;

// True when the bytes hold exactly one well-formed CBOR value whose declared lengths and
// counts fit in the bytes that follow them, nested at most MaxCborNesting deep.
bool isBoundedCbor(const QByteArray &bytes);

// The value of such bytes; nothing when they are not one.
std::optional<QCborValue> decodeCbor(const QByteArray &bytes);

} // namespace rpc
