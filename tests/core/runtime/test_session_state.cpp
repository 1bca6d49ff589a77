#include "core/runtime/restore_planner.h"
#include "core/runtime/session_state.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include <sys/stat.h>

using namespace session_state;

namespace {

void write_raw(const QString& dir, const QByteArray& bytes)
{
    QFile f(QDir(dir).filePath(SESSION_FILENAME));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

SessionState open_case(const QString& path)
{
    SessionState s;
    s.project_path = path;
    s.updated_at = 1000.5;
    return s;
}

} // namespace

TEST(SessionMarker, WriteReadAndOneLineInKeyOrder)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("state"); // created on demand
    SessionState s = open_case("/cases/a/a.qhproj");
    s.projector_screen = "HDMI-1";
    s.projector_active = true;
    ASSERT_TRUE(write_session(dir, s));
    EXPECT_EQ(read_session(dir), s);
    QFile f(QDir(dir).filePath(SESSION_FILENAME));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    EXPECT_FALSE(raw.contains('\n'));
    EXPECT_LT(raw.indexOf("project_path"), raw.indexOf("active_slide_id"));
    EXPECT_LT(raw.indexOf("updated_at"), raw.indexOf("projector_screen"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{SESSION_FILENAME});
}

TEST(SessionMarker, DamagedFilesReadAsNone)
{
    const QByteArray cases[] = {
        "{\"project_path\": \"/x\", \"clean_shutdown\": false", // truncated
        "not json at all",
        "[1, 2, 3]", // not an object
        "{\"project_path\": \"/x\", \"clean_shutdown\": false}", // no updated_at
        "{\"project_path\": \"/x\", \"updated_at\": 5}", // no clean_shutdown
        "{\"project_path\": \"/x\", \"clean_shutdown\": false, \"updated_at\": \"soon\"}",
    };
    for (const QByteArray& bytes : cases) {
        QTemporaryDir tmp;
        write_raw(tmp.path(), bytes);
        EXPECT_FALSE(read_session(tmp.path()).has_value()) << bytes.constData();
        // Nothing to merge into: neither call creates or repairs anything.
        EXPECT_TRUE(update_session(tmp.path(), {.active_slide_id = QString("slide_1")}));
        EXPECT_TRUE(mark_clean(tmp.path()));
        EXPECT_FALSE(read_session(tmp.path()).has_value());
        EXPECT_FALSE(needs_recovery(tmp.path()));
    }
}

TEST(SessionMarker, MergeMarkCleanAndRecovery)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    EXPECT_TRUE(update_session(dir, {.active_slide_id = QString("s")}));
    EXPECT_FALSE(QFile::exists(QDir(dir).filePath(SESSION_FILENAME)));

    ASSERT_TRUE(write_session(dir, open_case("/cases/a/a.qhproj")));
    EXPECT_TRUE(needs_recovery(dir));
    ASSERT_TRUE(mark_clean(dir));
    auto s = read_session(dir);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->clean_shutdown);
    EXPECT_DOUBLE_EQ(s->updated_at, 1000.5); // mark_clean keeps the time
    EXPECT_FALSE(needs_recovery(dir));

    ASSERT_TRUE(update_session(
        dir, {.active_slide_id = QString("slide_9"), .projector_active = true, .projector_screen = QString("DP-2")}));
    s = read_session(dir);
    EXPECT_FALSE(s->clean_shutdown); // merging always marks unclean
    EXPECT_GT(s->updated_at, 1000.5);
    EXPECT_EQ(s->active_slide_id, QString("slide_9"));
    EXPECT_EQ(s->projector_screen, QString("DP-2"));
    EXPECT_EQ(recover(dir)->project_path, QString("/cases/a/a.qhproj"));

    ASSERT_TRUE(update_session(dir, {.active_slide_id = std::optional<QString>()}));
    EXPECT_FALSE(read_session(dir)->active_slide_id.has_value());

    ASSERT_TRUE(clear_session(dir));
    EXPECT_TRUE(clear_session(dir)); // already gone is no failure
    EXPECT_FALSE(recover(dir).has_value());

    SessionState unnamed = open_case("");
    ASSERT_TRUE(write_session(dir, unnamed));
    EXPECT_FALSE(needs_recovery(dir));
}

