/*
 * Exercises designations of deposition testimony on a real case database: timing, objections,
 * trims, reels, colours, import, export and reports. FakeSources supplies one small transcript and
 * a sync index with round numbers, so expected times can be worked out by hand. DesignationService
 * stores the rows, derives their times and emits signals. DesignationManager sits in front of it
 * and keeps the draft, the selection and the active party until something is filed. Results are
 * read back through the service and, where storage itself matters, through a second connection to
 * the case file.
 */
#include "core/engines/designation/chart_csv.h"
#include "core/engines/designation/designation_report.h"
#include "core/engines/designation/designation_error.h"
#include "core/engines/designation/format_sniffer.h"
#include "core/engines/designation/qhdesig_json.h"
#include "core/services/designation/deposition_sources.h"
#include "core/services/designation/designation_manager.h"
#include "core/services/designation/designation_service.h"
#include "core/services/designation/export_designations.h"
#include "core/storage/designation_store.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/video_store.h"

#include "case_on_disk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using qh::transcript::SyncIndex;
using qh::transcript::SyncPoint;
using qh::transcript::TranscriptLine;
using qh::transcript::TranscriptModel;

namespace {

// Source "dep" is synced: lines 1:1..1:5 start every 4 s; "raw" has no sync;
// "blank" has a sync index without a point.
class FakeSources : public DepositionSources
{
public:
    FakeSources()
    {
        QList<TranscriptLine> lines;
        for (int l = 1; l <= 5; ++l)
            lines.append({1, l, QString(40, QLatin1Char('x')), {}, {}, false});
        model = std::make_shared<TranscriptModel>(QStringLiteral("t.txt"), lines);
        index = std::make_shared<SyncIndex>(QList<SyncPoint>{{1, 1, 0}, {1, 2, 4000}, {1, 3, 8000}, {1, 5, 16000}},
                                            20000);
    }
    // The tests need three different answers: a null index for "raw" and unknown ids, which leaves
    // rows pending, an index without points for "blank", and a usable one for "dep".
    std::shared_ptr<const SyncIndex> sync_index_for_source(const QString& id) override
    {
        if (id == QLatin1String("blank"))
            return blank;
        return id == QLatin1String("dep") ? index : nullptr;
    }
    // The same transcript serves all three ids, so differences between them come from the sync
    // alone. Other ids get null.
    std::shared_ptr<const TranscriptModel> model_for_source(const QString& id) override
    {
        return id == QLatin1String("raw") || id == QLatin1String("dep") || id == QLatin1String("blank") ? model
                                                                                                        : nullptr;
    }
    std::shared_ptr<TranscriptModel> model;
    std::shared_ptr<SyncIndex> index;
    std::shared_ptr<SyncIndex> blank = std::make_shared<SyncIndex>(QList<SyncPoint>{}, 20000);
};

// Records each requested span instead of playing it. A test acts as the viewer by changing active
// and by calling on_playhead() on the service itself.
class FakePlayer : public ReelPlayer
{
public:
    QString active_source_id() const override { return active; }
    void activate_source(const QString& id) override { active = id; }
    void play_span(qint64 s, qint64 e) override { played.append({s, e}); }
    QString active;
    QList<std::pair<qint64, qint64>> played;
};

// Rows as another program would see them: a second, read-only connection.
QVariantList rows_on_disk(const QString& project, const char* sql)
{
    // A separate connection sees only committed data, so a row the service had left in an open
    // transaction would be missing here.
    SqliteConnection conn;
    conn.open(project, SqliteConnection::Mode::ReadOnly);
    return conn.prepare(sql).all_rows();
}

} // namespace

class DesignationServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(disk.is_valid());
        // The service gets plain pointers to the store and the sources. Both are declared before
        // it in the fixture, so they are destroyed after it.
        service.initialize({&disk.db().core(), &sources});
    }
    // A missing designation becomes an empty map, whose values read as 0 or an empty string. An
    // expectation of 0 or "" therefore does not by itself show that the row exists.
    QVariantMap row(const QString& id) { return service.get_designation(id).value_or(QVariantMap{}); }
    CaseOnDisk disk;
    FakeSources sources;
    DesignationService service;
};

TEST_F(DesignationServiceTest, CreationTimesNumbersAndStoresRows)
{
    disk.db().video().add_video_source("dep", "Deposition of B", "", "", "");
    QSignalSpy changed(&service, &DesignationService::designation_changed);
    QSignalSpy playlist(&service, &DesignationService::playlist_changed);
    const auto a = service.create_affirmative("dep", 1, 2, 1, 3, {.party = "PLAINTIFF", .label = "first"});
    const auto b = service.create_affirmative("raw", 1, 1, 1, 1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(playlist.count(), 2);
    EXPECT_EQ(row(*a).value("start_ms").toLongLong(), 4000);
    EXPECT_EQ(row(*a).value("end_ms").toLongLong(), 16000);
    EXPECT_EQ(row(*a).value("sync_status").toString(), "synced");
    EXPECT_EQ(row(*a).value("source_key").toString(), "Deposition of B");
    EXPECT_EQ(row(*b).value("sync_status").toString(), "pending_sync") << "an unsynced source still takes one";
    EXPECT_EQ(row(*b).value("start_ms").toLongLong(), 0);
    EXPECT_FALSE(service.span_ms("raw", 1, 1, 1, 1)) << "unknown, never (0, 0)";

    const auto c = service.create_affirmative("dep", 1, 4, 1, 4);
    // Numbers run per source: a is 1 on "dep" and b belongs to "raw", so c gets 2. The next number
    // is one above the highest in use, which is why deleting c frees 2 again.
    EXPECT_EQ(row(*c).value("excerpt_no").toInt(), 2);
    service.delete_designation(*c);
    EXPECT_EQ(service.next_excerpt_no("dep"), 2) << "the highest number is given again";

    const auto counter = service.create_counter(*a, "dep", 1, 4, 1, 4, {.designation_type = "cross"});
    // An answer to an affirmative goes in round 2. So does one whose parent is unknown, as the
    // orphan below shows: it is filed and not refused.
    EXPECT_EQ(row(*counter).value("exchange_round").toInt(), 2);
    EXPECT_EQ(row(*counter).value("parent_designation_id").toString(), *a);
    const auto orphan = service.create_counter("nope", "dep", 1, 4, 1, 4);
    EXPECT_EQ(row(*orphan).value("exchange_round").toInt(), 2);
    // The type option picks the kind of counter, such as "cross" above. An affirmative is no
    // answer to anything, so asking for one here throws.
    EXPECT_THROW(service.create_counter(*a, "dep", 1, 1, 1, 1, {.designation_type = "affirmative"}),
                 std::invalid_argument);

    EXPECT_FALSE(service.set_category("nope", "damages"));
    // Counted only now because the creations above emit playlist_changed themselves; the
    // comparison below is about set_category() alone.
    const int before = playlist.count();
    EXPECT_TRUE(service.set_category(*a, "damages"));
    EXPECT_EQ(playlist.count(), before) << "grouping does not change the reel";

    const QVariantList stored = rows_on_disk(disk.project(),
                                             "SELECT label, party FROM designations WHERE label='first'");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().toMap().value("party").toString(), "PLAINTIFF");
    EXPECT_TRUE(disk.db().video().get_video_source("dep")->value("witness_name").toString().isEmpty())
        << "a speaker label never names the deponent";
}

