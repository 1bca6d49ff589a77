/*
 * Checks Bates label numbering without a canvas or a database: tables of settings go through
 * BatesGenerator and BatesRunSettings, and the resulting labels or clamped values are compared. A
 * label is the prefix, the zero-padded number and, when there is a suffix, an underscore and the
 * suffix. The settings tests then cover the ways a run is filled in, from a record map and from
 * texts stored with a case, where unusable values fall back to what the settings already held.
 */
#include "core/stamps/bates_generator.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace {

struct LabelCase
{
    const char* prefix;
    qint64 start;
    int digits;
    qint64 increment;
    const char* suffix;
    qint64 page;
    const char* label;
};

} // namespace

TEST(BatesGenerator, LabelsOfARun)
{
    // The number is start + page x increment, padded to the digits and never cut: in the P- row
    // 100 + 3 x 5 = 115, which four digits make 0115.
    const LabelCase cases[] = {
        {"Bates", 1, 6, 1, "", 0, "Bates000001"},
        {"Bates", 1, 6, 1, "", 9, "Bates000010"},
        {"Bates", 1, 6, 1, "CONF", 0, "Bates000001_CONF"},
        {"P-", 100, 4, 5, "A", 3, "P-0115_A"},
        {"Bates", 500, 2, 1, "", 0, "Bates500"}, // longer than the digits: in full
        {"Bates", 1, 2, 2, "", 4, "Bates09"},
        {"ABC", 100, 5, 1, "", 2, "ABC00102"},
        {"X", 7, 3, 1, "", -1, "X007"}, // no page counts as the first
        {"", 0, 1, 1, "", 0, "0"},
        {"N", 5, 0, 1, "", 0, "N5"}, // digits below the range: one
        {"N", 5, 25, 1, "", 0, "N00000000000000000005"}, // above: twenty
    };
    for (const LabelCase& c : cases) {
        BatesRunSettings s;
        s.prefix = QString::fromLatin1(c.prefix);
        s.start_number = c.start;
        s.digits = c.digits;
        s.increment = c.increment;
        s.suffix = QString::fromLatin1(c.suffix);
        EXPECT_EQ(BatesGenerator::text_for_page(s, c.page), QString::fromLatin1(c.label)) << c.label;
        // Asking for page + 1 labels makes the last one belong to this page. The row with page -1
        // is left out, since it would ask for no labels and last() needs a list that is not empty.
        if (c.page >= 0) {
            EXPECT_EQ(BatesGenerator::texts_for_pages(s, c.page + 1).last(), QString::fromLatin1(c.label))
                << "a single page carries the run's label: " << c.label;
        }
    }
    EXPECT_TRUE(BatesGenerator::generate(QStringLiteral("B"), 1, 6, 0).isEmpty());
    EXPECT_EQ(BatesGenerator::renumber(QStringLiteral("B"), 10, 2, 3, 10),
              QStringList({QStringLiteral("B10"), QStringLiteral("B20"), QStringLiteral("B30")}));
}

TEST(BatesGenerator, RunsAtTheirLimitsOverManyPagesStayExactAndWhole)
{
    BatesRunSettings s;
    s.prefix = QString(1000, QLatin1Char('P'));
    s.suffix = QString(500, QLatin1Char('S'));
    s.start_number = BatesRunSettings::MAX_START;
    s.increment = BatesRunSettings::MAX_INCREMENT;
    s.digits = BatesRunSettings::MAX_DIGITS;
    // Page indexes start at zero, so 5001 labels end with the one for index 5000.
    const QStringList labels = BatesGenerator::texts_for_pages(s, 5001);
    ASSERT_EQ(labels.size(), 5001);
    const QString last = labels.last();
    EXPECT_EQ(last, s.prefix + QStringLiteral("00000000001004999999_") + s.suffix)
        << "999999999 + 5000 x 1000, the prefix and suffix in full";
    EXPECT_EQ(BatesGenerator::text_for_page(s, 5000), last);
    // Beyond what any run reaches, numbers saturate instead of wrapping.
    const qint64 max = std::numeric_limits<qint64>::max();
    // 10 x 1000 more than max - 1 does not fit in 64 bits; the next line adds nothing and must
    // leave the maximum as it is.
    EXPECT_EQ(BatesGenerator::number_for_page(max - 1, 10, 1000), max);
    EXPECT_EQ(BatesGenerator::number_for_page(max, 0, 1000), max);
}

