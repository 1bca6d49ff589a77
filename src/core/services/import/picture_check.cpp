/*
 * Decides whether a file can be shown as a picture and words the reason when it cannot. A path
 * goes through examine, which turns the reader's result into a Finding, and refusal then makes the
 * user's sentence from that Finding and the same path. The page check is separate and concerns
 * files that hold several pages. The allocation limit and the reader report act on the whole
 * program rather than on one picture.
 */
#include "core/services/import/picture_check.h"

#include "core/case/file_format_registry.h"
#include "core/diagnostics/logger.h"
#include "core/pictures/picture_reader.h"
#include "core/runtime/translation.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace picture_check {

namespace {

Logger& logger = get_logger("core.services.import.picture_check");

} // namespace

int allocation_limit_mb()
{
    // Eight bytes a pixel leaves room for four 16-bit channels, so a picture at the pixel cap
    // still fits when decoded deep.
    constexpr qint64 bytes = picture_reader::MAX_PIXELS * 8;
    // Rounds up to whole MiB, since rounding down would refuse pictures right at the cap:
    // 8,000,000 bytes is about 7.6 MiB and gives 8.
    return int((bytes + (1 << 20) - 1) >> 20);
}

// Qt keeps this limit for the whole process, so it affects every QImageReader, not just those used
// here.
void apply_allocation_limit() { QImageReader::setAllocationLimit(allocation_limit_mb()); }

Finding examine(const QString& path)
{
    // Other kinds of file leave here, before the picture reader is run on them.
    if (!file_format_registry::is_kind(path, {FormatKind::IMAGE}))
        return {Problem::NotAPicture, {}};
    const picture_reader::Picture picture = picture_reader::read(path);
    switch (picture.failure) {
    case picture_reader::Failure::None:
        return {};
    case picture_reader::Failure::NoReader:
        return {Problem::NoReader, {}};
    case picture_reader::Failure::TooLarge: {
        const QSize& s = picture.size;
        // The side is tested first, so a picture over both limits is reported as SideTooLong. A
        // side of exactly MAX_SIDE is not too long.
        const bool long_side = s.width() > picture_reader::MAX_SIDE || s.height() > picture_reader::MAX_SIDE;
        return {long_side ? Problem::SideTooLong : Problem::TooManyPixels, s};
    }
    case picture_reader::Failure::Missing:
    case picture_reader::Failure::Drawing:
    case picture_reader::Failure::Unreadable:
        break;
    }
    // A missing file, a failed drawing and unreadable data all end in the same general finding,
    // without a size.
    return {Problem::Unreadable, {}};
}

QString refusal(const QString& path, const Finding& finding)
{
    const QString ext = file_format_registry::ext(path);
    const QSize& size = finding.size;
    switch (finding.problem) {
    case Problem::NoReader:
        return qh::tr("The {ext} picture cannot be shown: no reader for {ext} pictures is installed",
                      {{QStringLiteral("ext"), ext}});
    case Problem::SideTooLong:
        return qh::tr("The {ext} picture is too large: {w} \u00d7 {h} pixels, a side over {limit} pixels",
                      {{QStringLiteral("ext"), ext},
                       {QStringLiteral("w"), QString::number(size.width())},
                       {QStringLiteral("h"), QString::number(size.height())},
                       {QStringLiteral("limit"), QString::number(picture_reader::MAX_SIDE)}});
    case Problem::TooManyPixels: {
        // One decimal, rounded up so a picture just over the cap is not said to
        // be at it; none when whole: 45 megapixels, 40.1 megapixels.
        const double mp = std::ceil(double(size.width()) * size.height() / 1e5) / 10.0;
        // 8000 × 5001 is 40,008,000 pixels, which becomes 400.08, then 401, then 40.1.
        return qh::tr("The {ext} picture is too large: {mp} megapixels, over {limit} megapixels",
                      {{QStringLiteral("ext"), ext},
                       {QStringLiteral("mp"), QString::number(mp, 'g', 12)},
                       {QStringLiteral("limit"), QString::number(picture_reader::MAX_PIXELS / 1000000)}});
    }
    case Problem::Unreadable:
        return qh::tr("The {ext} picture could not be read", {{QStringLiteral("ext"), ext}});
    case Problem::None:
    case Problem::NotAPicture:
        break;
    }
    // Empty means there is nothing to word here: the picture is fine, or the file is no picture at
    // all.
    return {};
}

int page_count(const QString& path)
{
    QImageReader reader(path);
    // Only TIFF keeps pages; a GIF's or WebP's frames are one animated picture.
    if (reader.format() != "tiff")
        return 1;
    // Qt gives 0 when it cannot count the images, so the result is kept at 1 or more.
    return std::max(1, reader.imageCount());
}

std::optional<QString> first_page_notice(const QString& path, const QString& name)
{
    const int pages = page_count(path);
    if (pages <= 1)
        return std::nullopt;
    return qh::tr("{name} holds {n} pages: only the first is shown",
                  {{QStringLiteral("name"), name}, {QStringLiteral("n"), QString::number(pages)}});
}

QStringList report_missing_readers(const QList<QByteArray>& readers)
{
    // Checks the extensions the format registry lists as images, so a format added there is
    // covered too.
    const QStringList missing = picture_reader::missing_readers(
        file_format_registry::extensions_for({FormatKind::IMAGE}), readers);
    for (const QString& ext : missing)
        logger.warning(QStringLiteral("no reader for %1 pictures is installed: %1 files will not show, print or "
                                      "scrub (Qt's image format plug-ins are missing)")
                           .arg(ext));
    return missing;
}

} // namespace picture_check
