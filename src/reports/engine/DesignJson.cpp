// The design's byte form: a JSON object {"format": "pravel-report", "version": 2, ...}. Enums are
// written by name so that a stored design stays readable when the enums grow. Version 2 added the
// server queries; version 1 designs read as designs without them.
#include "Design.h"

#include "rtl/Exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <utility>

namespace reports::engine {

namespace {

// Written into every design, and the highest version that designFromBytes accepts; OldestVersion
// is the lowest.
constexpr int FormatVersion = 2;
constexpr int OldestVersion = 1;
const QLatin1String FormatName("pravel-report");

// Never returns, so functions that end in a complaint, such as Reader::choice, need no return
// value after it.
[[noreturn]] void invalid(const QString &what)
{
    throw rtl::Exception(QStringLiteral("Diseño de reporte inválido: %1.").arg(what));
}

// One table serves both directions: nameOf() writes from it and Reader::choice() reads from it. A
// new enum value needs a row in its table and a larger N; without the row it is written as an
// empty name, which reading refuses. Changing a name here makes stored designs that use the old
// one unreadable.
template<typename E, size_t N>
using Names = std::array<std::pair<E, const char *>, N>;

constexpr Names<ObjectKind, 5> objectKinds{{{ObjectKind::Text, "text"}, {ObjectKind::SystemText, "system-text"},
                                            {ObjectKind::Picture, "picture"}, {ObjectKind::Line, "line"},
                                            {ObjectKind::Box, "box"}}};
constexpr Names<BandKind, 5> bandKinds{{{BandKind::PageHeader, "page-header"},
                                        {BandKind::ColumnHeader, "column-header"},
                                        {BandKind::MasterData, "master-data"}, {BandKind::Summary, "summary"},
                                        {BandKind::PageFooter, "page-footer"}}};
constexpr Names<HAlign, 4> hAligns{{{HAlign::Left, "left"}, {HAlign::Center, "center"}, {HAlign::Right, "right"},
                                    {HAlign::Justify, "justify"}}};
constexpr Names<VAlign, 3> vAligns{{{VAlign::Top, "top"}, {VAlign::Center, "center"}, {VAlign::Bottom, "bottom"}}};
constexpr Names<Stretch, 3> stretches{{{Stretch::None, "none"}, {Stretch::ToText, "text"}, {Stretch::ToBand, "band"}}};
constexpr Names<Shift, 3> shifts{{{Shift::Never, "never"}, {Shift::Always, "always"},
                                  {Shift::WhenOverlapped, "overlapped"}}};
constexpr Names<Orientation, 2> orientations{{{Orientation::Portrait, "portrait"},
                                              {Orientation::Landscape, "landscape"}}};

template<typename E, size_t N>
QString nameOf(const Names<E, N> &names, E value)
{
    for (const auto &[v, name] : names)
        if (v == value) return QLatin1String(name);
    return {};
}

// Reading: every accessor checks the JSON type and names the key in its complaint.
class Reader {
public:
    // The place in "where" is used only for messages. The object is held by value, so a Reader may
    // be built on a temporary, as readObject does for the font.
    explicit Reader(const QJsonObject &object, QString where) : m_object(object), m_where(std::move(where)) {}

    double number(const char *key, double fallback) const
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        // Only an absent key is Undefined and takes the fallback. An explicit JSON null is a type
        // of its own and ends in the complaint below; the other accessors work the same way.
        if (v.isUndefined()) return fallback;
        if (!v.isDouble()) complain(key);
        return v.toDouble();
    }
    bool boolean(const char *key, bool fallback) const
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined()) return fallback;
        if (!v.isBool()) complain(key);
        return v.toBool();
    }
    QString text(const char *key, const QString &fallback = {}) const
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined()) return fallback;
        if (!v.isString()) complain(key);
        return v.toString();
    }
    quint32 color(const char *key, quint32 fallback) const
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined()) return fallback;
        bool ok = false;
        // Colors are hexadecimal text without a prefix: "ff0000" reads as 0x00ff0000. A value that
        // is not a string turns into an empty one here, which fails to parse, as does a number too
        // large for 32 bits.
        const quint32 value = v.toString().toUInt(&ok, 16);
        if (!v.isString() || !ok) complain(key);
        return value;
    }
    template<typename E, size_t N>
    E choice(const char *key, const Names<E, N> &names, E fallback) const
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined()) return fallback;
        // An unknown name is refused, not replaced by the fallback. A value of another type
        // becomes an empty string, which matches no row of the tables.
        for (const auto &[value, name] : names)
            if (v.toString() == QLatin1String(name)) return value;
        complain(key);
    }
    QJsonArray array(const char *key) const
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        // An absent list reads as an empty one, so the loops over it simply do nothing.
        if (v.isUndefined()) return {};
        if (!v.isArray()) complain(key);
        return v.toArray();
    }
    QJsonObject object(const char *key) const
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined()) return {};
        if (!v.isObject()) complain(key);
        return v.toObject();
    }
    [[noreturn]] void complain(const char *key) const
    {
        // For key "size" in "objeto 2 de la banda Pie" the user reads: Diseño de reporte inválido:
        // valor de "size" en objeto 2 de la banda Pie.
        invalid(QStringLiteral("valor de \"%1\" en %2").arg(QLatin1String(key), m_where));
    }

