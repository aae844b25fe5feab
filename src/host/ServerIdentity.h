#pragma once
// Identity of the module's application server, fixed when the server is registered. The host
// reads it through the exported identity functions; the load call copies it to the session.
namespace host {

inline constexpr char16_t kServerGUID[] = u"{E2F0845B-3BD4-4433-A828-DC4AAE3D6309}";
inline constexpr char16_t kServerName[] = u"KNmVelso.KNmVelsoDmr";
inline constexpr char16_t kServerGUIDNet[] = u"{14C779A4-B8A8-43A3-8816-B139EC563893}";
inline constexpr char16_t kServerNameNet[] = u"KNmVelsoBD.KNmVelso";
inline constexpr char16_t kPublicKeyToken[] = u"ee90be043752a11b";

} // namespace host
