#pragma once
// What a saved chart keeps: its cube, its kind of chart, title and legend, and the fields it was
// designed over (so that it can be redesigned without the window's data). Stored as JSON bytes.
#include "Pivot.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

namespace db {
class ClientDataSet;
class DataSet;
} // namespace db

namespace chartlib {

enum class ChartType { Bar, Column, Line, Area, Pie };

// The Spanish name of a kind of chart, as the window lists it.
QString ChartTypeName(ChartType type);

struct ChartField {
    QString name;
    QString label;
    bool numeric = false;

    friend bool operator==(const ChartField &, const ChartField &) = default;
};

struct ChartDefinition {
    PivotSettings pivot;
    ChartType type = ChartType::Column;
    QString title{};
    bool legend = true;
    QList<ChartField> fields{};

    friend bool operator==(const ChartDefinition &, const ChartDefinition &) = default;

    QByteArray toBytes() const;
    // Raises rtl::Exception "La definición de la gráfica no es válida" for bytes that are not one.
    static ChartDefinition fromBytes(const QByteArray &bytes);
};

// The fields of data a chart can group by or measure, in the dataset's order: the visible ones
// (all when none is) that are not blobs.
QList<ChartField> ChartFieldsOf(const db::DataSet &data);
// An open dataset without rows with those fields, to design a chart when the data is not at hand.
std::unique_ptr<db::ClientDataSet> DataSetOfFields(const QList<ChartField> &fields);

} // namespace chartlib