private:
    QJsonObject m_object;
    QString m_where;
};

// Elements of a list have no key for a Reader to check, so their type is tested here before a
// Reader is built on them; "where" then makes up the whole complaint.
QJsonObject elementObject(const QJsonValue &value, const QString &where)
{
    if (!value.isObject()) invalid(where);
    return value.toObject();
}

// The counterpart of Reader::color, without padding: 0 gives "0" and 0xff000000 gives "ff000000".
QString hex(quint32 color) { return QString::number(color, 16); }

QJsonObject fontJson(const FontStyle &f)
{
    return {{"family", f.family}, {"size", f.pixelSize}, {"bold", f.bold}, {"italic", f.italic},
            {"underline", f.underline}};
}

FontStyle readFont(const Reader &r)
{
    // Starts from the struct's defaults, so an empty object, which is also what an absent "font"
    // key yields, gives Arial at 13 pixels with no styles.
    FontStyle f;
    f.family = r.text("family", f.family);
    f.pixelSize = r.number("size", f.pixelSize);
    f.bold = r.boolean("bold", false);
    f.italic = r.boolean("italic", false);
    f.underline = r.boolean("underline", false);
    // Zero and 1000 are both refused. The negated form also catches a NaN, for which each
    // comparison is false.
    if (!(f.pixelSize > 0 && f.pixelSize < 1000)) r.complain("size");
    return f;
}

QJsonObject objectJson(const ReportObject &o)
{
    // The keys must match those in readObject, which would silently take its defaults for a key it
    // does not find. The frame bits go out as a double because QJsonValue has no constructor for
    // unsigned.
    return {{"kind", nameOf(objectKinds, o.kind)}, {"name", o.name}, {"left", o.rect.left}, {"top", o.rect.top},
            {"width", o.rect.width}, {"height", o.rect.height}, {"text", o.text}, {"font", fontJson(o.font)},
            {"halign", nameOf(hAligns, o.hAlign)}, {"valign", nameOf(vAligns, o.vAlign)},
            {"wordWrap", o.wordWrap}, {"frame", double(o.frame)}, {"frameWidth", o.frameWidth},
            {"frameColor", hex(o.frameColor)}, {"textColor", hex(o.textColor)}, {"fill", hex(o.fill)},
            {"stretch", nameOf(stretches, o.stretch)}, {"shift", nameOf(shifts, o.shift)},
            {"dataSet", o.dataSet}, {"dataField", o.dataField}, {"centerPicture", o.centerPicture}};
}

// Sizes beyond a few metres are a damaged design, not a report.
double extent(const Reader &r, const char *key, double fallback)
{
    const double v = r.number(key, fallback);
    // The limit of 100000 units is about 26 metres at 96 units per inch. Negative values pass
    // here, since an object's left and top may be negative; callers refuse them where a size is
    // meant.
    if (!(v >= -100000 && v <= 100000)) r.complain(key);
    return v;
}

