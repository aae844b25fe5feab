#pragma once
// A query a report runs on the application server, through the general-purpose provider: on its
// own connection or, without one, on the current plug-in's default connection. Its rows are a
// dataset the report's bands print like any other.
#include "reports/engine/Design.h"
#include "rtl/Variant.h"

#include <functional>
#include <memory>

namespace data {
class SClientDataSet;
class SDCOMConnection;
}

namespace reports {

class TDwFrxDataSet {
public:
    explicit TDwFrxDataSet(engine::ServerQuery query);
    ~TDwFrxDataSet();

    static QString Description() { return QStringLiteral("Zubrit FrxDataset"); }

    // Null: the current plug-in's default connection.
    data::SDCOMConnection *Database = nullptr;

    using Evaluator = std::function<rtl::Variant(const QString &expression)>;
    // Copies the SQL lines, fills each parameter from its expression and opens the rows. Without
    // any connection it raises rtl::Exception; the server's refusals reach the caller unchanged.
    void Open(const Evaluator &evaluate);
    data::SClientDataSet &DataSet() const { return *m_dataSet; }

private:
    void fillParams(const Evaluator &evaluate);

    engine::ServerQuery m_query;
    std::unique_ptr<data::SClientDataSet> m_dataSet;
};

} // namespace reports
