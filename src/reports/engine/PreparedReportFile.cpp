// The prepared report's file: a magic text, a format version and the pages as a QDataStream.
#include "PreparedReport.h"

#include "rtl/Exception.h"

#include <QDataStream>
#include <QFile>
#include <algorithm>

namespace reports::engine {

namespace {

// Streamed as a QByteArray, so its length comes before the text. fromBytes compares it before it
// reads anything else.
const QByteArray Magic("PRAVEL-PREPARED-REPORT");
// fromBytes accepts just this number. A change in the order or type of the streamed fields needs a
// new one, or existing files would be read into the wrong fields.
constexpr qint32 FileVersion = 1;
// Far more than any report has; a count beyond it is a damaged file.
constexpr quint32 MaxItems = 10'000'000;

[[noreturn]] void damaged()
{
    throw rtl::Exception(QStringLiteral("El archivo no es un reporte preparado válido."));
}

// The stream carries no field names, so each << and its >> must list the same fields, in the same
// order and with the same types. This holds for all the pairs below.
QDataStream &operator<<(QDataStream &s, const Rect &r) { return s << r.left << r.top << r.width << r.height; }
QDataStream &operator>>(QDataStream &s, Rect &r) { return s >> r.left >> r.top >> r.width >> r.height; }

QDataStream &operator<<(QDataStream &s, const FontStyle &f)
{
    return s << f.family << f.pixelSize << f.bold << f.italic << f.underline;
}
QDataStream &operator>>(QDataStream &s, FontStyle &f)
{
    return s >> f.family >> f.pixelSize >> f.bold >> f.italic >> f.underline;
}

QDataStream &operator<<(QDataStream &s, const TextRun &t)
{
    return s << t.rect << t.text << t.font << qint32(t.hAlign) << qint32(t.vAlign) << t.wordWrap << t.color;
}
QDataStream &operator>>(QDataStream &s, TextRun &t)
{
    // Enums travel as qint32 and are checked before the cast, since a damaged file may hold a
    // number that is no alignment. Running out of data is not tested here; readList looks at the
    // status after each item.
    qint32 h = 0, v = 0;
    s >> t.rect >> t.text >> t.font >> h >> v >> t.wordWrap >> t.color;
    // A value added to either enum after Justify or Bottom would be refused until these limits
    // move.
    if (h < 0 || h > qint32(HAlign::Justify) || v < 0 || v > qint32(VAlign::Bottom)) damaged();
    t.hAlign = HAlign(h);
    t.vAlign = VAlign(v);
    return s;
}

// The image is stored whole with each Picture, so a logo placed on 50 pages is written 50 times.
QDataStream &operator<<(QDataStream &s, const Picture &p) { return s << p.rect << p.image << p.center; }
QDataStream &operator>>(QDataStream &s, Picture &p) { return s >> p.rect >> p.image >> p.center; }

QDataStream &operator<<(QDataStream &s, const Box &b)
{
    return s << b.rect << b.fill << b.frame << b.frameWidth << b.frameColor;
}
QDataStream &operator>>(QDataStream &s, Box &b)
{
    return s >> b.rect >> b.fill >> b.frame >> b.frameWidth >> b.frameColor;
}

// Writes the count first, as the quint32 that readCount expects, and then the items through their
// own operators.
template<typename T>
void writeList(QDataStream &s, const std::vector<T> &items)
{
    s << quint32(items.size());
    for (const T &item : items) s << item;
}

// A count the bytes left cannot hold, each counted thing taking at least `size` bytes, is damage:
// trusted, it would run the reading loop on nothing.
void readCount(QDataStream &s, quint32 &count, qint64 size)
{
    // The bytes are measured after the count itself has been read. With 120 bytes left and a size
    // of 12, a count of 10 passes and 11 is damage.
    s >> count;
    if (s.status() != QDataStream::Ok || count > MaxItems || count > s.device()->bytesAvailable() / size) damaged();
}

template<typename T>
void readList(QDataStream &s, std::vector<T> &items)
{
    quint32 count = 0;
    readCount(s, count, 1);
    // Grown as items arrive: a damaged count must not allocate before the data proves it.
    items.reserve(std::min<quint32>(count, 4096));
    for (quint32 i = 0; i < count; ++i) {
        T item;
        s >> item;
        // Checked for each item, because a stream past its end keeps handing out empty values and
        // the loop would fill the list with them.
        if (s.status() != QDataStream::Ok) damaged();
        items.push_back(std::move(item));
    }
}

} // namespace

QByteArray PreparedReport::toBytes() const
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    // Fixed here and in fromBytes to the same version, so the encoding of Qt's types does not
    // change with the Qt library in use.
    s.setVersion(QDataStream::Qt_6_4);
    s << Magic << FileVersion << page.paperWidthMm << page.paperHeightMm << qint32(page.orientation)
      << page.leftMarginMm << page.topMarginMm << page.rightMarginMm << page.bottomMarginMm << quint32(pages.size());
    // Each page is its three lists in this order, which fromBytes repeats.
    for (const PreparedPage &p : pages) {
        writeList(s, p.boxes);
        writeList(s, p.pictures);
        writeList(s, p.texts);
    }
    return bytes;
}

PreparedReport PreparedReport::fromBytes(const QByteArray &bytes)
{
    QDataStream s(bytes);
    s.setVersion(QDataStream::Qt_6_4);
    QByteArray magic;
    qint32 version = 0, orientation = 0;
    quint32 pageCount = 0;
    PreparedReport report;
    PageSetup &page = report.page;
    // The magic text and then the version are checked before the rest is read, because the layout
    // of what follows holds only for this format and version.
    s >> magic;
    if (magic != Magic) damaged();
    s >> version;
    if (version != FileVersion) damaged();
    s >> page.paperWidthMm >> page.paperHeightMm >> orientation >> page.leftMarginMm >> page.topMarginMm
        >> page.rightMarginMm >> page.bottomMarginMm;
    // The status is tested once for the whole group: a failed read leaves it set, so nothing is
    // lost by waiting until here.
    if (s.status() != QDataStream::Ok || orientation < 0 || orientation > 1) damaged();
    readCount(s, pageCount, 3 * sizeof(quint32)); // a page is at least its three counts
    page.orientation = Orientation(orientation);
    for (quint32 i = 0; i < pageCount; ++i) {
        PreparedPage p;
        readList(s, p.boxes);
        readList(s, p.pictures);
        readList(s, p.texts);
        report.pages.append(std::move(p));
    }
    return report;
}

void PreparedReport::save(const QString &fileName) const
{
    QFile file(fileName);
    // Opening with WriteOnly empties an existing file before the new bytes go in.
    if (!file.open(QIODevice::WriteOnly) || file.write(toBytes()) < 0)
        throw rtl::EInOutError(QStringLiteral("No se pudo escribir el archivo %1.").arg(fileName));
}

PreparedReport PreparedReport::open(const QString &fileName)
{
    // A file that cannot be opened raises rtl::EInOutError; one that opens but has the wrong
    // content fails in fromBytes.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::EInOutError(QStringLiteral("No se pudo abrir el archivo %1.").arg(fileName));
    return fromBytes(file.readAll());
}

} // namespace reports::engine
