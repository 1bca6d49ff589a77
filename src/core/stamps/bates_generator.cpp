/*
 * Turns run settings and a page index into a padded page label. Settings are read from a map or
 * overlaid with case values, with numbers brought into range on the way in; number_for_page then
 * computes the page's number and format_single writes it out. The single-page and whole-run
 * functions share these two steps, so both give the same label for the same page.
 */
#include "core/stamps/bates_generator.h"

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 MAX_NUMBER = std::numeric_limits<qint64>::max();

// Parsing goes through text, so numbers and numeric strings both work. A missing value or one such
// as "1.5" yields nothing, and callers then keep what they had.
std::optional<qint64> whole_number(const QVariant& value)
{
    bool ok = false;
    const qint64 n = value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

QVariantMap BatesRunSettings::to_map() const
{
    return {{QStringLiteral("prefix"), prefix},
            {QStringLiteral("start_number"), start_number},
            {QStringLiteral("digits"), digits},
            {QStringLiteral("increment"), increment},
            {QStringLiteral("suffix"), suffix}};
}

BatesRunSettings BatesRunSettings::clamped() const
{
    BatesRunSettings out = *this;
    out.digits = std::clamp(digits, MIN_DIGITS, MAX_DIGITS);
    out.start_number = std::clamp(start_number, MIN_START, MAX_START);
    out.increment = std::clamp(increment, MIN_INCREMENT, MAX_INCREMENT);
    return out;
}

// Absent or unreadable numbers leave the member defaults standing, while a prefix or suffix that
// is present replaces its default even when empty.
BatesRunSettings BatesRunSettings::from_map(const QVariantMap& record)
{
    BatesRunSettings out;
    if (record.contains(QStringLiteral("prefix")))
        out.prefix = record.value(QStringLiteral("prefix")).toString();
    if (record.contains(QStringLiteral("suffix")))
        out.suffix = record.value(QStringLiteral("suffix")).toString();
    if (const auto n = whole_number(record.value(QStringLiteral("start_number"))))
        out.start_number = *n;
    if (const auto n = whole_number(record.value(QStringLiteral("digits"))))
        out.digits = int(std::clamp<qint64>(*n, MIN_DIGITS, MAX_DIGITS));
    if (const auto n = whole_number(record.value(QStringLiteral("increment"))))
        out.increment = *n;
    return out.clamped();
}

// Overlays prefix, start and digits only; increment and suffix stay as they are. An empty or
// unparsable stored value does not override.
BatesRunSettings BatesRunSettings::with_case_defaults(
    const std::function<std::optional<QString>(const QString& key)>& read) const
{
    if (!read)
        return *this;
    BatesRunSettings out = *this;
    try {
        if (const auto prefix_text = read(QStringLiteral("bates_prefix")); prefix_text && !prefix_text->isEmpty())
            out.prefix = *prefix_text;
        if (const auto start = read(QStringLiteral("bates_start")); start && !start->isEmpty())
            if (const auto n = whole_number(*start))
                out.start_number = std::clamp(*n, MIN_START, MAX_START);
        if (const auto digit_text = read(QStringLiteral("bates_digits")); digit_text && !digit_text->isEmpty())
            if (const auto n = whole_number(*digit_text))
                out.digits = int(std::clamp<qint64>(*n, MIN_DIGITS, MAX_DIGITS));
    } catch (...) {
        // A reader that throws midway leaves the settings untouched rather than half replaced.
        return *this;
    }
    return out;
}

namespace BatesGenerator {

QString format_single(const QString& prefix, qint64 number, int digits, const QString& suffix)
{
    const int width = std::clamp(digits, BatesRunSettings::MIN_DIGITS, BatesRunSettings::MAX_DIGITS);
    // Only the bare "%1" is substituted, so a percent sign in the prefix stays literal. Width is a
    // minimum: prefix "A", number 42 and width 6 give "A000042", and a longer number is written in
    // full.
    QString label = prefix + QStringLiteral("%1").arg(std::max<qint64>(0, number), width, 10, QLatin1Char('0'));
    if (!suffix.isEmpty())
        label += QLatin1Char('_') + suffix;
    return label;
}

qint64 number_for_page(qint64 start, qint64 index, qint64 increment)
{
    const qint64 i = std::max<qint64>(0, index);
    const qint64 step = std::max<qint64>(0, increment);
    const qint64 base = std::max<qint64>(0, start);
    // Dividing keeps the test itself from overflowing, and a zero step is ruled out first. Start
    // 100, index 3, step 2 gives 106; a result past the limit stays at the maximum, so such pages
    // share a number.
    if (step != 0 && i > (MAX_NUMBER - base) / step)
        return MAX_NUMBER;
    return base + i * step;
}

QStringList generate(const QString& prefix, qint64 start, int digits, qint64 count, qint64 increment,
                     const QString& suffix)
{
    QStringList labels;
    if (count <= 0)
        return labels;
    // Caps only the memory reserved up front at 1048576 entries; a longer run still gets all its
    // labels as the list grows.
    labels.reserve(qsizetype(std::min<qint64>(count, 1 << 20)));
    for (qint64 i = 0; i < count; ++i)
        labels << format_single(prefix, number_for_page(start, i, increment), digits, suffix);
    return labels;
}

QStringList renumber(const QString& prefix, qint64 start, int digits, qint64 page_count, qint64 increment,
                     const QString& suffix)
{
    return generate(prefix, start, digits, page_count, increment, suffix);
}

QStringList texts_for_pages(const BatesRunSettings& settings, qint64 page_count)
{
    return generate(settings.prefix, settings.start_number, settings.digits, page_count, settings.increment,
                    settings.suffix);
}

// The index counts from 0, and a negative one gets the first page's label.
QString text_for_page(const BatesRunSettings& settings, qint64 page_index)
{
    return format_single(settings.prefix, number_for_page(settings.start_number, page_index, settings.increment),
                         settings.digits, settings.suffix);
}

} // namespace BatesGenerator
