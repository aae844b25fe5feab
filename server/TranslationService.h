#pragma once
// The translation web service's SOAP 1.1 interface (document/literal): translation documents per
// language and program, kept in GN_TRADU. It only reads, so it needs no session; the documents
// are maintained through the table's provider by administrators.
#include "Pool.h"
#include "Settings.h"

#include <QByteArray>

namespace server {

struct SoapAnswer {
    QByteArray body;
    int status = 200;   // 500 with a fault
    QString operation;  // for the log line
    QString outcome;    // "ok" or the fault's text
};

// Takes a connection of the pool only to read a document; any failure answers a fault.
SoapAnswer answerTranslationRequest(Pool &pool, const QByteArray &request);

// Where a server with these settings answers the translation service.
QString translationServiceAddress(const Settings &settings);

} // namespace server