TEST_F(DesignationServiceTest, ATimeOnlyDesignationCitesNoLinesAndABackfillKeepsItsTimes)
{
    disk.db().video().add_video_source("dep", "Deposition of B", "", "", "");
    QSignalSpy changed(&service, &DesignationService::designation_changed);
    const auto id = service.create_time_only("dep", 2500, 7100);
    ASSERT_TRUE(id);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.last().first().toString(), "dep");
    EXPECT_EQ(row(*id).value("start_ms").toLongLong(), 2500);
    EXPECT_EQ(row(*id).value("end_ms").toLongLong(), 7100);
    EXPECT_EQ(row(*id).value("start_page").toInt(), 0);
    EXPECT_EQ(row(*id).value("end_line").toInt(), 0);
    EXPECT_EQ(row(*id).value("sync_status").toString(), "synced") << "its times are known";
    service.resolve_ms_for_source("dep");
    EXPECT_EQ(row(*id).value("start_ms").toLongLong(), 2500) << "no cited line re-times it";
    EXPECT_EQ(row(*id).value("end_ms").toLongLong(), 7100);

    struct Refused
    {
        const char* source;
        qint64 start;
        qint64 end;
    };
    // In turn these are an empty span, a reversed one, a negative start and a missing source. The
    // end has to be greater than the start, not merely equal to it.
    for (const Refused& r :
         {Refused{"dep", 3000, 3000}, Refused{"dep", 4000, 1000}, Refused{"dep", -5, 900}, Refused{"", 0, 900}})
        EXPECT_FALSE(service.create_time_only(r.source, r.start, r.end)) << r.start << " " << r.end;
    EXPECT_EQ(service.list_designations("dep").size(), 1) << "a refused span stores nothing";
}

TEST_F(DesignationServiceTest, ObjectionsRollUp)
{
    using Span = DesignationService::LineSpan;
    // A designation's status is rolled up from its objections. Withdrawn ones do not count, so a
    // designation with only those is "none". If all agree, their status is taken over; a ruled one
    // beside a pending one gives "mixed". A ruling sustained on a sub-range gives "mixed" too,
    // since it leaves the other lines standing.
    const struct
    {
        const char* name;
        QList<std::pair<QString, std::optional<Span>>> rulings; // status ("" stays pending), sub-range
        QString status;
    } cases[] = {
        {"one sustained", {{"sustained", {}}}, "sustained"},
        {"sustained on a sub-range", {{"sustained", Span{1, 2, 1, 2}}}, "mixed"},
        {"overruled and pending", {{"overruled", {}}, {"", {}}}, "mixed"},
        {"two overruled", {{"overruled", {}}, {"overruled", {}}}, "overruled"},
        {"only withdrawn", {{"withdrawn", {}}}, "none"},
        {"pending", {{"", {}}}, "pending"},
    };
    for (const auto& c : cases) {
        // Each case gets a designation of its own, so rulings from earlier cases do not enter its
        // roll-up.
        const QString d = *service.create_affirmative("dep", 1, 1, 1, 3);
        int n = 0;
        for (const auto& [status, sub] : c.rulings) {
            // Grounds are trimmed, blanks and repeats are dropped, and the order is kept: these
            // four entries end up as "FRE802;FRE403".
            const QString o = *service.add_objection(d, "DEFENDANT", {"FRE802", " FRE802", "", "FRE403"});
            if (!status.isEmpty()) {
                EXPECT_EQ(service.rule_objection(o, status, QStringLiteral("Judge %1").arg(++n), {}, sub), d);
            }
        }
        EXPECT_EQ(row(d).value("objection_status").toString(), c.status) << c.name;
        // With nothing decided there is no judge to show. In the withdrawn case a judge was passed
        // to rule_objection() and must still not appear on the designation.
        if (c.status == "none" || c.status == "pending") {
            EXPECT_TRUE(row(d).value("ruling_by").toString().isEmpty()) << c.name;
        }
        EXPECT_EQ(service.objections_for(d).first().toMap().value("grounds").toString(), "FRE802;FRE403");
    }
    // Two kinds of bad input are kept apart: "pending" is not a ruling and throws as a caller's
    // mistake, whereas an unknown objection gives an empty result.
    EXPECT_THROW(service.rule_objection("x", "pending"), std::invalid_argument);
    EXPECT_FALSE(service.rule_objection("unknown", "sustained"));

    // Deleting a designation leaves its objections in the file; ruling one of
    // them afterwards neither fails nor brings the designation back.
    const QString d = *service.create_affirmative("dep", 1, 1, 1, 1);
    const QString kept = *service.add_objection(d, "DEFENDANT");
    service.delete_designation(d, "dep");
    // Selects objections whose designation no longer exists. The designations made in the loop are
    // all still stored, so only the objection of the deleted one can match.
    const char* left = "SELECT objection_id FROM objections WHERE designation_id NOT IN"
                       " (SELECT designation_id FROM designations)";
    EXPECT_EQ(rows_on_disk(disk.project(), left).size(), 1);
    EXPECT_NO_THROW(service.rule_objection(kept, "overruled", "Judge"));
    EXPECT_FALSE(service.get_designation(d));
    EXPECT_EQ(rows_on_disk(disk.project(), left).size(), 1);
}

