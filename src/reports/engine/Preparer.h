#pragma once
// Prepare: reads a design's datasets (rows in their current order, without moving the cursor),
// evaluates the objects' [expressions] and lays the bands out on pages. The result is a
// PreparedReport; nothing here draws.
#include "Design.h"
#include "PreparedReport.h"

#include "rtl/Variant.h"

#include <QHash>
#include <functional>
#include <map>
#include <memory>

namespace db {
class DataSet;
}

namespace reports::engine {

class Preparer;
struct ExpressionNode;

// Adds the primitives an object prints as at rect (paper coordinates), showing text and, for a
// picture, image: what prepare puts on a page and the designer draws.
void appendObject(PreparedPage &page, const ReportObject &object, const Rect &rect, const QString &text,
                  const QImage &image);

// What a before-print handler sees of the object about to print: its design, the text it will
// show (which the handler may change) and the values of the row being printed.
class PrintEvent {
public:
    const ReportObject &object;
    QString text;

    rtl::Variant value(const QString &dataSet, const QString &field) const;

private:
    friend class Preparer;
    PrintEvent(const ReportObject &o, QString t, const Preparer &p) : object(o), text(std::move(t)), m_preparer(p) {}
    const Preparer &m_preparer;
};

class Preparer {
public:
    using Function = std::function<rtl::Variant(const rtl::VariantList &arguments)>;

    explicit Preparer(Design design);
    ~Preparer();

    // The dataset a design's name stands for (not owned).
    void setDataSet(const QString &name, db::DataSet *dataSet);
    // A function expressions may call by name (letter case ignored).
    void registerFunction(const QString &name, Function function);

    // The value of a report variable, asked each time an expression names one.
    std::function<rtl::Variant(const QString &name)> OnGetValue;
    // Called before each object prints.
    std::function<void(PrintEvent &event)> OnBeforePrint;
    // Called after each page with the pages made so far; false cancels (prepare raises EAbort).
    std::function<bool(int pages)> OnProgress;

    // Raises rtl::Exception naming the object and text of a bad expression.
    PreparedReport prepare();

    // The value of one expression (what stands between brackets in a text) as the report sees
    // it before its first page: variables, functions, the datasets' current rows, date and time.
    rtl::Variant evaluateExpression(const QString &expression);

private:
    friend class PrintEvent;
    struct Compiled;
    struct Placed;

    void compile();
    void stampNow();
    void layout();
    void startPage();
    void finishPage();
    void placeBand(const Band &band, double top);
    double bandHeight(const Band &band, std::vector<Placed> &placed);
    void output(const ReportObject &object, const Placed &placed, double top);
    void countLine(const Band &band);
    bool fits(double height) const;

    QString evaluateText(const ReportObject &object);
    rtl::Variant evaluate(const ExpressionNode &node, const ReportObject &object);
    QString nodeText(const ExpressionNode &node, const ReportObject &object);
    db::DataSet &dataSet(const QString &name, const ReportObject &object) const;
    rtl::Variant fieldValue(const QString &dataSet, const QString &field, const ReportObject *object) const;
    QString fieldText(const ExpressionNode &node, const ReportObject &object) const;
    int rowOf(const db::DataSet &dataSet) const;
    QImage picture(const ReportObject &object);

    Design m_design;
    std::map<QString, db::DataSet *> m_dataSets;
    std::map<QString, Function> m_functions;  // upper-cased names
    std::unique_ptr<Compiled> m_compiled;

    // Layout state
    PreparedReport m_report;
    PreparedPage *m_page = nullptr;
    double m_y = 0;
    double m_footerTop = 0;
    int m_totalPages = 0;
    const db::DataSet *m_master = nullptr;
    int m_row = -1;
    int m_line = 0;
    QHash<QString, int> m_counts;     // lines printed per band, upper-cased band name
    QHash<QString, double> m_sums;    // per band and field: "BAND\nDS.FIELD"
    QHash<QByteArray, QImage> m_pictures;
    QString m_date, m_time;
};

} // namespace reports::engine
