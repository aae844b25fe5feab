#pragma once
// The read-only provider view of deadline statuses: for each declaration of a company its key
// and the status of its two deadlines ("SIT_DDJJ" presentation, "SIT_RRHH" delivery).
#include "Call.h"

namespace server {

inline const QString kDeadlineViewProvider = QStringLiteral("DtsPPlazos");

// Parameters: P_COD_EMPR (the company), optionally P_FEC_DIA (the day to judge on, default
// today). Answers the encoded answer map, as an open of any provider does.
QByteArray openDeadlineView(Call &call, const QList<rpc::Param> &params);

} // namespace server
