#include "core/services/import/picture_check.h"

#include "core/case/file_format_registry.h"
#include "core/diagnostics/logger.h"
#include "core/pictures/picture_reader.h"
#include "core/runtime/translation.h"

#include <QImageReader>

namespace picture_check {

namespace {

Logger& logger = get_logger("core.services.import.picture_check");

} // namespace

int allocation_limit_mb()
{
    constexpr qint64 bytes = picture_reader::MAX_PIXELS * 8;
    return int((bytes + (1 << 20) - 1) >> 20);
}

void apply_allocation_limit() { QImageReader::setAllocationLimit(allocation_limit_mb()); }

Problem problem_of(const QString& path)
{
    if (!file_format_registry::is_kind(path, {FormatKind::IMAGE}))
        return Problem::NotAPicture;
    switch (picture_reader::read(path).failure) {
    case picture_reader::Failure::None:
        return Problem::None;
    case picture_reader::Failure::NoReader:
        return Problem::NoReader;
    case picture_reader::Failure::TooLarge:
        return Problem::TooLarge;
    case picture_reader::Failure::Missing:
    case picture_reader::Failure::Drawing:
    case picture_reader::Failure::Unreadable:
        break;
    }
    return Problem::Unreadable;
}

QString refusal(const QString& path, Problem problem)
{
    const QString ext = file_format_registry::ext(path);
    switch (problem) {
    case Problem::NoReader:
        return qh::tr("The {ext} picture cannot be shown: no reader for {ext} pictures is installed",
                      {{QStringLiteral("ext"), ext}});
    case Problem::TooLarge:
        return qh::tr("The {ext} picture is too large: over 40 megapixels", {{QStringLiteral("ext"), ext}});
    case Problem::Unreadable:
        return qh::tr("The {ext} picture could not be read", {{QStringLiteral("ext"), ext}});
    case Problem::None:
    case Problem::NotAPicture:
        break;
    }
    return {};
}

QStringList report_missing_readers(const QList<QByteArray>& readers)
{
    const QStringList missing = picture_reader::missing_readers(
        file_format_registry::extensions_for({FormatKind::IMAGE}), readers);
    for (const QString& ext : missing)
        logger.warning(QStringLiteral("no reader for %1 pictures is installed: %1 files will not show, print or "
                                      "scrub (Qt's image format plug-ins are missing)")
                           .arg(ext));
    return missing;
}

} // namespace picture_check
