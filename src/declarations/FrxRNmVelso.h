#pragma once
// The module's report frxRNmVelso: the declarations in the window, one line each, with the
// monitoring schedule, under a header with the company's logo, name and tax number.
#include "reports/engine/Design.h"

#include "rtl/Variant.h"

#include <QString>

namespace reports {
class Report;
}

namespace declarations {

class TDtmNmVelso;

// The report's layout, in report units.
reports::engine::Design DesignRNmVelso();
// The report component, owned by the data module, on its declarations and company record.
reports::Report *CreateFrxRNmVelso(TDtmNmVelso &dataModule);
// The report's variables handler.
rtl::Variant frxRNmVelsoGetValue(const QString &name);
// The occasion of a declaration in words; empty for a code that is none of I, P and C.
QString OcasionEnPalabras(const QString &code);

} // namespace declarations