// A trim is proposed from columns, given as start page, line and column, then end page, line and
// column. At 100 ms a column, starting at column 10 takes 1000 ms off the head, and ending at
// column 30 of 40 leaves out ten columns, 1000 ms, at the tail.
TEST_F(DesignationServiceTest, TrimsMovesBackfillAndMigration)
{
    // Lines 1:1 and 1:2 are exact anchors 4000 ms wide; 1:4 is inherited.
    EXPECT_EQ(service.propose_trim("dep", {1, 1, 10, 1, 2, 30}),
              std::make_optional(std::pair<qint64, qint64>{1000, 1000}));
    // Columns 0 to 40 cover both lines in full. That gives a trim of zero and not an empty result,
    // because empty means refused.
    EXPECT_EQ(service.propose_trim("dep", {1, 1, 0, 1, 2, 40}), std::make_optional(std::pair<qint64, qint64>{0, 0}));
    QSignalSpy refused(&service, &DesignationService::trim_unavailable);
    EXPECT_FALSE(service.propose_trim("dep", {1, 4, 0, 1, 4, 5}));
    ASSERT_TRUE(service.last_inexact());
    EXPECT_EQ(service.last_inexact()->anchor, (qh::transcript::LineKey{1, 3}));
    EXPECT_EQ(service.last_inexact()->gap_ms, 8000);
    EXPECT_FALSE(service.propose_trim("dep", {1, 4, 0, 1, 4, 5}));
    EXPECT_EQ(refused.count(), 1) << "the same refusal is told once";
    // A trim that succeeds ends the silence about the last refusal, so the same refusal after it
    // is announced again.
    service.propose_trim("dep", {1, 1, 0, 1, 1, 40});
    service.propose_trim("dep", {1, 4, 0, 1, 4, 5});
    EXPECT_EQ(refused.count(), 2);
    EXPECT_EQ(service.propose_trim_with_reason("raw", {1, 1, 0, 1, 1, 1}).second, "trim_no_sync");
    EXPECT_EQ(service.propose_trim_with_reason("blank", {1, 1, 0, 1, 1, 1}).second, "trim_not_anchored")
        << "an index without points anchors no line";
    // The short braces leave the end page and line at 0, which is no valid end for a range.
    EXPECT_EQ(service.propose_trim_with_reason("dep", {1, 1}).second, "trim_bad_range");

    const QString d = *service.create_affirmative("dep", 1, 1, 1, 2); // 0..8000 ms
    const struct
    {
        qint64 head, tail, want_head, want_tail;
    } trims[] = {{7000, 5000, 7000, 1000}, {-5, 20, 0, 20}, {9000, 0, 8000, 0}};
    // The head is held within the span first, and the tail then gets at most what is left: of 8000
    // ms a head of 7000 leaves 1000, so a tail of 5000 becomes 1000. The two together therefore
    // never exceed the span, and negative values become 0.
    for (const auto& t : trims)
        EXPECT_EQ(service.set_trim(d, t.head, t.tail), (std::pair<qint64, qint64>{t.want_head, t.want_tail}));
    // The last trim took all 8000 ms from the head. What remains is an empty span at the end of
    // the clip, which is still a value and not a missing one.
    EXPECT_EQ(service.played_span_ms(d), std::make_optional(std::pair<qint64, qint64>{8000, 8000}));
    EXPECT_EQ(service.set_trim("nope", 1, 1), (std::pair<qint64, qint64>{0, 0}));

    QSignalSpy changed(&service, &DesignationService::designation_changed);
    EXPECT_FALSE(service.move("nope", 1, 2)) << "a missing designation is not moved";
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(service.move(d, 100, 200));
    service.resolve_ms_for_source("dep");
    EXPECT_EQ(row(d).value("start_ms").toLongLong(), 0) << "a move without lines lasts until the back-fill";
    EXPECT_TRUE(service.move(d, 4000, 8000, DesignationService::LineSpan{1, 2, 1, 2}));
    changed.clear();
    service.resolve_ms_for_source("dep");
    EXPECT_EQ(changed.count(), 0) << "nothing to correct, nothing told";
    EXPECT_EQ(row(d).value("start_ms").toLongLong(), 4000);

    // Pending rows on "raw" move onto "dep", numbered after dep's, and get times.
    service.create_affirmative("raw", 1, 3, 1, 3);
    service.create_affirmative("raw", 1, 1, 1, 1);
    // Moving a source onto itself, or from an empty id, does nothing. The return value counts the
    // rows moved, so repeating the real migration gives 0.
    EXPECT_EQ(service.migrate_source("raw", "raw"), 0);
    EXPECT_EQ(service.migrate_source("", "dep"), 0);
    EXPECT_EQ(service.migrate_source("raw", "dep"), 2);
    EXPECT_EQ(service.migrate_source("raw", "dep"), 0);
    // The row already on "dep" keeps number 1, and the two from "raw" follow it as 2 and 3, so no
    // number is used twice. The numbers are sorted because this check is about which ones exist,
    // not about the order of the list.
    QList<int> numbers;
    for (const QVariant& v : service.list_designations("dep")) {
        EXPECT_EQ(v.toMap().value("sync_status").toString(), "synced");
        numbers.append(v.toMap().value("excerpt_no").toInt());
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3}));
}

TEST_F(DesignationServiceTest, ReelSplitsOnSustainedSubRangesAndStopsWhenAnotherSourcePlays)
{
    const QString d = *service.create_affirmative("dep", 1, 1, 1, 4);
    const QString sealed = *service.create_affirmative("dep", 1, 5, 1, 5, {.sealed = true});
    Q_UNUSED(sealed);
    service.set_trim(d, 300, 500);
    const QString o = *service.add_objection(d, "DEFENDANT");
    service.rule_objection(o, "sustained", "J", {}, DesignationService::LineSpan{1, 2, 1, 2});
    const QList<DesignationService::Span> reel = service.playlist_for("dep");
    ASSERT_EQ(reel.size(), 2) << "the sealed designation stays out, the sub-range splits";
    EXPECT_EQ(reel[0], (DesignationService::Span{300, 4000}));
    EXPECT_EQ(reel[1], (DesignationService::Span{8000, 15500}));
    EXPECT_TRUE(service.playlist_for("raw").isEmpty());

    FakePlayer player;
    player.active = "other";
    service.play_playlist("dep", &player);
    EXPECT_EQ(player.active, "dep") << "the reel activates its own source";
    // The first span was requested by play_playlist() itself. The reel moves on 40 ms before a
    // span ends: at 3959 of 4000 nothing happens, and at 3960 the second span is requested.
    service.on_playhead(3959);
    EXPECT_EQ(player.played.size(), 1);
    service.on_playhead(3960);
    EXPECT_EQ(player.played.size(), 2);
    // The viewer has switched to another source. The reel has to give way and must not request a
    // further span, which would now land in the wrong video.
    player.active = "other";
    service.on_playhead(15460);
    EXPECT_FALSE(service.reel_running()) << "another source took over";
    EXPECT_EQ(player.played.size(), 2);
}

TEST_F(DesignationServiceTest, SchemeRulesAndColours)
{
    QSignalSpy scheme(&service, &DesignationService::scheme_changed);
    EXPECT_EQ(service.color_scheme().size(), 7);
    const QString d = *service.create_affirmative("dep", 1, 1, 1, 1, {.category = "damages"});
    // No rule is tied to the category yet, so the row falls through to the catch-all colour.
    EXPECT_EQ(service.color_for(*service.get_designation(d)), "#57606A");
    // Both calls use the same rule id, so the second replaces the first. That makes two signals
    // but only one rule more than the seven already there, and the later colour is the one in
    // force.
    for (const char* colour : {"#00AA00", "#0000AA"})
        service.set_color_scheme_entry("group:damages", "*", "*", colour,
                                       {.category = "damages", .legend_name = "damages", .ord = 5});
    EXPECT_EQ(scheme.count(), 2);
    EXPECT_EQ(service.color_scheme().size(), 8);
    EXPECT_EQ(service.color_for(*service.get_designation(d)), "#0000AA");
    const QString counter = *service.create_counter(d, "dep", 1, 2, 1, 2);
    // The seeded ("*", counter, "*") rule is in no tier: a counter without a party takes the catch-all.
    EXPECT_EQ(service.color_for(*service.get_designation(counter)), "#57606A");

    // This service was not given a store through initialize(). Its calls have to answer with an
    // empty result or 0, without throwing.
    DesignationService bare;
    EXPECT_TRUE(bare.color_scheme().isEmpty());
    EXPECT_FALSE(bare.create_affirmative("dep", 1, 1, 1, 1));
    EXPECT_EQ(bare.migrate_source("a", "b"), 0);
}

