#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

// The record a Bates label is made from. The limits are the settings row's;
// values from outside (stored defaults, a bar's record) are clamped into them.
struct BatesRunSettings
{
    static constexpr int MIN_DIGITS = 1;
    static constexpr int MAX_DIGITS = 20;
    static constexpr qint64 MIN_START = 0;
    static constexpr qint64 MAX_START = 999999999;
    static constexpr qint64 MIN_INCREMENT = 1;
    static constexpr qint64 MAX_INCREMENT = 1000;

    QString prefix = QStringLiteral("Bates");
    qint64 start_number = 1;
    int digits = 6;
    qint64 increment = 1;
    QString suffix;

    // Keys `prefix`, `start_number`, `digits`, `increment`, `suffix`.
    QVariantMap to_map() const;
    // Absent keys keep the defaults above; numbers are clamped into range and
    // a value that is not a whole number is ignored.
    static BatesRunSettings from_map(const QVariantMap& record);
    // The record with every number inside its range.
    BatesRunSettings clamped() const;

    // The case's stored Bates defaults (`bates_prefix`, `bates_start`,
    // `bates_digits`) over these settings: an absent or empty value is
    // skipped, numbers are trimmed whole numbers clamped into range, anything
    // else is skipped. `read` answers none for an absent key; it may throw,
    // which leaves the settings as they were.
    BatesRunSettings with_case_defaults(const std::function<std::optional<QString>(const QString& key)>& read) const;

    friend bool operator==(const BatesRunSettings&, const BatesRunSettings&) = default;
};

// The one rule that makes Bates labels. Numbers are 64-bit and saturate
// instead of wrapping, so a run at its limits never prints a negative number.
namespace BatesGenerator {

// The prefix, the number left-padded with zeros to `digits` (a longer
// number in full) and, when the suffix is not empty, "_" and the suffix.
QString format_single(const QString& prefix, qint64 number, int digits, const QString& suffix = {});
// start + index x increment, saturating; a negative index counts as 0.
qint64 number_for_page(qint64 start, qint64 index, qint64 increment);
// `count` labels, element i numbered start + i x increment.
QStringList generate(const QString& prefix, qint64 start, int digits, qint64 count, qint64 increment = 1,
                     const QString& suffix = {});
// The whole run again from the start, by position.
QStringList renumber(const QString& prefix, qint64 start, int digits, qint64 page_count, qint64 increment = 1,
                     const QString& suffix = {});

// The labels of a run over `page_count` pages, and of one page of it.
QStringList texts_for_pages(const BatesRunSettings& settings, qint64 page_count);
QString text_for_page(const BatesRunSettings& settings, qint64 page_index);

} // namespace BatesGenerator
