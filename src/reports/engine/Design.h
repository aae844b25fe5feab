#pragma once
// The design of a band report: page, datasets, variables, bands and the objects on them. Plain
// values only; preparing and drawing live elsewhere. Positions and sizes are report units
// (96 per inch), so that designs can be written with the figures of a template.
#include "db/DbTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace reports::engine {

inline constexpr double UnitsPerMm = 3.77953;
constexpr double mm(double millimetres) { return millimetres * UnitsPerMm; }

enum class Orientation { Portrait, Landscape };

// US Letter, as the paper lies in portrait.
inline constexpr double LetterWidthMm = 215.9;
inline constexpr double LetterHeightMm = 279.4;

struct PageSetup {
    double paperWidthMm = 210;   // as the paper lies in portrait
    double paperHeightMm = 297;
    Orientation orientation = Orientation::Portrait;
    double leftMarginMm = 10, topMarginMm = 10, rightMarginMm = 10, bottomMarginMm = 10;

    double widthMm() const { return orientation == Orientation::Portrait ? paperWidthMm : paperHeightMm; }
    double heightMm() const { return orientation == Orientation::Portrait ? paperHeightMm : paperWidthMm; }
    // Printable width and height in report units.
    double printableWidth() const { return mm(widthMm() - leftMarginMm - rightMarginMm); }
    double printableHeight() const { return mm(heightMm() - topMarginMm - bottomMarginMm); }
};

struct FontStyle {
    QString family = QStringLiteral("Arial");
    double pixelSize = 13;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    friend bool operator==(const FontStyle &, const FontStyle &) = default;
};

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

// Frame lines of an object, combined with |.
enum FrameLine : unsigned { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8,
                            FrameAll = 15 };

struct Rect {
    double left = 0, top = 0, width = 0, height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
    friend bool operator==(const Rect &, const Rect &) = default;
};

enum class ObjectKind { Text, SystemText, Picture, Line, Box };
// How an object's height follows its content: fixed, grown to its text, grown to the band.
enum class Stretch { None, ToText, ToBand };
// Whether an object moves down when an object above it grows.
enum class Shift { Never, Always, WhenOverlapped };

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name{};
    Rect rect{};
    // Text with [expressions] for text objects; the file name for a picture read from a file.
    QString text{};
    FontStyle font{};
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    unsigned frame = FrameNone;
    double frameWidth = 1;
    quint32 frameColor = 0xff000000;
    quint32 textColor = 0xff000000;
    quint32 fill = 0;  // 0: transparent
    Stretch stretch = Stretch::None;
    Shift shift = Shift::Never;
    // A picture from a bytes field: dataset and field name.
    QString dataSet{};
    QString dataField{};
    bool centerPicture = true;
    friend bool operator==(const ReportObject &, const ReportObject &) = default;
};

enum class BandKind { PageHeader, ColumnHeader, MasterData, Summary, PageFooter };

struct Band {
    BandKind kind = BandKind::MasterData;
    QString name{};
    double height = 0;
    // The band grows to its tallest grown object.
    bool stretch = false;
    // The dataset a master data band prints one line for per row.
    QString dataSet{};
    QList<ReportObject> objects{};
    friend bool operator==(const Band &, const Band &) = default;
};

// A band of those objects, bound to `dataSet` when it prints a line per row.
inline Band makeBand(BandKind kind, const QString &name, double height, QList<ReportObject> objects,
                     const QString &dataSet = {})
{
    Band b;
    b.kind = kind;
    b.name = name;
    b.height = height;
    b.dataSet = dataSet;
    b.objects = std::move(objects);
    return b;
}

struct Variable {
    QString group{};
    QString name{};
    friend bool operator==(const Variable &, const Variable &) = default;
};

// A parameter of a server query: filled, when the report runs, from its expression.
struct ServerQueryParam {
    QString name{};
    db::FieldType dataType = db::ftString;
    QString expression{};
    friend bool operator==(const ServerQueryParam &, const ServerQueryParam &) = default;
};

// A query the report itself runs on the application server; its rows are the dataset `name`.
struct ServerQuery {
    QString name{};
    QStringList sql{};
    QList<ServerQueryParam> params{};
    friend bool operator==(const ServerQuery &, const ServerQuery &) = default;
};

struct Design {
    PageSetup page;
    QStringList dataSets;
    QList<Variable> variables;
    QList<Band> bands;
    QList<ServerQuery> serverQueries;

    const Band *band(BandKind kind) const;
    Band *band(BandKind kind);
    bool hasVariable(const QString &name) const;
};

inline bool operator==(const PageSetup &a, const PageSetup &b)
{
    return a.paperWidthMm == b.paperWidthMm && a.paperHeightMm == b.paperHeightMm && a.orientation == b.orientation
        && a.leftMarginMm == b.leftMarginMm && a.topMarginMm == b.topMarginMm && a.rightMarginMm == b.rightMarginMm
        && a.bottomMarginMm == b.bottomMarginMm;
}
inline bool operator==(const Design &a, const Design &b)
{
    return a.page == b.page && a.dataSets == b.dataSets && a.variables == b.variables && a.bands == b.bands
        && a.serverQueries == b.serverQueries;
}

// Whether the design brings queries of its own to run on the server.
inline bool hasServerQueries(const Design &design) { return !design.serverQueries.isEmpty(); }

// The design as bytes (JSON with a format version), and back. Reading raises rtl::Exception
// with a clear message for anything that is not a design of a known version.
QByteArray designToBytes(const Design &design);
Design designFromBytes(const QByteArray &bytes);

} // namespace reports::engine