// A write from the closing window, handed over before the close or made
// after it, never marks a cleanly closed run unclean again.
TEST(SessionMarker, AClosedSessionStaysCleanWhateverComesAfter)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    ASSERT_TRUE(write_session(dir, open_case("/cases/a/a.qhproj")));
    update_session_later(dir, {.active_slide_id = QString("slide_1")});
    ASSERT_TRUE(close_session(dir));
    update_session_later(dir, {.active_slide_id = QString("slide_2")});
    EXPECT_TRUE(update_session(dir, {.projector_active = true}));
    write_session_later(dir, open_case("/cases/b/b.qhproj"));
    const auto s = read_session(dir);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->clean_shutdown);
    EXPECT_EQ(s->active_slide_id, QString("slide_1")) << "what was handed over before the close is kept";
    EXPECT_EQ(s->project_path, QString("/cases/a/a.qhproj"));
    EXPECT_FALSE(needs_recovery(dir));
}

// Writes handed to the writer thread land in the order given, and every read,
// clear or direct write after them sees them: a marker cleared at a case's
// close is never brought back by a write handed over before it.
TEST(SessionMarker, HandedOverWritesKeepTheirOrderAndAreSeenByEveryLaterCall)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    for (int i = 0; i < 20; ++i) {
        write_session_later(dir, open_case(QStringLiteral("/cases/c%1.qhproj").arg(i)));
        update_session_later(dir, {.active_slide_id = QStringLiteral("slide_%1").arg(i)});
    }
    const std::optional<SessionState> read = read_session(dir);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->project_path, QString("/cases/c19.qhproj"));
    EXPECT_EQ(read->active_slide_id, QString("slide_19"));

    write_session_later(dir, open_case("/cases/late.qhproj"));
    ASSERT_TRUE(clear_session(dir));
    wait_for_writes();
    EXPECT_FALSE(QFile::exists(QDir(dir).filePath(SESSION_FILENAME)));

    write_session_later(dir, open_case("/cases/then.qhproj"));
    ASSERT_TRUE(mark_clean(dir));
    EXPECT_TRUE(read_session(dir)->clean_shutdown) << "marked clean after the write, not under it";

    // A folder that cannot be made: the outcome reaches the caller's note.
    write_raw(dir, "x");
    std::atomic<int> outcome{-1};
    write_session_later(QDir(dir).filePath(SESSION_FILENAME) + QStringLiteral("/inside"), open_case("/c"),
                        [&](bool ok) { outcome = ok ? 1 : 0; });
    wait_for_writes();
    EXPECT_EQ(outcome.load(), 0);
}

// A clear handed over (a case's close) lands between the writes around it:
// an earlier write never brings the marker back, a later one is kept.
TEST(SessionMarker, HandedOverClearLandsBetweenTheWritesAroundIt)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    write_session_later(dir, open_case("/cases/closing.qhproj"));
    std::atomic<int> outcome{-1};
    clear_session_later(dir, [&](bool ok) { outcome = ok ? 1 : 0; });
    EXPECT_FALSE(read_session(dir).has_value());
    EXPECT_EQ(outcome.load(), 1);

    clear_session_later(dir);
    write_session_later(dir, open_case("/cases/next.qhproj"));
    const std::optional<SessionState> read = read_session(dir);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->project_path, QString("/cases/next.qhproj"));

    // A marker that cannot be removed (a folder in its place) is reported.
    clear_session_later(dir);
    wait_for_writes();
    ASSERT_TRUE(QDir(dir).mkpath(QString::fromLatin1(SESSION_FILENAME) + QStringLiteral("/x")));
    clear_session_later(dir, [&](bool ok) { outcome = ok ? 1 : 0; });
    wait_for_writes();
    EXPECT_EQ(outcome.load(), 0);
}

