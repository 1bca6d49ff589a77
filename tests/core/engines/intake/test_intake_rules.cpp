/*
 * Tests the rules of a file import on in-memory data, with no disk access. They cover picking a
 * free destination name, deciding whether two files hold the same bytes, limiting progress
 * reports, and the values derived from a plan or result. Disk checks, byte sources and the clock
 * are passed in by the tests, which makes failures and timing repeatable.
 */
#include "core/engines/intake/collision_name.h"
#include "core/engines/intake/content_match.h"
#include "core/engines/intake/destination_planner.h"
#include "core/engines/intake/intake_mode.h"
#include "core/engines/intake/intake_result.h"
#include "core/engines/intake/intake_task_id.h"
#include "core/engines/intake/progress_throttle.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace intake;

namespace {

// Bytes in memory; `fail_at` makes reads touching that offset fail.
class MemorySource : public ByteSource
{
public:
    explicit MemorySource(QByteArray bytes, qint64 fail_at = -1) : m_bytes(std::move(bytes)), m_fail_at(fail_at) {}
    std::optional<qint64> size() override { return m_bytes.size(); }
    std::optional<QByteArray> read(qint64 offset, qint64 length) override
    {
        // Counts failed reads too, so a test can tell how far a comparison went before it stopped.
        ++reads;
        // The range is half-open: a read of 10 bytes at offset 0 touches fail_at 9 but not 10. The
        // default of -1 turns failures off.
        if (m_fail_at >= 0 && offset <= m_fail_at && m_fail_at < offset + length)
            return std::nullopt;
        // Fails instead of returning fewer bytes, as mid() would, so the code under test must ask
        // for the exact length of the last piece.
        if (offset < 0 || offset + length > m_bytes.size())
            return std::nullopt;
        return m_bytes.mid(offset, length);
    }
    int reads = 0;

private:
    QByteArray m_bytes;
    qint64 m_fail_at;
};

class NoSize : public ByteSource
{
public:
    std::optional<qint64> size() override { return std::nullopt; }
    std::optional<QByteArray> read(qint64, qint64) override { return std::nullopt; }
};

QByteArray pattern(qint64 n)
{
    QByteArray out(n, Qt::Uninitialized);
    // The values repeat after 251 bytes, so pieces read from slightly wrong offsets don't match by
    // accident.
    for (qint64 i = 0; i < n; ++i)
        out[i] = static_cast<char>((i * 31 + 7) % 251);
    return out;
}

QByteArray flipped(QByteArray bytes, qint64 at)
{
    // XOR with a non-zero value is sure to change the byte. The array is passed by value, so the
    // caller's data stays as it was.
    bytes[at] = static_cast<char>(bytes.at(at) ^ 0x5a);
    return bytes;
}

} // namespace