ReportObject readObject(const QJsonObject &json, const QString &where)
{
    const Reader r(json, where);
    ReportObject o;
    o.kind = r.choice("kind", objectKinds, o.kind);
    o.name = r.text("name");
    o.rect = {extent(r, "left", 0), extent(r, "top", 0), extent(r, "width", 0), extent(r, "height", 0)};
    if (o.rect.width < 0 || o.rect.height < 0) r.complain("width");
    o.text = r.text("text");
    // The font's Reader gets the same place as the object's, so a bad font value is reported with
    // the object it belongs to.
    o.font = readFont(Reader(r.object("font"), where));
    o.hAlign = r.choice("halign", hAligns, o.hAlign);
    o.vAlign = r.choice("valign", vAligns, o.vAlign);
    o.wordWrap = r.boolean("wordWrap", o.wordWrap);
    const double frame = r.number("frame", 0);
    // The mask must be a whole number from 0 to 15: 5 is left plus right, 16 is out of range, and
    // 2.5 fails because int(2.5) is 2. The range is tested first, so the conversion to int only
    // sees small values.
    if (frame < 0 || frame > double(FrameAll) || frame != int(frame)) r.complain("frame");
    o.frame = unsigned(frame);
    o.frameWidth = extent(r, "frameWidth", o.frameWidth);
    o.frameColor = r.color("frameColor", o.frameColor);
    o.textColor = r.color("textColor", o.textColor);
    o.fill = r.color("fill", o.fill);
    o.stretch = r.choice("stretch", stretches, o.stretch);
    o.shift = r.choice("shift", shifts, o.shift);
    o.dataSet = r.text("dataSet");
    o.dataField = r.text("dataField");
    o.centerPicture = r.boolean("centerPicture", o.centerPicture);
    return o;
}

QJsonObject bandJson(const Band &b)
{
    QJsonArray objects;
    for (const ReportObject &o : b.objects) objects.append(objectJson(o));
    return {{"kind", nameOf(bandKinds, b.kind)}, {"name", b.name}, {"height", b.height}, {"stretch", b.stretch},
            {"dataSet", b.dataSet}, {"objects", objects}};
}

Band readBand(const QJsonObject &json, const QString &where)
{
    const Reader r(json, where);
    Band b;
    b.kind = r.choice("kind", bandKinds, b.kind);
    b.name = r.text("name");
    b.height = extent(r, "height", 0);
    if (b.height < 0) r.complain("height");
    b.stretch = r.boolean("stretch", false);
    b.dataSet = r.text("dataSet");
    const QJsonArray objects = r.array("objects");
    for (int i = 0; i < objects.size(); ++i) {
        // The band's name has to be read before this point, as it goes into the messages about its
        // objects. Positions count from 1, so objects[0] is "objeto 1".
        const QString at = QStringLiteral("objeto %1 de la banda %2").arg(i + 1).arg(b.name);
        b.objects.append(readObject(elementObject(objects[i], at), at));
    }
    return b;
}

PageSetup readPage(const Reader &r)
{
    PageSetup p;
    p.paperWidthMm = r.number("paperWidth", p.paperWidthMm);
    p.paperHeightMm = r.number("paperHeight", p.paperHeightMm);
    p.orientation = r.choice("orientation", orientations, p.orientation);
    p.leftMarginMm = r.number("leftMargin", p.leftMarginMm);
    p.topMarginMm = r.number("topMargin", p.topMarginMm);
    p.rightMarginMm = r.number("rightMargin", p.rightMarginMm);
    p.bottomMarginMm = r.number("bottomMargin", p.bottomMarginMm);
    // Each margin is checked alone here; whether they fit on the paper together is tested last,
    // once the paper size has been checked too.
    for (double side : {p.leftMarginMm, p.topMarginMm, p.rightMarginMm, p.bottomMarginMm})
        if (!(side >= 0 && side < 1000)) r.complain("margin");
    if (!(p.paperWidthMm >= 10 && p.paperWidthMm <= 5000)) r.complain("paperWidth");
    if (!(p.paperHeightMm >= 10 && p.paperHeightMm <= 5000)) r.complain("paperHeight");
    // Margins can pass one by one and still leave nothing to print on: portrait paper 210 wide
    // with 150 on the left and 60 on the right leaves 0 and is refused. The orientation counts,
    // since landscape swaps width and height.
    if (p.printableWidth() <= 0 || p.printableHeight() <= 0) r.complain("margin");
    return p;
}

QJsonObject serverQueryJson(const ServerQuery &q)
{
    QJsonArray params;
    for (const ServerQueryParam &p : q.params)
        params.append(QJsonObject{{"name", p.name}, {"dataType", QLatin1String(db::FieldTypeName(p.dataType))},
                                  {"expression", p.expression}});
    // The SQL is stored as one string per line, the way the query holds it, so no line breaks need
    // splitting on reading.
    return {{"name", q.name}, {"sql", QJsonArray::fromStringList(q.sql)}, {"params", params}};
}

