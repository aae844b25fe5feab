#pragma once
// The connection of the module window that asked for the report manager. The library gets no
// arguments and keeps its own copy of the session globals, so it takes the connection the
// master form logged in: its component "DCOMCnction", found among the application's windows,
// the active one first.
namespace data {
class SDCOMConnection;
}

namespace reportmanager {

// Nullptr when no module window has a connection.
data::SDCOMConnection *FindSessionConnection();

} // namespace reportmanager
