/*
 * Unpacks the sync document from a load file's ZIP archive and turns its XML into video segments
 * and sync points. The archive step locates the entry, reads it under a size cap and passes the
 * bytes to the XML step, which can also be called alone. That step first streams through the whole
 * document collecting elements, then converts their attributes and sorts the results. Failures are
 * thrown as LoadFileError with a code and a message, so no half-filled result leaves either step.
 */
#include "core/engines/transcript/load_file_reader.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <algorithm>
#include <cmath>

namespace qh::transcript {

namespace {

// Times beyond this are no deposition; they would also lose precision.
constexpr double MAX_ABS_MS = 9007199254740992.0; // 2^53

// A copy of one start tag, kept so that its attributes can be checked after the stream has been
// read to its end.
struct Element
{
    QString tag;
    QXmlStreamAttributes attributes;
};

[[noreturn]] void invalid(const QString& sbf_path, const QString& why)
{
    throw LoadFileError(QStringLiteral("load_file_invalid"),
                        QStringLiteral("invalid load file %1: %2").arg(sbf_path, why));
}

// Checks presence only. An empty value passes here and is refused later if a number is expected.
QString required(const Element& el, const char* attr, const QString& sbf_path)
{
    const QLatin1String name(attr);
    if (!el.attributes.hasAttribute(name))
        throw LoadFileError(
            QStringLiteral("load_file_missing_attribute"),
            QStringLiteral("malformed .svi in %1: <%2> missing required attribute '%3'").arg(sbf_path, el.tag, name));
    return el.attributes.value(name).toString();
}

int to_int(const QString& text)
{
    // The pattern decides what counts as an integer, and toInt then only has to judge the range.
    // "+7" gives 7, "1.5" fails the pattern, and "2147483648" passes it but is reported as out of
    // range.
    static const QRegularExpression* integer = [] {
        auto* re = new QRegularExpression(QStringLiteral("^[+-]?[0-9]+$"));
        re->optimize(); // compiled before any link thread matches
        return re;
    }();
    const QString t = text.trimmed();
    if (!integer->match(t).hasMatch())
        throw LoadFileError(QStringLiteral("load_file_bad_number"),
                            QStringLiteral("invalid literal for int() with base 10: '%1'").arg(text));
    bool ok = false;
    const int value = t.toInt(&ok);
    if (!ok)
        throw LoadFileError(QStringLiteral("load_file_bad_number"),
                            QStringLiteral("integer out of range: '%1'").arg(text));
    return value;
}

} // namespace

// Does not judge NaN, infinity or sign; the conversion to milliseconds refuses the first two, and
// the caller decides about negatives.
static double parse_seconds(const QString& text)
{
    bool ok = false;
    const QString t = text.trimmed();
    const double seconds = t.toDouble(&ok);
    if (!ok || t.isEmpty())
        throw LoadFileError(QStringLiteral("load_file_bad_number"),
                            QStringLiteral("could not convert string to float: '%1'").arg(text));
    return seconds;
}

static qint64 seconds_to_ms(double seconds, const QString& text)
{
    // NaN needs its own test because every ordering comparison with it is false, so the range
    // check below would let it through.
    if (std::isnan(seconds))
        throw LoadFileError(QStringLiteral("load_file_bad_number"),
                            QStringLiteral("cannot convert float NaN to integer"));
    // 0.0625 seconds is 62.5 ms and becomes 62. The range is checked before the cast, since
    // casting a double that does not fit qint64 is undefined.
    const double ms = std::nearbyint(seconds * 1000.0);
    if (std::isinf(seconds) || std::fabs(ms) > MAX_ABS_MS)
        throw LoadFileError(QStringLiteral("load_file_bad_number"),
                            QStringLiteral("time out of range: '%1'").arg(text));
    return static_cast<qint64>(ms);
}

qint64 seconds_to_ms(const QString& text) { return seconds_to_ms(parse_seconds(text), text); }

LoadFile parse_sync_document(const QByteArray& svi_bytes, const QString& sbf_path)
{
    // Parse the whole document before reading any element, so that a
    // malformed tail is reported as such and not as a missing attribute.
    QList<Element> videos;
    QList<Element> lines;
    QXmlStreamReader xml(svi_bytes);
    // Number of open elements, so the root's children are at depth 2. A video counts only there,
    // while a line is taken at any depth.
    int depth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD: {
            // Qt lists only unparsed external entities here, so the text search that follows is
            // needed for the other declarations.
            const auto entities = xml.entityDeclarations();
            if (!entities.isEmpty())
                throw LoadFileError(QStringLiteral("load_file_entity"),
                                    QStringLiteral("entity declaration '%1' is not allowed in a load file")
                                        .arg(entities.first().name().toString()));
            if (xml.text().contains(QLatin1String("<!ENTITY")))
                throw LoadFileError(QStringLiteral("load_file_entity"),
                                    QStringLiteral("entity declarations are not allowed in a load file"));
            // A DOCTYPE that points to an outside DTD is refused even if it declares nothing
            // itself. One with neither identifier nor entity declarations is let through.
            if (!xml.dtdSystemId().isEmpty() || !xml.dtdPublicId().isEmpty())
                throw LoadFileError(QStringLiteral("load_file_entity"),
                                    QStringLiteral("external reference '%1' is not allowed in a load file")
                                        .arg(xml.dtdSystemId().isEmpty() ? xml.dtdPublicId().toString()
                                                                         : xml.dtdSystemId().toString()));
            break;
        }
        case QXmlStreamReader::EntityReference:
            // The reader resolves built-in references such as amp and lt into plain text, so they
            // do not arrive as this token.
            throw LoadFileError(
                QStringLiteral("load_file_entity"),
                QStringLiteral("entity reference '%1' is not allowed in a load file").arg(xml.name().toString()));
        case QXmlStreamReader::StartElement: {
            ++depth;
            const QString tag = xml.name().toString();
            if (depth == 2 && tag == QLatin1String("video"))
                videos.append(Element{tag, xml.attributes()});
            if (tag == QLatin1String("line"))
                lines.append(Element{tag, xml.attributes()});
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // The loop also ends on a parse error, so this test separates a finished document from a
    // broken or truncated one.
    if (xml.hasError())
        invalid(sbf_path,
                QStringLiteral("%1: line %2, column %3")
                    .arg(xml.errorString())
                    .arg(xml.lineNumber())
                    .arg(xml.columnNumber()));

    LoadFile out;
    for (const Element& el : videos) {
        VideoSegment seg;
        seg.ordinal = to_int(required(el, "id", sbf_path));
        seg.start_ms = seconds_to_ms(required(el, "startoffset", sbf_path));
        const qint64 end_ms = seconds_to_ms(required(el, "endoffset", sbf_path));
        seg.filename = required(el, "file", sbf_path);
        // Taken from the two rounded offsets, so start plus duration gives the rounded end
        // exactly: 10 and 70.5 seconds give a start of 10000 and a duration of 60500.
        seg.duration_ms = end_ms - seg.start_ms;
        out.segments.append(seg);
    }
    std::stable_sort(out.segments.begin(), out.segments.end(),
                     [](const VideoSegment& a, const VideoSegment& b) { return a.ordinal < b.ordinal; });

    for (const Element& el : lines) {
        const QString offset = required(el, "offset", sbf_path);
        const double seconds = parse_seconds(offset);
        // A negative offset drops the line before its page and line attributes are read, so those
        // may be missing or malformed there. NaN is not below zero and goes on to be refused.
        if (seconds < 0)
            continue;
        const qint64 ms = seconds_to_ms(seconds, offset);
        SyncPoint point;
        point.page = to_int(required(el, "page", sbf_path));
        point.line = to_int(required(el, "line", sbf_path));
        point.global_ms = ms;
        out.sync_points.append(point);
    }
    std::stable_sort(out.sync_points.begin(), out.sync_points.end(),
                     [](const SyncPoint& a, const SyncPoint& b) { return a.global_ms < b.global_ms; });
    return out;
}

LoadFile read_load_file(const QByteArray& sbf_bytes, const QString& sbf_path)
{
    QBuffer buffer;
    buffer.setData(sbf_bytes);
    // Declared after the buffer it reads from, so it is destroyed first; the entry further down
    // depends on the archive in the same way.
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        invalid(sbf_path, QStringLiteral("not a ZIP archive (error %1)").arg(zip.getZipError()));

    bool found = false;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        if (zip.getCurrentFileName().endsWith(QLatin1String(".svi"), Qt::CaseInsensitive)) {
            found = true;
            // Leaving the loop here keeps the matched entry current, which the size query and the
            // entry reader below rely on.
            break;
        }
    }
    if (!found) {
        // Moving to the next file returns false both at the end of the directory and on damage;
        // only the error code tells a missing entry from a broken archive.
        if (zip.getZipError() != UNZ_OK)
            invalid(sbf_path, QStringLiteral("damaged archive directory (error %1)").arg(zip.getZipError()));
        throw LoadFileError(QStringLiteral("load_file_no_svi"), QStringLiteral("no .svi entry in %1").arg(sbf_path));
    }

    const QString too_large = QStringLiteral(".svi entry in %1 exceeds %2 bytes (possible decompression bomb)")
                                  .arg(sbf_path)
                                  .arg(MAX_SVI_BYTES);
    QuaZipFileInfo64 info;
    // A failed size query is not an error here, because the capped read still enforces the limit.
    if (zip.getCurrentFileInfo(&info) && info.uncompressedSize > quint64(MAX_SVI_BYTES))
        throw LoadFileError(QStringLiteral("load_file_too_large"), too_large);

    // The directory's sizes are claims; the read itself is capped too.
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        invalid(sbf_path, QStringLiteral("cannot open the .svi entry (error %1)").arg(entry.getZipError()));
    QByteArray svi;
    constexpr qint64 CHUNK = 1 << 20;
    while (svi.size() <= MAX_SVI_BYTES) {
        // Asks for at most one byte beyond the limit, enough to prove the entry too large. With
        // exactly 67108864 bytes read, one more is requested, and an empty answer means the entry
        // just fits.
        const qint64 want = std::min<qint64>(CHUNK, MAX_SVI_BYTES + 1 - svi.size());
        const QByteArray chunk = entry.read(want);
        // An empty chunk can mean the end or a failure, so the error code is consulted before the
        // data is accepted.
        if (chunk.isEmpty()) {
            if (entry.getZipError() != UNZ_OK)
                invalid(sbf_path, QStringLiteral("damaged .svi entry (error %1)").arg(entry.getZipError()));
            break;
        }
        svi.append(chunk);
    }
    if (svi.size() > MAX_SVI_BYTES)
        throw LoadFileError(QStringLiteral("load_file_too_large"), too_large);
    // Closing a fully read entry makes the ZIP library compare its checksum, so the error is
    // checked once more before parsing.
    entry.close();
    if (entry.getZipError() != UNZ_OK)
        invalid(sbf_path, QStringLiteral("damaged .svi entry (error %1)").arg(entry.getZipError()));
    return parse_sync_document(svi, sbf_path);
}

} // namespace qh::transcript
