#pragma once
// The positions of ProgramLogin's request and result arrays, shared by the module and the server
// so neither side counts indexes on its own.

namespace rpc {

struct LoginRequest {
    enum Position : int { Session, User, Password, UserType, Company, Program, LocalIp, Protocol, Size };
};

struct LoginResult {
    enum Position : int {
        Engine,   // engine code text
        Database, // database name
        ServerName,
        Message,   // shown when Blocked
        Blocked,   // access is refused
        Reserved5, // boolean the module does not use
        HasCompanies,
        CompanyCodes, // comma text
        CompanyNames, // comma text, in the order of the codes
        ServerVersion,
        ServerDate,
        Rights,      // the form of the session's rights text
        Reserved12,  // integer the module does not use
        DateFormat,  // the user's date format
        ThreadCount, // optional
        Trace,       // optional
        Size
    };
};

} // namespace rpc
