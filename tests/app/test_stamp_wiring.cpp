#include "app/stamp_wiring.h"

#include "core/stamps/bates_manager.h"
#include "ui/panels/stamps/bates_text_box_widget.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// A bar wired twice (every focus entry may wire it again) still reaches the
// manager once per gesture, and its settings row edits the shared record.
TEST(StampWiring, ABarWiredTwiceActsOncePerGesture)
{
    BatesManager manager;
    BatesTextBoxWidget row;
    QAction apply;
    QCheckBox lock;
    stamp_wiring::BarControls controls;
    controls.apply = &apply;
    controls.lock_switch = &lock;
    controls.run_settings = &row;
    stamp_wiring::wire_bar(&manager, controls);
    stamp_wiring::wire_bar(&manager, controls);

    QSignalSpy spy(&manager, &BatesManager::run_settings_changed);
    row.prefix_edit()->setFocus();
    QTest::keyClicks(row.prefix_edit(), QStringLiteral("Q"));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(manager.run_settings().prefix, QStringLiteral("BatesQ"));
    // Without a page or stamp these change nothing and must not fail.
    apply.trigger();
    lock.toggle();
    EXPECT_EQ(spy.count(), 1);
}
