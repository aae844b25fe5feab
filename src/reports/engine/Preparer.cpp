/*
 * Turns a Design and its data sets into a PreparedReport. prepare() runs compile(), which parses
 * and checks the texts, and then layout(), which walks the master rows, measures each band with
 * bandHeight and places its objects with output. Both work on shared state: m_page and m_y say
 * where the next band goes, m_row and m_line which record is printed, m_counts and m_sums what has
 * been gathered so far. Evaluation reads that state, so the value of a text depends on the moment
 * its band is measured.
 */
#include "Preparer.h"

#include "Expression.h"
#include "TextStyle.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "rtl/DateTime.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"

#include <QFile>
#include <algorithm>
#include <unordered_map>

namespace reports::engine {

// The expressions of every object, read once per prepare, and the sums they ask for.
struct Preparer::Compiled {
    // Keyed by the object's address inside m_design. Changing the bands or their objects after
    // compile would leave evaluateText without its entry.
    std::unordered_map<const ReportObject *, Expression> texts;
    struct SumKey {
        QString band, dataSet, field;
    };
    std::vector<SumKey> sums;
    bool usesTotalPages = false;
    TextMeasure measure;
};

// An object as its band places it this time: where, how tall, and the text it shows.
struct Preparer::Placed {
    // Relative to the band's top left corner; output adds the page's left margin and the band's
    // top.
    Rect rect;
    QString text;
};

namespace {

// Upper case makes the key ignore case, as the other lookups here do. Storing and reading a sum
// must both go through this function to meet on the same key.
QString sumKey(const QString &band, const QString &dataSet, const QString &field)
{
    return band.toUpper() + QLatin1Char('\n') + dataSet.toUpper() + QLatin1Char('.') + field.toUpper();
}

// The comparisons are strict, so objects that only touch, such as 0 to 50 and 50 to 100, do not
// overlap.
bool overlapsHorizontally(const Rect &a, const Rect &b) { return a.left < b.right() && b.left < a.right(); }

bool isText(const ReportObject &o) { return o.kind == ObjectKind::Text || o.kind == ObjectKind::SystemText; }

} // namespace

void appendObject(PreparedPage &page, const ReportObject &object, const Rect &rect, const QString &text,
                  const QImage &image)
{
    if (object.kind == ObjectKind::Line) {
        // A line becomes a box with a single side, chosen by its longer dimension: 200 x 0 draws
        // its top edge, 0 x 200 its left one.
        const unsigned side = rect.width >= rect.height ? FrameTop : FrameLeft;
        page.boxes.push_back({rect, 0, side, object.frameWidth, object.frameColor});
        return;
    }
    // Applies to every other kind, so a text or a picture can have a fill or a frame behind it.
    if (object.fill || object.frame)
        page.boxes.push_back({rect, object.fill, object.frame, object.frameWidth, object.frameColor});
    if (object.kind == ObjectKind::Picture) {
        if (!image.isNull()) page.pictures.push_back({rect, image, object.centerPicture});
    } else if (isText(object) && !text.isEmpty()) {
        page.texts.push_back({rect, text, object.font, object.hAlign, object.vAlign, object.wordWrap, object.textColor});
    }
}

// Reads the row being printed, as an expression would; the object is passed on only to name it in
// an error.
rtl::Variant PrintEvent::value(const QString &dataSet, const QString &field) const
{
    return m_preparer.fieldValue(dataSet, field, &object);
}

Preparer::Preparer(Design design) : m_design(std::move(design)) {}

Preparer::~Preparer() = default;

// Names are kept in upper case, and a repeated name replaces the earlier entry. The data set stays
// the caller's and must live as long as the preparer uses it.
void Preparer::setDataSet(const QString &name, db::DataSet *dataSet) { m_dataSets[name.toUpper()] = dataSet; }

// compile refuses calls to names not registered yet, so this has to come before prepare.
void Preparer::registerFunction(const QString &name, Function function)
{
    m_functions[name.toUpper()] = std::move(function);
}

PreparedReport Preparer::prepare()
{
    compile();
    // Taken once, ahead of both passes, so DATE and TIME are the same on all pages.
    stampNow();
    // Cleared so that the first pass evaluates TOTALPAGES# as 0 and not as the total of an earlier
    // run.
    m_totalPages = 0;
    if (m_compiled->usesTotalPages) {
        // The first pass only counts the pages the second one prints on each of them.
        layout();
        m_totalPages = int(m_report.pages.size());
    }
    layout();
    // The report is moved out to the caller; layout assigns a fresh one before it uses the member
    // again.
    return std::move(m_report);
}

void Preparer::stampNow()
{
    const rtl::DateTime now = rtl::DateTime::now();
    m_date = rtl::DateToStr(now);
    m_time = rtl::FormatDateTime(rtl::FormatSettings::global().LongTimeFormat, now);
}

// Evaluates one expression without compile, so the checks made there do not apply. The temporary
// object carries the text only for error messages.
rtl::Variant Preparer::evaluateExpression(const QString &expression)
{
    ReportObject object;
    object.text = expression;
    const Expression parsed = Expression::parse(QLatin1Char('[') + expression + QLatin1Char(']'), QString());
    // Text such as A][B closes the added bracket early and gives two parts, and empty brackets
    // already fail in parse.
    if (parsed.parts().size() != 1)
        throw rtl::Exception(expressionError(QString(), expression, QStringLiteral("se esperaba una expresión")));
    stampNow();
    return evaluate(parsed.parts().front(), object);
}

// Checks names up front, so an unknown data set, variable, band or function stops the report
// before any page is laid out. dataSet() is called here just for the exception it raises. Field
// names are looked up later, when a row is read.
void Preparer::compile()
{
    m_compiled = std::make_unique<Compiled>();
    QStringList bandNames;
    // Collected before the expressions are checked, so a text may name a band that comes further
    // down.
    for (const Band &band : m_design.bands) bandNames.append(band.name.toUpper());
    for (const Band &band : m_design.bands) {
        if (band.kind == BandKind::MasterData) dataSet(band.dataSet, ReportObject{.name = band.name});
        for (const ReportObject &object : band.objects) {
            if (!isText(object)) {
                if (object.kind == ObjectKind::Picture && !object.dataSet.isEmpty()) dataSet(object.dataSet, object);
                continue;
            }
            Expression expression = Expression::parse(object.text, object.name);
            // A lambda cannot call itself by name, so it receives itself as self and uses that to
            // reach the arguments of a call at any depth.
            const auto check = [&](const ExpressionNode &node, const auto &self) -> void {
                const auto fail = [&](const QString &reason) {
                    throw rtl::Exception(expressionError(object.name, object.text, reason));
                };
                switch (node.kind) {
                case ExpressionNode::Field: dataSet(node.dataSet, object); break;
                case ExpressionNode::Variable:
                    if (!m_design.hasVariable(node.text)) fail(QStringLiteral("variable desconocida %1").arg(node.text));
                    break;
                case ExpressionNode::Count:
                case ExpressionNode::Sum:
                    if (!bandNames.contains(node.text.toUpper())) fail(QStringLiteral("banda desconocida %1").arg(node.text));
                    if (node.kind == ExpressionNode::Sum) {
                        dataSet(node.dataSet, object);
                        m_compiled->sums.push_back({node.text, node.dataSet, node.field});
                    }
                    break;
                case ExpressionNode::Call:
                    if (!m_functions.count(node.text.toUpper())) fail(QStringLiteral("función desconocida %1").arg(node.text));
                    break;
                case ExpressionNode::TotalPages: m_compiled->usesTotalPages = true; break;
                default: break;
                }
                for (const ExpressionNode &argument : node.arguments) self(argument, self);
            };
            for (const ExpressionNode &part : expression.parts()) check(part, check);
            // Moved into the map only after the check, which still reads its parts.
            m_compiled->texts.emplace(&object, std::move(expression));
        }
    }
}

void Preparer::layout()
{
    // All that a pass gathers starts from scratch, or the second pass would add its lines to those
    // of the first.
    m_report = PreparedReport();
    m_report.page = m_design.page;
    m_counts.clear();
    m_sums.clear();
    m_line = 0;
    // No master row yet: until the loop starts, rowOf falls back to the data set's own current
    // row, which is what the first page's headers read.
    m_row = -1;
    const Band *master = m_design.band(BandKind::MasterData);
    m_master = master ? &dataSet(master->dataSet, ReportObject{.name = master->name}) : nullptr;

    startPage();
    if (master) {
        // An inactive data set counts as having no rows; the report still gets a page with its
        // headers, summary and footer.
        const int rows = m_master->Active() ? m_master->shownRowCount() : 0;
        int linesOnPage = 0;
        std::vector<Placed> placed;
        for (m_row = 0; m_row < rows; ++m_row) {
            ++m_line;
            // Comes before bandHeight, whose texts read the counters, so COUNT of the master band
            // is already 1 on its first row.
            countLine(*master);
            const double height = bandHeight(*master, placed);
            // The first row of a page is placed even when it does not fit, since a new page would
            // offer no more room and would leave one without rows behind.
            if (!fits(height) && linesOnPage > 0) {
                finishPage();
                startPage();
                linesOnPage = 0;
                bandHeight(*master, placed);  // [PAGE#] and the like changed with the page
            }
            for (size_t i = 0; i < placed.size(); ++i) output(master->objects[int(i)], placed[i], m_y);
            m_y += height;
            ++linesOnPage;
        }
        // The loop ends one past the last row. Stepping back lets the summary and the last footer
        // read the last record; without rows this is -1 again.
        m_row = rows - 1;
    }
    if (const Band *summary = m_design.band(BandKind::Summary)) {
        std::vector<Placed> placed;
        // Measured here only to see whether it fits. placeBand evaluates it again, so a change of
        // page shows in its texts.
        if (!fits(bandHeight(*summary, placed))) {
            finishPage();
            startPage();
        }
        placeBand(*summary, m_y);
    }
    finishPage();
}

// The margin of 0.01 absorbs rounding in the sums of doubles, so a band that ends exactly at the
// footer is not sent to the next page.
bool Preparer::fits(double height) const { return m_y + height <= m_footerTop + 0.01; }

void Preparer::startPage()
{
    // Growing the list may move the earlier pages, so the pointer is renewed for each page and
    // holds until the next one. The page is added before its headers are placed because PAGE# is
    // the size of this list.
    m_page = &m_report.pages.emplace_back();
    const PageSetup &page = m_design.page;
    m_y = mm(page.topMarginMm);
    const Band *footer = m_design.band(BandKind::PageFooter);
    // Room for the footer is reserved at its design height, above the bottom margin.
    m_footerTop = mm(page.heightMm() - page.bottomMarginMm) - (footer ? footer->height : 0);
    // The order matters: placeBand moves m_y below the page header, and the column header starts
    // there.
    for (BandKind kind : {BandKind::PageHeader, BandKind::ColumnHeader})
        if (const Band *band = m_design.band(kind)) placeBand(*band, m_y);
}

void Preparer::finishPage()
{
    if (const Band *footer = m_design.band(BandKind::PageFooter)) placeBand(*footer, m_footerTop);
    // The listener gets the number of pages so far and cancels by answering false. With two passes
    // the count starts over.
    if (OnProgress && !OnProgress(int(m_report.pages.size()))) rtl::Abort();
}

// Places a band at top and moves the line below it.
void Preparer::placeBand(const Band &band, double top)
{
    std::vector<Placed> placed;
    const double height = bandHeight(band, placed);
    for (size_t i = 0; i < placed.size(); ++i) output(band.objects[int(i)], placed[i], top);
    m_y = top + height;
}

// Evaluates the band's texts, grows objects to their text, moves the ones below and answers
// the band's height.
double Preparer::bandHeight(const Band &band, std::vector<Placed> &placed)
{
    const QList<ReportObject> &objects = band.objects;
    placed.assign(objects.size(), {});
    for (int i = 0; i < objects.size(); ++i) {
        const ReportObject &object = objects[i];
        Placed &p = placed[i];
        p.rect = object.rect;
        if (!isText(object)) continue;
        p.text = evaluateText(object);
        // The text can make the object taller but never shorter than its design height.
        if (object.stretch == Stretch::ToText)
            p.rect.height = std::max(object.rect.height,
                                     m_compiled->measure.height(p.text, object.font, object.rect.width, object.wordWrap));
    }
    // Holds indexes and leaves the lists as they are, so placed[i] keeps belonging to objects[i].
    // Going from top to bottom means that the objects above have their final place when one is
    // moved.
    std::vector<int> byTop(objects.size());
    for (int i = 0; i < objects.size(); ++i) byTop[i] = i;
    std::stable_sort(byTop.begin(), byTop.end(),
                     [&](int a, int b) { return objects[a].rect.top < objects[b].rect.top; });
    double bottom = 0;
    for (int i : byTop) {
        const ReportObject &object = objects[i];
        if (object.shift != Shift::Never) {
            double delta = 0;
            for (int j : byTop) {
                const ReportObject &above = objects[j];
                // The list is sorted by top, so the first object at the same height or lower ends
                // the search. That also keeps an object from being compared with itself.
                if (above.rect.top >= object.rect.top) break;
                if (!overlapsHorizontally(above.rect, object.rect)) continue;
                // Shift::Always moves the object by as much as the bottom above it moved; the
                // other mode moves it just enough to clear that bottom. If an object at 0 grows
                // from 20 to 50, one designed at 30 goes to 60 in the first case (50 - 20 = 30)
                // and to 50 in the second (50 - 30 = 20). The largest delta wins, and it is never
                // negative.
                delta = std::max(delta, object.shift == Shift::Always ? placed[j].rect.bottom() - above.rect.bottom()
                                                                      : placed[j].rect.bottom() - object.rect.top);
            }
            placed[i].rect.top = object.rect.top + delta;
        }
        bottom = std::max(bottom, placed[i].rect.bottom());
    }
    // A stretching band grows to its lowest object but does not shrink below its design height.
    const double height = band.stretch ? std::max(band.height, bottom) : band.height;
    // Sized last, because the band's height is known only now: the object reaches from its shifted
    // top to the band's bottom.
    for (int i = 0; i < objects.size(); ++i)
        if (objects[i].stretch == Stretch::ToBand) placed[i].rect.height = height - placed[i].rect.top;
    return height;
}

void Preparer::output(const ReportObject &object, const Placed &placed, double top)
{
    Rect rect = placed.rect;
    rect.left += mm(m_design.page.leftMarginMm);
    rect.top += top;
    // Pictures are loaded when the object is placed and not while its band is measured.
    appendObject(*m_page, object, rect, placed.text,
                 object.kind == ObjectKind::Picture ? picture(object) : QImage());
}

void Preparer::countLine(const Band &band)
{
    ++m_counts[band.name.toUpper()];
    for (const Compiled::SumKey &sum : m_compiled->sums) {
        if (sum.band.compare(band.name, Qt::CaseInsensitive) != 0) continue;
        const rtl::Variant value = fieldValue(sum.dataSet, sum.field, nullptr);
        if (!value.isEmptyOrNull()) m_sums[sumKey(sum.band, sum.dataSet, sum.field)] += value.toDouble();
    }
}

QString Preparer::evaluateText(const ReportObject &object)
{
    const Expression &expression = m_compiled->texts.at(&object);
    QString text;
    for (const ExpressionNode &part : expression.parts()) text += nodeText(part, object);
    // Called each time the text is evaluated, so more than once for the same row when it moves to
    // a new page or when there are two passes. The handler may replace the text, and the band is
    // measured with the result.
    if (OnBeforePrint) {
        PrintEvent event(object, text, *this);
        OnBeforePrint(event);
        text = std::move(event.text);
    }
    return text;
}

// A field alone in its brackets uses the text the data set shows for it. The same field as a
// function argument goes through evaluate and arrives as a value.
QString Preparer::nodeText(const ExpressionNode &node, const ReportObject &object)
{
    switch (node.kind) {
    case ExpressionNode::Literal: return node.text;
    case ExpressionNode::Field: return fieldText(node, object);
    default: return rtl::VarToStr(evaluate(node, object));
    }
}

rtl::Variant Preparer::evaluate(const ExpressionNode &node, const ReportObject &object)
{
    switch (node.kind) {
    case ExpressionNode::Literal: return node.text;
    case ExpressionNode::Number: return node.number;
    case ExpressionNode::Field: return fieldValue(node.dataSet, node.field, &object);
    case ExpressionNode::Variable: return OnGetValue ? OnGetValue(node.text) : rtl::Variant();
    // The page being laid out is already in the list, so the size is its number, counted from 1.
    case ExpressionNode::PageNumber: return int(m_report.pages.size());
    case ExpressionNode::TotalPages: return m_totalPages;
    case ExpressionNode::Date: return m_date;
    case ExpressionNode::Time: return m_time;
    case ExpressionNode::Line: return m_line;
    case ExpressionNode::Count: return m_counts.value(node.text.toUpper());
    case ExpressionNode::Sum: return m_sums.value(sumKey(node.text, node.dataSet, node.field));
    case ExpressionNode::Call: {
        rtl::VariantList arguments;
        for (const ExpressionNode &argument : node.arguments) arguments.append(evaluate(argument, object));
        // compile has checked this name for report texts, but evaluateExpression gets here without
        // compile.
        const auto function = m_functions.find(node.text.toUpper());
        if (function == m_functions.end())
            throw rtl::Exception(expressionError(object.name, object.text, QStringLiteral("función desconocida %1").arg(node.text)));
        return function->second(arguments);
    }
    }
    return {};
}

// A name registered with a null pointer counts as unknown. Without a text of its own, as for a
// band, the error quotes the data set's name.
db::DataSet &Preparer::dataSet(const QString &name, const ReportObject &object) const
{
    const auto found = m_dataSets.find(name.toUpper());
    if (found == m_dataSets.end() || !found->second)
        throw rtl::Exception(expressionError(object.name, object.text.isEmpty() ? name : object.text,
                                             QStringLiteral("conjunto de datos desconocido %1").arg(name)));
    return *found->second;
}

// Chooses the row to read: for the master the one being printed, for other data sets their current
// one, or the first if the current row is negative. -1 means there is nothing to read, which
// callers turn into a null value or an empty text.
int Preparer::rowOf(const db::DataSet &dataSet) const
{
    if (&dataSet == m_master && m_row >= 0) return m_row;
    if (!dataSet.Active() || dataSet.shownRowCount() == 0) return -1;
    return std::max(0, dataSet.shownCurrentRow());
}

rtl::Variant Preparer::fieldValue(const QString &name, const QString &fieldName, const ReportObject *object) const
{
    const ReportObject none;
    const db::DataSet &ds = dataSet(name, object ? *object : none);
    const int row = rowOf(ds);
    // Comes before the field is looked up, so a field name is only checked when there is a row to
    // read.
    if (row < 0) return rtl::Variant::null();
    const db::Field *field = ds.FindField(fieldName);
    if (!field)
        throw rtl::Exception(expressionError(object ? object->name : QString(), object ? object->text : fieldName,
                                             QStringLiteral("el campo %1 no existe en %2").arg(fieldName, name)));
    return ds.shownValue(row, *field);
}

QString Preparer::fieldText(const ExpressionNode &node, const ReportObject &object) const
{
    const db::DataSet &ds = dataSet(node.dataSet, object);
    const int row = rowOf(ds);
    if (row < 0) return {};
    const db::Field *field = ds.FindField(node.field);
    if (!field)
        throw rtl::Exception(expressionError(object.name, object.text,
                                             QStringLiteral("el campo %1 no existe en %2").arg(node.field, node.dataSet)));
    return ds.shownText(row, *field, true);
}

// Takes the bytes from a data field or, without a data set, from the file named by the object's
// text. When either yields nothing the result is a null image, which appendObject leaves out.
QImage Preparer::picture(const ReportObject &object)
{
    QByteArray bytes;
    if (!object.dataSet.isEmpty()) {
        const rtl::Variant value = fieldValue(object.dataSet, object.dataField, &object);
        if (value.isEmptyOrNull()) return {};
        bytes = value.toBytes();
    } else if (!object.text.isEmpty()) {
        QFile file(object.text);
        if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    }
    if (bytes.isEmpty()) return {};
    // Keyed by the bytes themselves, so the same logo on all pages is decoded once, wherever it
    // came from. Bytes that are no image are kept as a null QImage and not decoded again.
    auto cached = m_pictures.find(bytes);
    if (cached == m_pictures.end()) cached = m_pictures.insert(bytes, QImage::fromData(bytes));
    return *cached;
}

} // namespace reports::engine
