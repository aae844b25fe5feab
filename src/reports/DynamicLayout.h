#pragma once
// The layout of a dynamic report: the fixed page template (company logo, name and tax number,
// title lines, page, date and time, footer) with one column per field the user chose.
#include "reports/engine/Design.h"

#include <QList>
#include <QString>

namespace reports {

class Report;

struct ChosenField {
    QString label;  // column title
    QString name;   // field of "QryDatos"
};

inline constexpr int MaxDynamicFields = 13;

// The page template every dynamic report starts from, with its report variables.
engine::Design DynamicTemplate();

// The template with a column per field: portrait up to nine fields, landscape from ten, equal
// column widths over the band. Raises rtl::Exception for no field or more than thirteen.
engine::Design DynamicLayout(const QList<ChosenField> &fields);

// Makes ValorEscrito (an amount in words) callable from the report's expressions.
void RegisterValorEscrito(Report &report);

} // namespace reports