TEST(CollisionName, SplitsAtTheLastDotOfTheFileName)
{
    // The dot of ".hidden" starts the name and is no extension, and the dot in the folder "/c.d"
    // must not count, so both get the number at the end.
    const struct
    {
        const char* path;
        int n;
        const char* expected;
    } cases[] = {
        {"/c/Exhibits/report.pdf", 2, "/c/Exhibits/report (2).pdf"},
        {"/c/Exhibits/report.pdf", 3, "/c/Exhibits/report (3).pdf"},
        {"/c/Scrap/report.tar.gz", 2, "/c/Scrap/report.tar (2).gz"},
        {"/c/Scrap/README", 2, "/c/Scrap/README (2)"},
        {"/c/Scrap/.hidden", 2, "/c/Scrap/.hidden (2)"},
        {"/c.d/Scrap/notes", 4, "/c.d/Scrap/notes (4)"},
        {"C:\\Cases\\Doe\\Exhibits\\a.pdf", 2, "C:\\Cases\\Doe\\Exhibits\\a (2).pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(collision_name(QString::fromUtf8(c.path), c.n), QString::fromUtf8(c.expected)) << c.path;
}

TEST(DestinationPlanner, LaddersPastTakenAndExistingNames)
{
    const QSet<QString> on_disk = {"/c/Exhibits/report.pdf", "/c/Exhibits/report (2).pdf"};
    const auto exists = [&](const QString& p) { return on_disk.contains(p); };
    const auto never_identical = [](const QString&) { return false; };

    // One planner serves the whole drop, because it remembers the names it has given out; the disk
    // alone wouldn't show files that are planned but not yet copied.
    DestinationPlanner planner;
    // Different file under the name, and under the first rung too.
    EXPECT_EQ(planner.choose("/c/Exhibits/report.pdf", exists, never_identical).dest, "/c/Exhibits/report (3).pdf");
    // Two files of one drop sharing a name that is free on disk.
    EXPECT_EQ(planner.choose("/c/Exhibits/ex.pdf", exists, never_identical).dest, "/c/Exhibits/ex.pdf");
    EXPECT_EQ(planner.choose("/c/Exhibits/ex.pdf", exists, never_identical).dest, "/c/Exhibits/ex (2).pdf");
    // Names differing only in letter case stay apart (ex.pdf and ex (2).pdf are taken).
    EXPECT_EQ(planner.choose("/c/Exhibits/EX.PDF", exists, never_identical).dest, "/c/Exhibits/EX (3).PDF");
}

TEST(DestinationPlanner, IdentityIsAskedOnlyAtAnUntakenFirstChoice)
{
    QStringList asked;
    const auto exists = [](const QString& p) { return p == "/c/Images/a.png"; };
    const auto identical = [&](const QString& p) {
        asked << p;
        return p == "/c/Images/a.png";
    };
    DestinationPlanner planner;
    // The name exists on disk with the same content, so it is kept and marked as already present
    // instead of moving on to "a (2).png".
    const auto first = planner.choose("/c/Images/a.png", exists, identical);
    EXPECT_EQ(first.dest, "/c/Images/a.png");
    EXPECT_TRUE(first.already_present);
    // A second identical file of the same drop gets its own copy.
    const auto second = planner.choose("/c/Images/a.png", exists, identical);
    EXPECT_EQ(second.dest, "/c/Images/a (2).png");
    EXPECT_FALSE(second.already_present);
    // The second call found the name taken within the drop and went straight to the numbered
    // names, without asking about identity again.
    EXPECT_EQ(asked, QStringList{"/c/Images/a.png"});
}

TEST(ContentMatch, RulesOutCheaplyAndComparesEveryByteBeforeAMatch)
{
    const qint64 s = SAMPLE_BYTES;
    const QByteArray short_bytes = pattern(1000);
    // At exactly two samples, head and tail together cover the file. One byte more leaves the byte
    // at index s outside both, so flipping it shows whether the full comparison runs.
    const QByteArray two_samples = pattern(2 * s);
    const QByteArray just_over = pattern(2 * s + 1);
    // The extra 17 bytes make the size no multiple of the chunk, so the last read has to be
    // shorter.
    const QByteArray large = pattern(3 * COMPARE_CHUNK + 17);
    const struct
    {
        const char* name;
        QByteArray a;
        QByteArray b;
        bool match;
    } cases[] = {
        {"both empty", {}, {}, true},
        {"equal small", short_bytes, short_bytes, true},
        {"equal at two samples", two_samples, two_samples, true},
        {"equal large", large, large, true},
        {"sizes differ", short_bytes, short_bytes.left(999), false},
        {"first byte differs", large, flipped(large, 0), false},
        {"last byte differs", large, flipped(large, large.size() - 1), false},
        {"middle byte of a small file", two_samples, flipped(two_samples, s), false},
        {"middle byte just over two samples", just_over, flipped(just_over, s), false},
        {"middle byte of a large file", large, flipped(large, large.size() / 2), false},
    };
    for (const auto& c : cases) {
        MemorySource a(c.a);
        MemorySource b(c.b);
        EXPECT_EQ(contents_match(a, b), c.match) << c.name;
    }
}

TEST(ContentMatch, AnyReadFailureIsNoMatch)
{
    const QByteArray large = pattern(4 * SAMPLE_BYTES);
    MemorySource good(large);
    // The failing offset lies between the head and tail samples, so both samples succeed and the
    // failure comes up in the full comparison.
    MemorySource failing(large, 2 * SAMPLE_BYTES);
    EXPECT_FALSE(contents_match(good, failing));
    NoSize unreadable;
    MemorySource other(large);
    EXPECT_FALSE(contents_match(unreadable, other));
}

TEST(ContentMatch, DifferentEndsAreCaughtWithoutAFullRead)
{
    const QByteArray large = pattern(3 * COMPARE_CHUNK);
    MemorySource a(large);
    // The changed byte is the last but one, inside the tail sample, so the heads agree and the
    // tails don't.
    MemorySource b(flipped(large, large.size() - 2));
    EXPECT_FALSE(contents_match(a, b));
    EXPECT_EQ(a.reads, 2); // head and tail samples only
}

TEST(ProgressThrottle, CopyReportsFirstAndLastAndAtMostOnePerInterval)
{
    ProgressThrottle throttle;
    QList<qint64> sent;
    QList<double> times;
    const qint64 total = 1000;
    for (qint64 done = 1; done <= total; ++done) {
        // The time is passed in, so the test simulates about one second without waiting.
        const double now = 5.0 + done * 0.001; // one file per millisecond
        if (throttle.should_emit_copy(done, total, now)) {
            sent << done;
            times << now;
        }
    }
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.first(), 1);
    EXPECT_EQ(sent.last(), total);
    // Leaves out the last pair, because the final report is sent however short the time since the
    // one before. The small allowance covers rounding in the times.
    for (int i = 1; i + 1 < times.size(); ++i)
        EXPECT_GE(times.at(i) - times.at(i - 1), ProgressThrottle::EMIT_INTERVAL_S - 1e-9);
    EXPECT_LE(sent.size(), 12);
}

TEST(ProgressThrottle, ScanPassesTheFirstReportThenOnlyAfterTheInterval)
{
    ProgressThrottle throttle;
    EXPECT_TRUE(throttle.should_emit_scan(0.0));
    EXPECT_FALSE(throttle.should_emit_scan(0.05));
    // The interval runs from the last report that was sent. If the refused call at 0.05 had
    // restarted it, this one would be refused too.
    EXPECT_TRUE(throttle.should_emit_scan(0.1));
    EXPECT_FALSE(throttle.should_emit_scan(0.15));
}

TEST(IntakeValues, DerivedFieldsAndTaskIds)
{
    IntakePlan plan;
    // The first file is linked in place, the second is copied under a new name, and the third is
    // already in the case, so just one counts as a copy.
    plan.files = {
        {"/desk/linked.pdf", "/desk/linked.pdf", "Exhibits", false, true, false},
        {"/desk/a.pdf", "/cases/Doe/Exhibits/a (2).pdf", "Exhibits", true, true, false},
        {"/desk/b.png", "/cases/Doe/Images/b.png", "Images", false, true, true},
    };
    EXPECT_EQ(plan.copy_count(), 1);
    // The linked file's destination is outside the case, so the folder has to come from a file
    // that lies in it.
    EXPECT_EQ(plan.target_case_dir(), "/cases/Doe");
    // The case folder itself: an id naming a path stays out of the case's
    // metadata and shows the folder's name.
    EXPECT_EQ(task_id_for(plan), "import:/cases/Doe");
    EXPECT_TRUE(plan.files.at(1).renamed());
    EXPECT_FALSE(plan.files.at(2).renamed());

    IntakePlan link_only;
    link_only.files = {plan.files.at(0)};
    // With links alone there is no case folder, so the id ends after its prefix.
    EXPECT_EQ(task_id_for(link_only), "import:");

    IntakeResult result;
    result.written = plan.files;
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.paths(),
              (QStringList{"/desk/linked.pdf", "/cases/Doe/Exhibits/a (2).pdf", "/cases/Doe/Images/b.png"}));
    // Undo may remove only what the import itself created. The linked original and the image that
    // was there before must stay out of the list.
    ASSERT_EQ(result.undoable().size(), 1);
    EXPECT_EQ(result.undoable().first().dest, "/cases/Doe/Exhibits/a (2).pdf");
    result.failed.append(qMakePair(QStringLiteral("/desk/c.pdf"), QStringLiteral("No such file or directory")));
    // One failure is enough to make the result not ok, even though three files are listed as
    // written.
    EXPECT_FALSE(result.ok());
}

TEST(IntakeValues, ModeKeysRoundTrip)
{
    for (const IntakeMode mode : {IntakeMode::AUTO_SORT, IntakeMode::SCRAP, IntakeMode::LINK_ONLY})
        EXPECT_EQ(intake_mode_from_key(intake_mode_key(mode)), mode);
    EXPECT_EQ(intake_mode_key(IntakeMode::LINK_ONLY), "link_only");
    // Text that isn't a known key gives no mode, rather than falling back to a default.
    EXPECT_FALSE(intake_mode_from_key("Auto_Sort").has_value());
}