// A chart carries no ids, and a case's own rows have random ones: read back
// into its case, each chart row meets the row standing where it does (same
// source, range, party and type), each case row at most once.
TEST_F(DesignationServiceTest, AChartReadBackMeetsTheRowsStandingWhereItsRowsDo)
{
    disk.db().video().add_video_source("dep", "Deposition of B", "", "", "", "hash-b");
    disk.db().video().add_video_source("dep-c", "Deposition of C", "", "", "", "hash-c");
    // One row that serves on both sides: as a designation to create in the case and as a record of
    // the chart.
    struct Cut
    {
        const char* source; // a source id in the case, its key in the chart
        int sp, sl, ep, el;
        const char* party;
        const char* type;
        const char* label;
    };
    // This is the reference row. Each of the others differs from it in exactly one field, so a
    // case that mixes them tests that field alone.
    const Cut b = {"dep", 1, 2, 1, 3, "PLAINTIFF", "affirmative", "first"};
    const Cut b_relabelled = {"dep", 1, 2, 1, 3, "PLAINTIFF", "affirmative", "renamed"};
    const Cut b_twice = {"dep", 1, 2, 1, 3, "PLAINTIFF", "affirmative", "second"};
    const Cut other_party = {"dep", 1, 2, 1, 3, "DEFENDANT", "affirmative", "first"};
    const Cut other_range = {"dep", 1, 2, 1, 4, "PLAINTIFF", "affirmative", "first"};
    const Cut counter = {"dep", 1, 2, 1, 3, "PLAINTIFF", "counter", "first"};
    const Cut on_c = {"dep-c", 1, 2, 1, 3, "PLAINTIFF", "affirmative", "first"};
    // The counts follow from pairing chart rows with case rows. When two chart rows stand at the
    // place of one case row, the first pairs with it and updates it; the case row is then used up,
    // so the second is added, giving 1 added and 1 updated.
    const struct
    {
        const char* name;
        QList<Cut> in_case;
        QList<Cut> in_chart;
        ImportConflict policy;
        int added, updated, skipped;
        QStringList labels_after; // of every row, sorted
    } cases[] = {
        {"its own chart read back", {b}, {b}, ImportConflict::Merge, 0, 1, 0, {"first"}},
        {"a relabelled row updates", {b}, {b_relabelled}, ImportConflict::Merge, 0, 1, 0, {"renamed"}},
        {"replace rewrites in place", {b}, {b_relabelled}, ImportConflict::Replace, 0, 1, 0, {"renamed"}},
        {"skip leaves it", {b}, {b_relabelled}, ImportConflict::Skip, 0, 0, 1, {"first"}},
        {"two rows at one place, two back",
         {b, b_twice},
         {b, b_twice},
         ImportConflict::Merge,
         0,
         2,
         0,
         {"first", "second"}},
        {"one row at a place met twice", {b}, {b, b_twice}, ImportConflict::Merge, 1, 1, 0, {"first", "second"}},
        {"another party is another row", {b}, {other_party}, ImportConflict::Merge, 1, 0, 0, {"first", "first"}},
        {"another range is another row", {b}, {other_range}, ImportConflict::Merge, 1, 0, 0, {"first", "first"}},
        {"another type is another row", {b}, {counter}, ImportConflict::Merge, 1, 0, 0, {"first", "first"}},
        {"another source is another row", {b}, {on_c}, ImportConflict::Merge, 1, 0, 0, {"first", "first"}},
        {"a row of the counter type met", {counter}, {counter}, ImportConflict::Merge, 0, 1, 0, {"first"}},
    };
    QTemporaryDir out;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database. Rows left over from the previous case would be matched or
        // counted here, so they are removed first.
        for (const QVariant& v : service.list_designations())
            service.delete_designation(v.toMap().value("designation_id").toString());
        QStringList ids;
        for (const Cut& cut : c.in_case) {
            // The type of a designation follows from the call that makes it, so the cut's type
            // picks the call. The counter is given no parent, which the service accepts.
            const std::optional<QString> id = QLatin1String(cut.type) == QLatin1String("counter")
                ? service.create_counter({}, cut.source, cut.sp, cut.sl, cut.ep, cut.el,
                                         {.party = cut.party, .label = cut.label})
                : service.create_affirmative(cut.source, cut.sp, cut.sl, cut.ep, cut.el,
                                             {.party = cut.party, .label = cut.label});
            ASSERT_TRUE(id);
            ids.append(*id);
        }
        QList<qh::designation::interchange::ChartRow> rows;
        // The chart names a source by its hash and not by its id in this case, and it carries the
        // designation's type in the "role" column.
        for (const Cut& cut : c.in_chart)
            rows.append({{"source_id", QLatin1String(cut.source) == QLatin1String("dep") ? "hash-b" : "hash-c"},
                         {"start_page", cut.sp},
                         {"start_line", cut.sl},
                         {"end_page", cut.ep},
                         {"end_line", cut.el},
                         {"party", cut.party},
                         {"role", cut.type},
                         {"label", cut.label}});
        const QString chart = out.filePath(QStringLiteral("chart%1.csv").arg(++n));
        QFile f(chart);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(qh::designation::interchange::encode_chart_csv(rows));
        // Closed before the import reads it, as written bytes may still sit in the file's buffer.
        f.close();

        const auto result = service.import_list(chart, "csv", c.policy);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->added, c.added);
        EXPECT_EQ(result->updated, c.updated);
        EXPECT_EQ(result->skipped, c.skipped);
        QStringList labels;
        QStringList kept;
        for (const QVariant& v : rows_on_disk(disk.project(), "SELECT designation_id, label FROM designations")) {
            labels.append(v.toMap().value("label").toString());
            kept.append(v.toMap().value("designation_id").toString());
        }
        // The query sets no order, so the labels are sorted to match labels_after.
        labels.sort();
        EXPECT_EQ(labels, c.labels_after);
        for (const QString& id : ids)
            EXPECT_TRUE(kept.contains(id)) << "the case's own row keeps its id";
        // Read once more: the file now meets every row it named.
        const auto again = service.import_list(chart, "csv", ImportConflict::Merge);
        EXPECT_EQ(again->added, 0);
        // The total stays where the first import left it. This second pass uses Merge whatever the
        // policy of the case was, so a row that was skipped before is now updated, and still not
        // added.
        EXPECT_EQ(rows_on_disk(disk.project(), "SELECT designation_id FROM designations").size(),
                  c.labels_after.size());
    }
}