TEST(BatesGenerator, RecordsAreClampedIntoTheSettingsRanges)
{
    // A number outside its range goes to the nearest limit, while a missing or unreadable one
    // takes the default. So digits 25 becomes 20, but digits "7.5" becomes 6. Spaces around a
    // number are accepted.
    const struct
    {
        QVariantMap record;
        qint64 start;
        int digits;
        qint64 increment;
    } cases[] = {
        {{}, 1, 6, 1},
        {{{"start_number", -5}, {"digits", 25}, {"increment", 0}}, 0, 20, 1},
        {{{"start_number", "99999999999"}, {"digits", 0}, {"increment", 5000}}, 999999999, 1, 1000},
        {{{"start_number", "abc"}, {"digits", "7.5"}, {"increment", " 3 "}}, 1, 6, 3},
    };
    for (const auto& c : cases) {
        const BatesRunSettings s = BatesRunSettings::from_map(c.record);
        EXPECT_EQ(s.start_number, c.start);
        EXPECT_EQ(s.digits, c.digits);
        EXPECT_EQ(s.increment, c.increment);
    }
    BatesRunSettings s;
    s.prefix = QStringLiteral(" spaced ");
    EXPECT_EQ(BatesRunSettings::from_map(s.to_map()), s) << "texts round-trip as typed";
}

TEST(BatesGenerator, CaseDefaultsFollowTheStoredTextRules)
{
    using Stored = QMap<QString, QString>;
    // An empty stored prefix counts as none, and leading zeros do not change a start number. A
    // start too long for 64 bits is unreadable and leaves 1, whereas 5000000000 can be read and is
    // clamped to 999999999.
    const struct
    {
        Stored stored;
        QString prefix;
        qint64 start;
        int digits;
    } cases[] = {
        {{}, QStringLiteral("Bates"), 1, 6},
        {{{"bates_prefix", "ABC"}, {"bates_start", "100"}, {"bates_digits", "5"}}, QStringLiteral("ABC"), 100, 5},
        {{{"bates_start", "0042"}}, QStringLiteral("Bates"), 42, 6},
        {{{"bates_start", " 7 "}}, QStringLiteral("Bates"), 7, 6},
        {{{"bates_start", "seven"}, {"bates_digits", "6.5"}}, QStringLiteral("Bates"), 1, 6},
        {{{"bates_prefix", ""}}, QStringLiteral("Bates"), 1, 6},
        {{{"bates_digits", "25"}, {"bates_start", "-3"}}, QStringLiteral("Bates"), 0, 20},
        {{{"bates_start", "12345678901234567890123"}}, QStringLiteral("Bates"), 1, 6}, // not a 64-bit number
        {{{"bates_start", "5000000000"}}, QStringLiteral("Bates"), 999999999, 6},
    };
    for (const auto& c : cases) {
        // The reader answers nullopt for a key that is not stored, which keeps it apart from a key
        // stored with an empty text.
        const BatesRunSettings s = BatesRunSettings().with_case_defaults([&](const QString& key) {
            return c.stored.contains(key) ? std::optional<QString>(c.stored.value(key)) : std::nullopt;
        });
        EXPECT_EQ(s.prefix, c.prefix);
        EXPECT_EQ(s.start_number, c.start) << c.stored.value("bates_start").toStdString();
        EXPECT_EQ(s.digits, c.digits);
    }
    const BatesRunSettings failing = BatesRunSettings().with_case_defaults(
        [](const QString&) -> std::optional<QString> { throw std::runtime_error("closed"); });
    EXPECT_EQ(failing, BatesRunSettings()) << "a failing read leaves the settings as they were";
}