ServerQuery readServerQuery(const QJsonObject &json, const QString &where)
{
    const Reader r(json, where);
    ServerQuery q;
    q.name = r.text("name");
    // An absent name reads as empty and is refused with the blank ones: the query's rows are known
    // as a dataset by this name.
    if (q.name.trimmed().isEmpty()) r.complain("name");
    for (const QJsonValue &line : r.array("sql")) {
        // Tested by hand because toString() would turn a number or null into an empty line without
        // complaint.
        if (!line.isString()) r.complain("sql");
        q.sql.append(line.toString());
    }
    for (const QJsonValue &value : r.array("params")) {
        const Reader p(elementObject(value, where), where);
        ServerQueryParam param;
        param.name = p.text("name");
        // An absent type falls back to the name of the default, ftString, and so goes through the
        // same lookup as a stored one. A result of ftUnknown is refused, so no parameter is read
        // with that type.
        const QString type = p.text("dataType", QLatin1String(db::FieldTypeName(param.dataType)));
        param.dataType = db::FieldTypeFromName(type);
        if (param.dataType == db::ftUnknown) p.complain("dataType");
        param.expression = p.text("expression");
        q.params.append(param);
    }
    return q;
}

} // namespace

// Writes the current version whatever version the design was read from, so a version 1 design that
// is loaded and saved becomes version 2.
QByteArray designToBytes(const Design &design)
{
    const PageSetup &p = design.page;
    const QJsonObject page{{"paperWidth", p.paperWidthMm}, {"paperHeight", p.paperHeightMm},
                           {"orientation", nameOf(orientations, p.orientation)}, {"leftMargin", p.leftMarginMm},
                           {"topMargin", p.topMarginMm}, {"rightMargin", p.rightMarginMm},
                           {"bottomMargin", p.bottomMarginMm}};
    QJsonArray variables;
    for (const Variable &v : design.variables) variables.append(QJsonObject{{"group", v.group}, {"name", v.name}});
    QJsonArray bands;
    for (const Band &b : design.bands) bands.append(bandJson(b));
    QJsonArray queries;
    for (const ServerQuery &q : design.serverQueries) queries.append(serverQueryJson(q));
    const QJsonObject root{{"format", FormatName}, {"version", FormatVersion}, {"page", page},
                           {"dataSets", QJsonArray::fromStringList(design.dataSets)}, {"variables", variables},
                           {"bands", bands}, {"serverQueries", queries}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Checks run from the outside in: JSON syntax, format name, version, then the parts. The design is
// built in a local and returned only when all of it has been read, so an exception leaves the
// caller without a half-read one.
Design designFromBytes(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        invalid(QStringLiteral("no es un documento JSON"));
    const Reader root(document.object(), QStringLiteral("el reporte"));
    // An absent format reads as empty text and is refused here as well.
    if (root.text("format") != FormatName) invalid(QStringLiteral("no es un diseño de reporte"));
    // An absent version becomes 0, below OldestVersion, and is refused. 1.5 lies within the range
    // but differs from int(1.5), which is 1, so it is refused too.
    const double version = root.number("version", 0);
    // The range first: converting a huge number to int is undefined.
    if (!(version >= OldestVersion && version <= FormatVersion) || version != int(version))
        throw rtl::Exception(QStringLiteral("Versión de diseño de reporte desconocida: %1.").arg(version));

    Design design;
    // Without a "page" key the Reader sees an empty object, and the page keeps its defaults: 210
    // by 297 mm in portrait, with margins of 10.
    design.page = readPage(Reader(root.object("page"), QStringLiteral("la página")));
    for (const QJsonValue &name : root.array("dataSets")) {
        if (!name.isString()) root.complain("dataSets");
        design.dataSets.append(name.toString());
    }
    for (const QJsonValue &value : root.array("variables")) {
        // The first text is the whole complaint for an element that is no object, the second the
        // place named when one of its values is wrong.
        const Reader v(elementObject(value, QStringLiteral("variable")), QStringLiteral("una variable"));
        design.variables.append({v.text("group"), v.text("name")});
    }
    const QJsonArray bands = root.array("bands");
    // Counted by index because the position goes into the messages: bands[2] is reported as "banda
    // 3".
    for (int i = 0; i < bands.size(); ++i) {
        const QString at = QStringLiteral("banda %1").arg(i + 1);
        design.bands.append(readBand(elementObject(bands[i], at), at));
    }
    // Read without looking at the version: a design without this key gets an empty list of
    // queries.
    const QJsonArray queries = root.array("serverQueries");
    for (int i = 0; i < queries.size(); ++i) {
        const QString at = QStringLiteral("consulta %1").arg(i + 1);
        design.serverQueries.append(readServerQuery(elementObject(queries[i], at), at));
    }
    return design;
}

} // namespace reports::engine