TEST(RestorePlanner, PlansOnlyUncleanRecordsAndRunsInOrder)
{
    EXPECT_FALSE(restore_planner::plan_restore(std::nullopt));
    SessionState clean = open_case("/c/x.qhproj");
    clean.clean_shutdown = true;
    EXPECT_FALSE(restore_planner::plan_restore(clean));
    EXPECT_FALSE(restore_planner::plan_restore(open_case("")));

    SessionState crashed = open_case("/c/x.qhproj");
    crashed.projector_active = true;
    crashed.projector_screen = "no-such-monitor";
    const auto plan = restore_planner::plan_restore(crashed);
    ASSERT_TRUE(plan);
    QStringList calls;
    bool shown_without_screen = false;
    restore_planner::execute_restore(plan,
                                     {
                                         QGuiApplication::screens(),
                                         [&](const QString& p, const std::function<void()>& then) {
                                             calls << "open:" + p;
                                             then();
                                         },
                                         [&](const QString& id) { calls << "slide:" + id; },
                                         [&](QScreen* s) {
                                             calls << "projector";
                                             shown_without_screen = (s == nullptr);
                                         },
                                     });
    // No active slide: activate_slide is never called; an absent monitor gives no screen.
    EXPECT_EQ(calls, (QStringList{"open:/c/x.qhproj", "projector"}));
    EXPECT_TRUE(shown_without_screen);

    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_FALSE(screens.isEmpty());

    // An open that ends on a later turn: the slide and the projector wait
    // for its end, then follow in order, on the screen the marker named.
    crashed.active_slide_id = "slide_7";
    crashed.projector_screen = screens.first()->name();
    calls.clear();
    std::function<void()> open_ended;
    QScreen* shown_on = nullptr;
    restore_planner::execute_restore(restore_planner::plan_restore(crashed),
                                     {
                                         screens,
                                         [&](const QString& p, std::function<void()> then) {
                                             calls << "open:" + p;
                                             open_ended = std::move(then);
                                         },
                                         [&](const QString& id) { calls << "slide:" + id; },
                                         [&](QScreen* s) {
                                             calls << "projector";
                                             shown_on = s;
                                         },
                                     });
    EXPECT_EQ(calls, (QStringList{"open:/c/x.qhproj"})) << "nothing before the open has ended";
    ASSERT_TRUE(open_ended);
    open_ended();
    EXPECT_EQ(calls, (QStringList{"open:/c/x.qhproj", "slide:slide_7", "projector"}));
    if (!screens.first()->name().isEmpty()) {
        EXPECT_EQ(shown_on, screens.first());
    }
    if (!screens.first()->name().isEmpty()) { // the offscreen platform may leave screens unnamed
        EXPECT_EQ(restore_planner::resolve_screen(screens.first()->name(), screens), screens.first());
    }
    EXPECT_EQ(restore_planner::resolve_screen(QString(), screens), nullptr);
    EXPECT_EQ(restore_planner::resolve_screen(QString("x"), {}), nullptr);
}

// The marker names the open case: only its user may read it.
TEST(SessionMarker, MarkerAndStateFolderAreOwnerOnly)
{
    const mode_t old = ::umask(022);
    QTemporaryDir tmp;
    const QString state = tmp.filePath("state");
    ASSERT_TRUE(QDir().mkpath(state));
    ASSERT_EQ(::chmod(QFile::encodeName(state).constData(), 0755), 0);
    const bool written = write_session(state, open_case("/cases/Roe/Roe.qhproj"));
    ASSERT_TRUE(update_session(state, {}));
    ::umask(old);
    ASSERT_TRUE(written);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(state).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(QDir(state).filePath(SESSION_FILENAME)).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}
