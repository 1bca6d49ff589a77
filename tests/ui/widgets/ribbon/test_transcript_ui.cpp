/*
 * These tests drive a pick from begin() through resolve() or cancel(), first on the controller
 * alone and then through a guide that watches a real widget. The guide and the test share one
 * controller, so a key or click sent to the widget ends the pick the test armed. Qt's override
 * cursor stack is process-wide, so cursor checks compare its depth with a value taken before the
 * pick. The last test sends text through the navigation bar's editable field and reads its
 * read-only ones.
 */
#include "core/transcript_object/transcript_pick_controller.h"
#include "ui/widgets/ribbon/pick_cursor.h"
#include "ui/widgets/ribbon/transcript_nav_bar.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Qt shows only the top override cursor, so the depth is found by popping until none is left.
// Prepending puts the bottom cursor first, and pushing the list back in that order rebuilds the
// same stack.
int override_depth()
{
    int depth = 0;
    QList<QCursor> kept;
    while (QApplication::overrideCursor()) {
        kept.prepend(*QApplication::overrideCursor());
        QApplication::restoreOverrideCursor();
        ++depth;
    }
    for (const QCursor& c : kept)
        QApplication::setOverrideCursor(c);
    return depth;
}

} // namespace

TEST(TranscriptPick, ResolveEndsThePickBeforeTheCallbackAndEmptyPathsResolveNothing)
{
    TranscriptPickController pick;
    QSignalSpy active(&pick, &TranscriptPickController::active_changed);
    EXPECT_FALSE(pick.resolve("/x.txt")) << "nothing armed";
    QString got;
    bool inactive_in_callback = false;
    pick.begin([&](const QString& path) {
        got = path;
        // Sampled inside the callback, because after resolve() returns the pick is inactive
        // whichever step came first.
        inactive_in_callback = !pick.is_active();
    });
    EXPECT_TRUE(pick.is_active());
    EXPECT_TRUE(pick.resolve("/depo.txt"));
    EXPECT_EQ(got, "/depo.txt");
    EXPECT_TRUE(inactive_in_callback);
    pick.begin([&](const QString& path) { got = path; });
    EXPECT_FALSE(pick.resolve({})) << "an empty path ends the pick unresolved";
    EXPECT_FALSE(pick.is_active());
    EXPECT_EQ(got, "/depo.txt");
    // Two picks, each switched on and off, give 2 x 2 = 4 signals; the refused resolve at the
    // start adds none.
    EXPECT_EQ(active.count(), 4);
}

TEST(TranscriptPick, TheGuidePairsItsCursorAndEscCancels)
{
    TranscriptPickController pick;
    QWidget target;
    target.resize(200, 100);
    target.show();
    TargetCursorGuide guide(&pick);
    int presses = 0;
    guide.attach(
        &target, [](const QPoint& p) { return p.x() < 100; },
        [&](const QPoint& p) {
            ++presses;
            return pick.resolve(p.x() < 100 ? QStringLiteral("/left.txt") : QString());
        });
    const int before = override_depth();
    pick.begin([](const QString&) {});
    pick.begin([](const QString&) {}); // armed twice: still one push
    EXPECT_EQ(override_depth(), before + 1);
    // The return value reports a change, not the state: x = 10 lights the cursor, x = 20 is still
    // left of 100 and changes nothing, and x = 150 crosses over.
    EXPECT_TRUE(guide.update_cursor(&target, {10, 10}));
    EXPECT_EQ(guide.is_lit(), true);
    EXPECT_FALSE(guide.update_cursor(&target, {20, 10})) << "no change, no new cursor";
    EXPECT_TRUE(guide.update_cursor(&target, {150, 10}));

    QTest::keyClick(&target, Qt::Key_Escape);
    EXPECT_FALSE(pick.is_active()) << "Esc cancels an armed pick";
    EXPECT_EQ(override_depth(), before) << "the cursor is popped once";
    pick.cancel();
    EXPECT_EQ(override_depth(), before) << "never popped twice";

    pick.begin([](const QString&) {});
    QTest::mouseClick(&target, Qt::LeftButton, Qt::NoModifier, {20, 20});
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(pick.is_active()) << "the click resolved the pick";
    EXPECT_EQ(override_depth(), before);

    // Any button's press is the pick's.
    pick.begin([](const QString&) {});
    QTest::mouseClick(&target, Qt::RightButton, Qt::NoModifier, {20, 20});
    EXPECT_EQ(presses, 2);
    EXPECT_FALSE(pick.is_active()) << "a right click resolves it too";
}

TEST(TranscriptNavBar, OnlyDigitsRequestAPage)
{
    TranscriptNavBar bar;
    EXPECT_EQ(bar.total_text(), "/0");
    QSignalSpy pages(&bar, &TranscriptNavBar::page_requested);
    QLineEdit* field = nullptr;
    for (QLineEdit* e : bar.findChildren<QLineEdit*>())
        if (!e->isReadOnly())
            field = e;
    ASSERT_NE(field, nullptr);
    field->setEnabled(true);
    for (const char* typed : {"12", "12a", "-3", "", " 7 "}) {
        field->setText(QString::fromLatin1(typed));
        // Emitting the signal directly bypasses any validator on the field, so the bar's own check
        // must reject "12a", "-3" and the empty text. " 7 " passes as 7.
        emit field->returnPressed();
    }
    ASSERT_EQ(pages.count(), 2);
    EXPECT_EQ(pages.at(0).at(0).toInt(), 12);
    EXPECT_EQ(pages.at(1).at(0).toInt(), 7);
    bar.show_marks("12:5");
    QStringList marks;
    for (QLineEdit* e : bar.findChildren<QLineEdit*>())
        if (e->isReadOnly())
            marks << e->text();
    EXPECT_EQ(marks, (QStringList{"12:5", ""}));
}
