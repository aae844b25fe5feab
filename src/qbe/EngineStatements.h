#pragma once
// The statements the engine sends: the base statement restricted to the company, and the joined
// statement with the contract and personal-data filters.
#include "Filters.h"
#include "FromPart.h"

namespace qbe {

// Blank and "0" mean all companies.
bool HasCompany(const QString &codEmpr);

// The company code as written in SQL: a number bare, anything else as a quoted literal.
QString CompanyLiteral(const QString &codEmpr);

// " WHERE COD_EMPR = 5", " AND V.COD_EMPR = 5" ...; empty without a company.
QString KqueryCompany(const FromPart &from, const QString &codEmpr, int tag);

// " AND (...)" for one filter value on table.column; raises EQbeError for a value outside the
// example language.
QString FilterCondition(const QString &table, const QString &column, const QString &value);

struct JoinInput {
    QString sqlOrig;
    FromPart from;
    QString codEmpr;
    int tag = 0;
    FilterState filters;
    bool nroCont = false;       // some example row's column contains NRO_CONT
    bool codEmprColumn = false; // the dataset has a column COD_EMPR
};

struct JoinStatement {
    QString inner; // the command text while the owner sets parameters
    QString full;  // the statement that is opened
};

JoinStatement KqueryJoinText(const JoinInput &input, const QString &consulta);

} // namespace qbe
