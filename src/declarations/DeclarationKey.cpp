/*
 * Reduces four column values to a plain key that can be compared and hashed, so that rows of
 * different queries can be matched.
 */
#include "DeclarationKey.h"

namespace declarations {

DeclarationKey declarationKeyOf(const rtl::Variant &employee, const rtl::Variant &contract, const rtl::Variant &occasion,
                                const rtl::Variant &taken)
{
    // Nulls become 0 or an empty text instead of failing. The contract is trimmed, so "01" and "01
    // " give one key, and the time of day of FEC_ACAR is dropped.
    return {employee.isNull() ? 0.0 : employee.toDouble(), rtl::VarToStr(contract).trimmed(), rtl::VarToStr(occasion),
            taken.isNull() ? 0 : taken.toDateTime().toDate().toJulianDay()};
}

} // namespace declarations