TEST_F(DesignationServiceTest, ListsImportTwiceExportAndReportSafely)
{
    QTemporaryDir out;
    disk.db().video().add_video_source("dep", "Deposition of B", "", "", "", "hash-b");
    const QString d = *service.create_affirmative("dep", 1, 2, 1, 3,
                                                  {.party = "PLAINTIFF", .label = "<script>alert(1)</script>"});
    service.add_objection(d, "DEFENDANT", {"FRE802"});
    // This is no plain colour but a string that would add a second style property. The rule
    // applies to the party of the row above, so a report of that row meets it.
    service.set_color_scheme_entry("bad", "PLAINTIFF", "*", "red;background:url(http://x)", {.ord = 1});

    // The lossless file reads back and writes the same bytes again.
    const QString first = out.filePath("one.qhdesig");
    ASSERT_EQ(service.export_list(first, "qhdesig"), first);
    QFile f1(first);
    ASSERT_TRUE(f1.open(QIODevice::ReadOnly));
    const QByteArray lossless = f1.readAll();
    // The lossless file carries designation ids, so the import meets its own row and updates it.
    // Exporting once more then checks the whole round trip, since a field changed on the way would
    // change the bytes.
    EXPECT_EQ(service.import_list(first)->updated, 1);
    const QString second = out.filePath("two.qhdesig");
    service.export_list(second, "qhdesig");
    QFile f2(second);
    ASSERT_TRUE(f2.open(QIODevice::ReadOnly));
    EXPECT_EQ(f2.readAll(), lossless);
    EXPECT_EQ(service.objections_for(d).size(), 1) << "the same objection is not added again";

    // A chart read twice: added, then updated, never doubled.
    const QString chart = out.filePath("chart.csv");
    ASSERT_TRUE(service.export_list(chart, "csv"));
    // With the designation gone, the chart has nothing to meet, so the first import adds a row.
    // The second finds that row by its place and updates it. No format is passed, so the service
    // works it out from the file.
    service.delete_designation(d, "dep");
    const auto added = service.import_list(chart);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->added, 1);
    const auto again = service.import_list(chart);
    EXPECT_EQ(again->added, 0);
    EXPECT_EQ(again->updated, 1);
    EXPECT_EQ(service.import_list(chart, {}, ImportConflict::Skip)->skipped, 1);
    EXPECT_EQ(service.list_designations("dep").size(), 1);

    // Records of a source the case lacks are reported and stored without a
    // source, pending; once the source exists the same file attaches them.
    const QString foreign = out.filePath("foreign.qhdesig");
    {
        // Makes a record that looks as if it came from another case. The new key belongs to no
        // source here, and the id is cleared so that the record cannot meet the designation it was
        // built from. The block ends before the import, which closes the file.
        qh::designation::DesignationDoc doc = service.build_document();
        doc.sources.first().source_key = "hash-c";
        doc.designations.first().source_key = "hash-c";
        doc.designations.first().designation_id.clear();
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(qh::designation::interchange::to_json(doc).toUtf8());
    }
    // An unmatched source does not fail the import. The record is counted both as added and as
    // pending, and its row keeps the key, so it can still be told which deposition it belongs to.
    const auto unmatched = service.import_list(foreign);
    EXPECT_EQ(unmatched->unmatched_source, QStringList{"hash-c"});
    EXPECT_EQ(unmatched->added, 1);
    EXPECT_EQ(unmatched->pending_sync, 1);
    const auto kept = rows_on_disk(disk.project(), "SELECT * FROM designations WHERE source_id=''");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front().toMap().value("sync_status").toString(), "pending_sync");
    EXPECT_EQ(kept.front().toMap().value("source_key").toString(), "hash-c");
    EXPECT_EQ(service.import_list(foreign)->added, 0) << "read again, the kept record is not doubled";
    EXPECT_EQ(rows_on_disk(disk.project(), "SELECT * FROM designations WHERE source_id=''").size(), 1u);
    disk.db().video().add_video_source("dep-c", "Deposition of C", "", "", "", "hash-c");
    const auto attached = service.import_list(foreign);
    // Attaching may count as an addition or as an update; the test leaves that open and asks only
    // that one record was handled and that no row without a source is left.
    EXPECT_EQ(attached->added + attached->updated, 1);
    EXPECT_TRUE(attached->unmatched_source.isEmpty());
    EXPECT_EQ(service.list_designations("dep-c").size(), 1);
    EXPECT_EQ(rows_on_disk(disk.project(), "SELECT * FROM designations WHERE source_id=''").size(), 0u)
        << "the kept record moved to its deposition, not copied";

    // A transcript is not a designation list.
    const QString transcript = out.filePath("depo.txt");
    {
        QFile f(transcript);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A page number followed by numbered testimony lines is a transcript. The importer has to
        // refuse it with an error, because an empty result could pass for a list without entries.
        f.write("00001\n  1   Q.  Hello.\n");
    }
    EXPECT_THROW(service.import_list(transcript), qh::designation::InterchangeError);
    EXPECT_THROW(service.render_report("secret"), std::invalid_argument);

    // Hostile labels and colours never reach the page as markup or styles.
    const QString html = *service.render_report("court");
    EXPECT_FALSE(html.contains("<script>"));
    EXPECT_FALSE(html.contains("url(")) << html.toStdString();
    EXPECT_TRUE(html.contains("Designation Chart"));
    const QString report = out.filePath("court.html");
    EXPECT_EQ(service.export_report(report, "list", {}, {}), report);
    EXPECT_TRUE(QFileInfo(report).isFile());
    // Looks for leftovers of the writing step. Hidden files are listed too, and no name in the
    // folder may contain ".tmp".
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Hidden | QDir::Files).filter(".tmp").size(), 0);
}

