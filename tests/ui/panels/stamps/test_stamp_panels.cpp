/*
 * Drives the stamp panels through real Qt widgets and checks what they show. The settings row is
 * tested twice: once seeded from a case database reached through the global app context, and once
 * bound to a BatesManager whose single record two rows share. An edit in one row reaches the
 * manager and from there the other row, while properties_changed tells listeners. The sticker
 * viewer is checked for its fixed names, text and font.
 */
#include "case_on_disk.h"

#include "core/runtime/app_context.h"
#include "core/stamps/bates_manager.h"
#include "ui/panels/stamps/bates_text_box_widget.h"
#include "ui/panels/stamps/ui_exhibit_sticker.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Seeding
{
    // An unset optional means the key is not written at all, which is a different input from a key
    // holding unusable text.
    std::optional<QString> prefix, start, digits;
    QString want_prefix;
    int want_start;
    int want_digits;
};

} // namespace

TEST(BatesSettingsRow, SeedsFromTheCaseWithoutAnnouncingAndClampsToItsControls)
{
    // Digits "25" ends at 20, the top of the control; "0042" reads as 42, "x1" is no number and
    // gives 1, and " 5 " still gives 5.
    const Seeding cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, "Bates", 1, 6},
        {QString(), QStringLiteral("0042"), QStringLiteral("25"), "Bates", 42, 20},
        {QStringLiteral("ABC"), QStringLiteral("x1"), QStringLiteral(" 5 "), "ABC", 1, 5},
    };
    for (const Seeding& c : cases) {
        CaseOnDisk disk;
        ASSERT_TRUE(disk.is_valid());
        context().database_manager = &disk.db();
        if (c.prefix)
            disk.db().set_project_meta("bates_prefix", *c.prefix);
        if (c.start)
            disk.db().set_project_meta("bates_start", *c.start);
        if (c.digits)
            disk.db().set_project_meta("bates_digits", *c.digits);
        BatesTextBoxWidget row;
        // Attached before the load, so a signal sent during seeding would be counted.
        QSignalSpy spy(&row, &BatesTextBoxWidget::properties_changed);
        row.load_case_defaults();
        EXPECT_EQ(spy.count(), 0) << "seeding announces nothing";
        EXPECT_EQ(row.prefix_edit()->text(), c.want_prefix);
        EXPECT_EQ(row.start_box()->value(), c.want_start);
        EXPECT_EQ(row.digits_box()->value(), c.want_digits);
        // disk is destroyed at the end of this pass, so the global context must not keep pointing
        // at its database.
        context().database_manager = nullptr;
    }
}

TEST(BatesSettingsRow, EveryBoundRowEditsTheOneRecord)
{
    BatesManager manager;
    BatesTextBoxWidget first, second;
    first.bind(&manager);
    second.bind(&manager);
    QSignalSpy spy(&first, &BatesTextBoxWidget::properties_changed);
    first.prefix_edit()->setFocus();
    QTest::keyClicks(first.prefix_edit(), QStringLiteral("X"));
    ASSERT_EQ(spy.count(), 1) << "one keystroke, one announcement";
    EXPECT_EQ(spy.first().first().toMap().value("prefix"), QStringLiteral("BatesX"));
    EXPECT_EQ(manager.run_settings().prefix, QStringLiteral("BatesX"));
    EXPECT_EQ(second.prefix_edit()->text(), QStringLiteral("BatesX")) << "the other bar shows the same record";
    // The opposite direction: an edit in the second row must show in the first.
    second.start_box()->setValue(500);
    EXPECT_EQ(manager.run_settings().start_number, 500);
    EXPECT_EQ(first.start_box()->value(), 500);
}

TEST(ExhibitStickerViewer, IsTheNamedPlaceholder)
{
    UIExhibitSticker viewer;
    EXPECT_EQ(viewer.objectName(), QStringLiteral("Form_ExhibitStickerViewer"));
    auto* label = viewer.findChild<QLabel*>(QStringLiteral("label_ExhibitSticker"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Exhibit Sticker Viewer"));
    EXPECT_EQ(label->font().pointSize(), 25);
    EXPECT_TRUE(label->wordWrap());
}
