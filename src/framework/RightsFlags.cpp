#include "RightsFlags.h"

#include "rtl/Exception.h"

namespace framework {

TTipoUsuario LeerTipoUsuario(const QString &derechos)
{
    for (const QChar letter : {QChar('C'), QChar('D'), QChar('A')}) {
        const int position = int(derechos.indexOf(letter));
        if (position >= 0) return {position, derechos.left(position), letter};
    }
    throw rtl::Exception(QStringLiteral("Tipo de Usuario Invalido"));
}

QString TRights::Permisos() const
{
    QString text;
    for (int i = drEditar; i <= drImprimir; ++i) text += flags[size_t(i)] ? QLatin1Char('S') : QLatin1Char('N');
    return text;
}

TRights CalcularDerechos(const QString &derechos)
{
    const TTipoUsuario tipo = LeerTipoUsuario(derechos);
    const QString text = derechos.mid(tipo.posicion + 1, 9);
    TRights rights;
    rights.tipo = tipo.tipo;
    for (int i = 0; i < 9; ++i) rights.flags[size_t(i)] = i < text.size() && text.at(i) == QLatin1Char('S');

    const auto set = [&rights](int first, int last, bool value) {
        for (int i = first; i <= last; ++i) rights.flags[size_t(i)] = value;
    };
    if (tipo.tipo == QLatin1Char('A')) {
        set(drEditar, drBorrar, false);
        set(drConsultar, drImprimir, true);
        set(drActualizarLogRegistro, drBorrarLogGeneral, false);
    } else if (tipo.tipo == QLatin1Char('D')) {
        set(drEditar, drImprimir, true);
    }
    if (!rights[drConsultar]) {
        rights.flags[drEditar] = false;
        rights.flags[drImprimir] = false;
    }
    return rights;
}

} // namespace framework
