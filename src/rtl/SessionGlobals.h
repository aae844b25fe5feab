#pragma once
// The session of the loaded module, one per process: what the host handed over at load and
// what the master form learns at start-up. Written on the user-interface thread only.
#include <QString>

namespace rtl {

struct SessionGlobals {
    // From the host's load call.
    QString gStProtocolo;
    QString gStSesion;
    QString gStServidor;
    QString gStCodUsua;
    QString gStPassWord; // never shown, logged or written anywhere
    QString gStDerechos;
    QString gStFiltro;
    QString gStVersionCliente;
    QString gStFechaCliente;

    // The module's application server identity.
    QString gStServerGUID;
    QString gStServerName;
    QString gStServerGUIDNet;
    QString gStServerNameNet;
    QString gStPublicKeyToken;

    // Filled by the master form's start-up and company change.
    QString gStUsuaWindows;
    QString gStCodEmpr;
    QString gStCodEmprInicial;
    QString gStTipoUsuario;
    QString gStPermisos;
    QString gStMotor;
    QString gStNomProg;
    QString gStDateFormat;
    QString gStIpLocal;

    static SessionGlobals &instance();
    // Back to the empty session (tests; the library is otherwise unloaded to end a session).
    void clear() { *this = SessionGlobals(); }
};

inline SessionGlobals &Session() { return SessionGlobals::instance(); }

} // namespace rtl
