#pragma once
// The filter conditions that information links hand to the program or page they open, built
// from the values of the current record.
#include <QString>

namespace db {
class DataSet;
class Field;
}

namespace controls {

// A linked grid title: the condition on FIELD's value in the current row.
QString gridLinkCondition(const db::Field &field);
// A label without key pairs: the condition on the value of its focus control's FIELD.
QString labelFieldCondition(const db::Field &field);
// A label with key pairs "target,field;target,field;": each target column is compared with the
// value of the field of DATASET named beside it.
QString labelKeysCondition(const QString &pairs, const db::DataSet &dataSet);
// The key pairs text for the column list CAMPOS and the field list LLAVES (both ";"-separated).
QString keyPairs(const QString &campos, const QString &llaves);

// Whether a link target is a web address rather than a program's command line.
bool isWebTarget(const QString &target);
// A web target carrying CONDITION and the company code in its scrambled parameters.
QString webTargetWithCondition(const QString &target, const QString &condition, qint64 companyCode);

} // namespace controls
