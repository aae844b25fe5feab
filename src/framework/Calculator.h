#pragma once
// The desktop calculator the "Calculadora" entries start.
#include <QStringList>

namespace framework {

// The program and its arguments: textos.ini section PROGRAMAS, key Calculadora, else the first of
// the usual desktop calculators found on the PATH; empty when there is none.
QStringList CalculatorCommand();

} // namespace framework
