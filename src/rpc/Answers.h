#pragma once
// How the client reads the server's answers, apart from the transport. Each raises
// rtl::Exception: the server's own error text, `invalid` when the bytes are not such an answer,
// or the wire's message for a value it does not admit.
#include "Wire.h"
#include "rtl/Exception.h"

#include <QCborMap>
#include <vector>

namespace rpc {

struct OpenResult {
    QList<FieldDef> fields;
    QList<rtl::VariantList> rows;
};

// The same answer with its rows in the form a dataset keeps them, decoded into place.
struct OpenRows {
    QList<FieldDef> fields;
    std::vector<std::vector<rtl::Variant>> rows;
};

// Any call: one CBOR map that is not an error answer.
QCborMap decodeCallAnswer(const QByteArray &body, const rtl::Exception &invalid);
// A method's result; its out arguments replace those of args.
rtl::Variant methodResult(const QCborMap &answer, rtl::VariantList &args);
// Read straight from the bytes: an open may bring a million rows. A body handed over whole (moved
// in) gives its memory back as it is decoded.
OpenResult decodeOpenAnswer(QByteArray body, const rtl::Exception &invalid);
OpenRows decodeOpenRows(QByteArray body, const rtl::Exception &invalid);
QList<ApplyError> applyErrors(const QCborMap &answer);

} // namespace rpc
