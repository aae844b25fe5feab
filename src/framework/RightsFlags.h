#pragma once
// The rights text of a session: company code digits, one user type letter ("C" common user,
// "D" director, "A" auditor), nine "S"/"N" flags and any further text.
#include <QChar>
#include <QString>
#include <array>

namespace framework {

struct TTipoUsuario {
    int posicion = -1; // of the type letter
    QString codEmpr;   // the text before it
    QChar tipo;
};

// The type letter is the first "C", else the first "D", else the first "A"; a text without any
// raises "Tipo de Usuario Invalido".
TTipoUsuario LeerTipoUsuario(const QString &derechos);

enum TDerecho {
    drEditar, drInsertar, drBorrar, drConsultar, drImprimir, drActualizarLogRegistro,
    drActualizarLogGeneral, drBorrarLogRegistro, drBorrarLogGeneral,
};

struct TRights {
    QChar tipo;
    std::array<bool, 9> flags{};
    bool operator[](TDerecho derecho) const { return flags[size_t(derecho)]; }
    // Edit, insert, delete, query and print as "S"/"N" letters.
    QString Permisos() const;
};

// The rights of the type letter and flags after it, with the rules of each user type and of
// a denied query.
TRights CalcularDerechos(const QString &derechos);

} // namespace framework