TEST(ExportDesignations, AClosedCaseIsReadNeverWrittenAndItsCopyGoes)
{
    QTemporaryDir temp;
    const QByteArray old_tmp = qgetenv("TMPDIR");
    QString project;
    {
        CaseOnDisk disk;
        FakeSources sources;
        DesignationService service;
        service.initialize({&disk.db().core(), &sources});
        // The row on the unsynced source has no known times, which the lossless export has to show
        // as null; the row on "dep" gives the files a timed entry as well.
        service.create_affirmative("raw", 1, 1, 1, 2, {.label = "pending one"});
        service.create_affirmative("dep", 1, 2, 1, 3);
        project = disk.project();
        // The case is closed before its file is copied, so the copy is taken from a database that
        // is no longer in use.
        disk.db().close_project();
        QFile::copy(project, temp.filePath("kept.qhproj")); // outlives the fixture
    }
    project = temp.filePath("kept.qhproj");
    auto digest = [&] {
        QFile f(project);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                           : QByteArray();
    };
    const QByteArray before = digest();
    const QString scratch = temp.filePath("tmp");
    QDir().mkpath(scratch);
    // On Unix, Qt takes its temporary folder from TMPDIR. Pointing it at an empty folder of the
    // test's own makes a forgotten copy visible, and this has to happen before anything is
    // rendered.
    qputenv("TMPDIR", scratch.toUtf8());

    // The list has no "excerpt", which is why excerpt.html is expected to be turned down in the
    // table below.
    EXPECT_EQ(qh::designation::report::available_kinds(false), (QStringList{"court", "objection", "list"}));
    // The callback takes an entry's class and name and the path to write, and answers whether it
    // made the file. False is its ordinary reply to an entry it does not make, such as the slides.
    const auto render = export_designations::renderer_for_case(project);
    const QString out = temp.filePath("out");
    QDir().mkpath(out);
    const struct
    {
        const char* cls;
        const char* name;
        bool made;
    } cases[] = {
        {"designations", "designations.csv", true},
        {"designations", "designations.qhdesig", true},
        {"reports", "court.html", true},
        {"reports", "list.html", true},
        {"reports", "excerpt.html", false},
        {"slides", "slides.pdf", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(render({c.cls, c.name}, out + "/" + c.name), c.made) << c.name;
    QFile lossless(out + "/designations.qhdesig");
    ASSERT_TRUE(lossless.open(QIODevice::ReadOnly));
    EXPECT_TRUE(lossless.readAll().contains("\"start_ms\": null")) << "a pending designation has no times";
    EXPECT_FALSE(QFileInfo::exists(out + "/excerpt.html"));
    EXPECT_EQ(digest(), before) << "the case file is unchanged";
    // Checked while the callback still exists, so a private copy has to go by the end of the call
    // that made it and must not wait for the callback to be destroyed.
    EXPECT_TRUE(QDir(scratch).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty())
        << "the private copy is gone";
    // The callback was made while the case file existed, so it cannot rely on that: it has to
    // reach for the file on each call and answer false when it is gone.
    QFile::remove(project);
    EXPECT_FALSE(render({"designations", "designations.csv"}, out + "/again.csv")) << "a vanished case gives false";
    // The variable belongs to the whole process. Left as it is, it would send later tests to a
    // folder that disappears with temp.
    qputenv("TMPDIR", old_tmp);
}

TEST_F(DesignationServiceTest, RefusalsReadAsSentencesAndTheDraftFilesUnderTheGroup)
{
    // A code without a sentence of its own gets the general one, so a raw code does not end up in
    // front of the user.
    const struct
    {
        const char* code;
        const char* starts;
    } trims[] = {
        {"trim_no_sync", "This deposition is not synced"},
        {"trim_no_span", "These lines have no measurable duration"},
        {"whatever", "The clip covers whole lines."},
    };
    for (const auto& t : trims)
        EXPECT_TRUE(DesignationManager::trim_refusal_message(t.code).startsWith(t.starts)) << t.code;
    service.propose_trim("dep", {1, 4, 0, 1, 4, 5});
    EXPECT_TRUE(DesignationManager::trim_refusal_message("trim_not_exact", &service)
                    .endsWith("The nearest synced line is 1:3, 8s away."));
    EXPECT_EQ(DesignationManager::mark_refusal_message("mark_no_selection"),
              "Select some testimony first, then mark the clip.");
    EXPECT_EQ(DesignationManager::mark_refusal_message("?"), "That mark could not be made.");

    DesignationManager manager;
    manager.set_service(&service);
    EXPECT_FALSE(manager.commit_draft()) << "no draft";
    manager.set_active_group("damages");
    // The To end may be marked first, and a From on the same source then completes the draft. A
    // From on another source discards both ends, which the check on the missing To shows.
    manager.set_draft_to("dep", 1, 4);
    manager.set_draft_from("dep", 1, 2);
    manager.set_draft_from("raw", 1, 1); // another source starts a new draft
    EXPECT_FALSE(manager.draft().to);
    manager.set_draft_from("dep", 1, 4);
    manager.set_draft_to("dep", 1, 2); // ends in either order
    const auto id = manager.commit_draft();
    ASSERT_TRUE(id);
    const QVariantMap row = *service.get_designation(*id);
    EXPECT_EQ(row.value("start_line").toInt(), 2);
    EXPECT_EQ(row.value("end_line").toInt(), 4);
    EXPECT_EQ(row.value("category").toString(), "damages");
    // A successful commit clears the draft, so the next mark starts afresh and the same clip is
    // not filed twice.
    EXPECT_FALSE(manager.has_draft());
}

TEST_F(DesignationServiceTest, FilingsCarryTheActivePartyAndTheLabelAsGiven)
{
    using Party = DesignationManager::Party;
    using Kind = DesignationManager::CounterKind;
    DesignationManager manager;
    manager.set_service(&service);
    QSignalSpy party_changes(&manager, &DesignationManager::active_party_changed);
    manager.set_active_party(Party::Plaintiff);
    manager.set_active_party(Party::Plaintiff);
    EXPECT_EQ(party_changes.count(), 1) << "the same party twice announces once";

    // A counter and an objection both need a designation to answer. Without a selection each gives
    // an empty result, and the list below confirms that no designation was stored on the way.
    EXPECT_FALSE(manager.counter_selection("dep", {1, 1, 1, 1})) << "nothing selected: no counter";
    EXPECT_FALSE(manager.object_to_selection(Party::Defendant)) << "nothing selected: no objection";
    EXPECT_EQ(service.list_designations().size(), 0);

    // Each step files under the party active at that moment; the affirmative
    // stays selected, so the counters and the objection answer it.
    const auto affirmative = manager.designate_selection("dep", {1, 2, 1, 3});
    ASSERT_TRUE(affirmative);
    // designate_selection() also selects what it files, and the steps below take that selection as
    // their target.
    EXPECT_EQ(manager.selected_designation(), *affirmative);
    // Changed after the affirmative was filed: that row has to stay with PLAINTIFF, while
    // everything filed from here on goes to DEFENDANT.
    manager.set_active_party(Party::Defendant);
    const struct
    {
        Kind kind;
        DesignationManager::LineRange range;
        const char* type;
    } counters[] = {
        {Kind::Counter, {1, 4, 1, 5}, "counter"},
        {Kind::Completeness, {1, 1, 1, 1}, "completeness"},
        {Kind::Cross, {1, 5, 1, 5}, "cross"},
    };
    for (const auto& c : counters)
        ASSERT_TRUE(manager.counter_selection("dep", c.range, c.kind)) << c.type;
    // Filing a counter leaves the selection alone. If the selection moved to the new counter, the
    // next one would answer that counter instead of the affirmative.
    EXPECT_EQ(manager.selected_designation(), *affirmative);
    ASSERT_TRUE(manager.object_to_selection(manager.active_party(), {"hearsay"}, "not a party admission"));

    const QVariantList stored = rows_on_disk(disk.project(),
                                             "SELECT designation_type, party, label, parent_designation_id "
                                             "FROM designations ORDER BY start_line, end_line");
    const struct
    {
        const char* type;
        const char* party;
        const char* label;
        bool answers_affirmative;
    } expected[] = {
        {"completeness", "DEFENDANT", "", true},
        {"affirmative", "PLAINTIFF", "", false},
        {"counter", "DEFENDANT", "", true},
        {"cross", "DEFENDANT", "", true},
    };
    ASSERT_EQ(stored.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const QVariantMap r = stored.at(qsizetype(i)).toMap();
        EXPECT_EQ(r.value("designation_type").toString(), expected[i].type) << i;
        EXPECT_EQ(r.value("party").toString(), expected[i].party) << expected[i].type;
        EXPECT_EQ(r.value("label").toString(), expected[i].label) << expected[i].type;
        // Compares two truth values, so the same line covers the affirmative's own row, whose
        // parent must not be itself.
        EXPECT_EQ(r.value("parent_designation_id").toString() == *affirmative, expected[i].answers_affirmative)
            << expected[i].type;
    }
    const QVariantList objections = rows_on_disk(disk.project(),
                                                 "SELECT designation_id, objecting_party, basis_text FROM objections");
    ASSERT_EQ(objections.size(), 1);
    EXPECT_EQ(objections.first().toMap().value("designation_id").toString(), *affirmative);
    EXPECT_EQ(objections.first().toMap().value("objecting_party").toString(), "DEFENDANT");

    // A From/To clip goes the same way: the party, and no label made up;
    // a label of its own is kept as given.
    manager.set_active_party(Party::ThirdParty);
    manager.set_draft_from("raw", 1, 4);
    manager.set_draft_to("raw", 1, 2);
    const auto clip = manager.commit_draft();
    ASSERT_TRUE(clip);
    EXPECT_EQ(row(*clip).value("party").toString(), "THIRD_PARTY");
    EXPECT_EQ(row(*clip).value("label").toString(), "");
    manager.set_active_party(Party::None);
    const auto plain = manager.designate_selection("raw", {1, 5, 1, 5}, "Exhibit 4 read-in");
    EXPECT_EQ(row(*plain).value("label").toString(), "Exhibit 4 read-in");
}

TEST_F(DesignationServiceTest, TheActiveSourcesReelPlaysInTimeOrder)
{
    DesignationManager manager;
    manager.set_service(&service);
    QSignalSpy sources_changed(&manager, &DesignationManager::active_source_changed);
    // Filed out of order: the reel plays them as the testimony runs.
    ASSERT_TRUE(manager.designate_selection("dep", {1, 5, 1, 5}));
    ASSERT_TRUE(manager.designate_selection("dep", {1, 1, 1, 1}));
    ASSERT_TRUE(manager.designate_selection("dep", {1, 3, 1, 3}));
    FakePlayer player;
    // With no reel to play the call gives false and requests nothing from the player, which is why
    // a single span is recorded at the end.
    EXPECT_FALSE(manager.play_current_playlist(&player)) << "no active source";
    manager.set_active_source("raw");
    EXPECT_TRUE(manager.current_playlist().isEmpty()) << "an unsynced source has no reel";
    EXPECT_FALSE(manager.play_current_playlist(&player));
    manager.set_active_source("dep");
    manager.set_active_source("dep");
    // Setting "dep" a second time is not announced, so the changes to "raw" and to "dep" make two
    // signals.
    EXPECT_EQ(sources_changed.count(), 2);
    const QList<DesignationService::Span> reel = manager.current_playlist();
    ASSERT_EQ(reel.size(), 3);
    EXPECT_EQ(reel[0], (DesignationService::Span{0, 4000}));
    EXPECT_EQ(reel[1], (DesignationService::Span{8000, 16000}));
    EXPECT_EQ(reel[2].first, 16000);
    ASSERT_TRUE(manager.play_current_playlist(&player));
    EXPECT_EQ(player.active, "dep");
    ASSERT_EQ(player.played.size(), 1);
    EXPECT_EQ(player.played.first(), (std::pair<qint64, qint64>{0, 4000})) << "the earliest clip first";
}

TEST_F(DesignationServiceTest, EachDraftTrimTravelsWithItsOwnMark)
{
    DesignationManager manager;
    manager.set_service(&service);
    const auto whole = service.span_ms("dep", 1, 2, 1, 4);
    ASSERT_TRUE(whole);
    const struct
    {
        DesignationManager::Mark from;
        qint64 from_trim;
        DesignationManager::Mark to;
        qint64 to_trim;
        qint64 stored_start_trim, stored_end_trim;
    } drafts[] = {
        {{1, 2}, 500, {1, 4}, 300, 500, 300},
        // Reversed: the From line is the end, so its trim is the tail.
        {{1, 4}, 500, {1, 2}, 300, 300, 500},
    };
    for (const auto& d : drafts) {
        manager.set_draft_from("dep", d.from.page, d.from.line, d.from_trim);
        manager.set_draft_to("dep", d.to.page, d.to.line, d.to_trim);
        const auto bracket = manager.draft_ms();
        ASSERT_TRUE(bracket);
        EXPECT_EQ(*bracket,
                  (DesignationService::Span{whole->first + d.stored_start_trim, whole->second - d.stored_end_trim}));
        const auto id = manager.commit_draft();
        ASSERT_TRUE(id);
        const QVariantMap r = row(*id);
        EXPECT_EQ(r.value("start_line").toInt(), 2);
        EXPECT_EQ(r.value("end_line").toInt(), 4);
        EXPECT_EQ(r.value("start_trim_ms").toLongLong(), d.stored_start_trim) << d.from.line;
        EXPECT_EQ(r.value("end_trim_ms").toLongLong(), d.stored_end_trim) << d.from.line;
        service.delete_designation(*id);
    }

    // A dragged bracket re-derives both trims, held inside the span.
    manager.set_draft_from("dep", 1, 2);
    manager.set_draft_to("dep", 1, 4);
    // The bracket asked for reaches 9000 ms past the span on either side. Each trim is held at 0,
    // since a negative one would take in testimony outside the cited lines.
    ASSERT_TRUE(manager.set_draft_trim_from_ms(whole->first - 9000, whole->second + 9000));
    EXPECT_EQ(manager.draft().start_trim_ms, 0);
    EXPECT_EQ(manager.draft().end_trim_ms, 0);
    // The bracket is now 5000 to 15000 inside a span of 4000 to 16000, which leaves a trim of 1000
    // at each end.
    ASSERT_TRUE(manager.set_draft_trim_from_ms(whole->first + 1000, whole->second - 1000));
    EXPECT_EQ(manager.draft().start_trim_ms, 1000);
    EXPECT_EQ(manager.draft().end_trim_ms, 1000);

    // One end only: no bracket, nothing filed, the draft kept; unsynced: no bracket.
    manager.cancel_draft();
    manager.set_draft_from("dep", 1, 3);
    EXPECT_FALSE(manager.draft_ms());
    EXPECT_FALSE(manager.set_draft_trim_from_ms(0, 1000));
    EXPECT_FALSE(manager.commit_draft());
    EXPECT_TRUE(manager.has_draft());
    // Marking another source drops the single mark that was kept, and with the next call both ends
    // lie on "raw".
    manager.set_draft_from("raw", 1, 1);
    manager.set_draft_to("raw", 1, 2);
    EXPECT_FALSE(manager.draft_ms());
    // A bracket needs sync but a filing does not, so an empty draft_ms() must not be taken as a
    // sign that commit_draft() will refuse.
    EXPECT_TRUE(manager.commit_draft()) << "an unsynced draft still files, pending";
}

namespace {

// What another program reads from a file: a small script run by the
// system's Python, its printed answer.
QString read_with_python(const QString& script, const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    // waitForFinished() also gives false if the interpreter does not start or takes longer than a
    // minute. The text returned then begins with "failed: ", which equals none of the expected
    // answers, so the comparison fails and prints the error output with it.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(python.readAllStandardError());
    // The scripts end with print(), which adds a newline; trimmed() takes it off so that the
    // answer can be compared exactly.
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

} // namespace

TEST_F(DesignationServiceTest, ExportsReadAsTheirFormatsSayByOtherPrograms)
{
    QTemporaryDir out;
    disk.db().video().add_video_source("dep", "Deposition of B", "", "", "", "hash-b");
    // The label holds what the formats treat specially: a comma, quotes and a line break for the
    // CSV, angle brackets for the HTML.
    const QString d = *service.create_affirmative(
        "dep", 1, 2, 1, 3, {.party = "PLAINTIFF", .label = "<script>alert(1)</script>, \"quoted\"\nnext line"});
    service.add_objection(d, "DEFENDANT", {"FRE802"});
    // The fake transcript holds page 1 only, but a designation on page 4 is accepted all the same
    // and gives each file a second record.
    ASSERT_TRUE(service.create_affirmative("dep", 4, 1, 4, 9, {.party = "DEFENDANT"}));
    service.set_color_scheme_entry("bad", "PLAINTIFF", "*", "red;background:url(http://x)", {.ord = 1});

    // The chart: 21 columns, every record ended by CRLF, the label intact.
    const QString csv = out.filePath("chart.csv");
    ASSERT_TRUE(service.export_list(csv, "csv"));
    // Python's csv module does the reading, so quoting is judged by a different implementation.
    // Opening with newline='' leaves line ends to that module, and utf-8-sig drops a byte order
    // mark if there is one. The field counts are gathered in a set, so [21] means that no record
    // differs from the others.
    const QString csv_read = read_with_python(
        QStringLiteral("import csv,sys\n"
                       "raw=open(sys.argv[1],'rb').read()\n"
                       "bare=raw.replace(b'\\r\\n',b'')\n"
                       "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8-sig')))\n"
                       "print(len(rows), sorted(set(len(r) for r in rows)), raw.endswith(b'\\r\\n'),"
                       " any('\"quoted\"' in c and 'next line' in c for r in rows for c in r))"),
        csv);
    EXPECT_EQ(csv_read, QStringLiteral("3 [21] True True")) << "header and two records of 21 fields";

    // The workbook opens in a spreadsheet reader with the same table.
    const QString xlsx = out.filePath("chart.xlsx");
    ASSERT_TRUE(service.export_list(xlsx, "xlsx"));
    // This needs the openpyxl package in that Python. Without it the script's import fails, and
    // the error text is what gets compared.
    const QString xlsx_read = read_with_python(QStringLiteral("import openpyxl,sys\n"
                                                              "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                                              "print(ws.max_row, ws.max_column)"),
                                               xlsx);
    EXPECT_EQ(xlsx_read, QStringLiteral("3 21"));

    // The court report: no script element and no style that loads anything.
    const QString report = out.filePath("court.html");
    ASSERT_TRUE(service.export_report(report, "court"));
    // The page is parsed and not searched, so an escaped script tag counts as text and not as an
    // element. Python's HTMLParser also passes the contents of style elements to handle_data, so
    // the last value covers style sheets as well as visible text, while inline styles are counted
    // in loads.
    const QString html_read = read_with_python(
        QStringLiteral("import sys\n"
                       "from html.parser import HTMLParser\n"
                       "class P(HTMLParser):\n"
                       "  scripts=0; loads=0; text=''\n"
                       "  def handle_starttag(s,t,a):\n"
                       "    s.scripts+=t=='script'\n"
                       "    d=dict(a)\n"
                       "    s.loads+=any(k in d for k in ('src','href') if t in ('link','img','script','iframe'))\n"
                       "    s.loads+='url(' in (d.get('style') or '')\n"
                       "  def handle_data(s,x): s.text+=x\n"
                       "p=P(); p.feed(open(sys.argv[1],encoding='utf-8').read())\n"
                       "print(p.scripts, p.loads, 'url(' in p.text)"),
        report);
    EXPECT_EQ(html_read, QStringLiteral("0 0 False")) << "a hostile label or colour is never markup or a style";
}

// Each of the five formats leaves the case as a file its own reader claims,
// written whole (no temporary beside it), and the lossless and chart files
// read twice add nothing the second time.
TEST_F(DesignationServiceTest, EveryFormatIsWrittenWholeAndClaimedByItsReader)
{
    QTemporaryDir out;
    disk.db().video().add_video_source("dep", "Deposition of B", "", "", "", "hash-b");
    ASSERT_TRUE(service.create_affirmative("dep", 1, 2, 1, 3, {.party = "PLAINTIFF", .label = "first"}));
    ASSERT_TRUE(service.create_affirmative("dep", 4, 1, 4, 9, {.party = "DEFENDANT", .label = "second"}));
    const struct
    {
        const char* fmt;
        const char* file;
        bool reimport; // read back into this case
    } formats[] = {
        {"qhdesig", "list.qhdesig", true}, {"csv", "chart.csv", true},   {"xlsx", "chart.xlsx", true},
        {"oncue", "oncue.txt", false},     {"ccs", "script.ccs", false},
    };
    // Ties the table to the service's own list of formats: one added there fails this test until
    // it has a row here.
    ASSERT_EQ(std::size(formats), size_t(DesignationService::list_designation_formats().size()));
    for (const auto& f : formats) {
        SCOPED_TRACE(f.fmt);
        const QString path = out.filePath(QString::fromLatin1(f.file));
        ASSERT_EQ(service.export_list(path, QString::fromLatin1(f.fmt)), path);
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        ASSERT_FALSE(bytes.isEmpty());
        // The sniffer gets the file name and the first 512 bytes. The name alone cannot always
        // settle it, since .txt is also the extension of a plain transcript, as in oncue.txt here.
        EXPECT_EQ(qh::designation::interchange::sniff_format(QString::fromLatin1(f.file),
                                                             QString::fromUtf8(bytes.left(512))),
                  QString::fromLatin1(f.fmt));
        if (f.reimport) {
            const auto first = service.import_list(path);
            ASSERT_TRUE(first);
            EXPECT_TRUE(first->unmatched_source.isEmpty());
            const qsizetype held = service.list_designations("dep").size();
            const auto again = service.import_list(path);
            ASSERT_TRUE(again);
            EXPECT_EQ(again->added, 0) << "the same file read twice adds nothing the second time";
            // Whatever the first import added or updated has to be met the second time, so the sum
            // of both is now the number of updates. The check holds however the first import
            // divided them.
            EXPECT_EQ(again->updated, first->added + first->updated);
            EXPECT_EQ(service.list_designations("dep").size(), held);
        }
    }
    // Hidden files are listed as well, so a temporary file left under a hidden name would raise
    // the count.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), int(std::size(formats)))
        << "only the five files";
}

// The chart's witness column: the witness once named, and until then the
// deposition's own name, never a blank and never a file's extension.
TEST_F(DesignationServiceTest, AWitnessNeverNamedGoesByTheDepositionsName)
{
    // The three sources cover a video known by its file name, a transcript with a plain name, and
    // a video whose witness is then set by hand.
    disk.db().video().add_video_source("v", "Smith.mp4", "", "", "", "", "Videos/Smith.mp4");
    disk.db().video().add_video_source("t", "Morrow ASCII", "", "Transcripts/Morrow ASCII.txt", "");
    disk.db().video().add_video_source("w", "Jones.mp4", "", "", "", "", "Videos/Jones.mp4");
    disk.db().video().set_source_witness("w", "Ann Jones");
    // FakeSources knows none of these ids, so they have neither transcript nor sync. The rows are
    // created anyway, and each source has a designation when the document is built.
    for (const char* source : {"v", "t", "w"})
        ASSERT_TRUE(service.create_affirmative(source, 1, 1, 1, 2));
    QStringList deponents;
    for (const auto& source : service.build_document().sources)
        deponents << source.deponent;
    // Only the first name is altered, by losing its extension, and the third is replaced by the
    // witness. The whole list is compared, so the sources also have to come in the order in which
    // they were added.
    EXPECT_EQ(deponents, (QStringList{"Smith", "Morrow ASCII", "Ann Jones"}));
}
