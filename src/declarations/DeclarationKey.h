#pragma once
// A declaration as the declarations, the deadline view and the summary all carry it: employee,
// contract, occasion and the day it was taken on (FEC_ACAR).
#include "rtl/Variant.h"

#include <QHashFunctions>
#include <QString>

namespace declarations {

struct DeclarationKey {
    double employee = 0;
    QString contract;
    QString occasion;
    qint64 taken = 0; // the day of FEC_ACAR

    friend bool operator==(const DeclarationKey &, const DeclarationKey &) = default;
    friend size_t qHash(const DeclarationKey &k, size_t seed = 0)
    {
        return qHashMulti(seed, k.employee, k.contract, k.occasion, k.taken);
    }
};

// From the values of COD_EMPL, NRO_CONT, OPO_ENTR and FEC_ACAR.
DeclarationKey declarationKeyOf(const rtl::Variant &employee, const rtl::Variant &contract, const rtl::Variant &occasion,
                                const rtl::Variant &taken);

} // namespace declarations
