/*
 * Drives the flag timeline panel and the flag type drag helpers against a timeline item taken from
 * the shared fixture. Flags reach the timeline by two routes: a drop, where a scene point is
 * turned into a date, and a click on a type button of a panel bound to that timeline. Most panel
 * tests bind first, through bind or on_focus_changed, since an unbound panel places nothing. They
 * then change flags, groups or the legend through the panel's controls and read the result back
 * from the timeline, so the timeline is the state both sides share.
 */
#include "flag_test_fixture.h"

#include "core/canvas/drops/drop_payload.h"
#include "core/flag_timeline/flag_legend_item.h"
#include "core/flag_timeline/flag_type_drag.h"
#include "core/selection/selection_manager.h"
#include "ui/panels/flag_timeline/flag_timeline_panel.h"
#include "core/engines/flag_model/flag_types.h"
#include "ui/panels/flag_timeline/flag_type_buttons.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <set>

namespace {

// Fixture that adds an unbound panel to the base fixture; each test decides when, and whether, to
// bind it.
class FlagPalette : public FlagFixture
{
protected:
    void SetUp() override
    {
        FlagFixture::SetUp();
        panel = std::make_unique<FlagTimelinePanel>();
    }
    void TearDown() override
    {
        // The panel goes before the base tears down, because most tests end with it still bound to
        // a timeline from the base fixture.
        panel.reset();
        FlagFixture::TearDown();
    }

    // Copies the list's texts in display order. The copy does not follow later changes, so tests
    // call it again after each one.
    QStringList rows() const
    {
        QStringList texts;
        for (int i = 0; i < panel->flag_list()->count(); ++i)
            texts << panel->flag_list()->item(i)->text();
        return texts;
    }

    // Created without a parent, so this pointer is the panel's only owner.
    std::unique_ptr<FlagTimelinePanel> panel;
};

} // namespace

// Writes a payload, checks its single format and raw bytes, then reads it back. The reader's
// result tests false when there is no usable type name.
TEST(FlagTypeDrag, ThePayloadIsTheTypesNameAlone)
{
    // The maker returns a bare pointer that the caller must own.
    std::unique_ptr<QMimeData> mime(flag_type_drag::make_flag_type_mime(QStringLiteral("Banner")));
    EXPECT_EQ(mime->formats(), QStringList{QStringLiteral("application/x-quillharbor-flag-type")});
    EXPECT_EQ(mime->data(QStringLiteral("application/x-quillharbor-flag-type")), QByteArray("Banner"));
    EXPECT_EQ(flag_type_drag::read_flag_type_mime(mime.get()), QStringLiteral("Banner"));

    QMimeData empty;
    // The right format with no bytes is still refused: having the format is not enough.
    empty.setData(QStringLiteral("application/x-quillharbor-flag-type"), QByteArray());
    EXPECT_FALSE(flag_type_drag::read_flag_type_mime(&empty));
    QMimeData other;
    // The text is a valid type name, but it travels as plain text; the format decides, not the
    // content.
    other.setText(QStringLiteral("Banner"));
    EXPECT_FALSE(flag_type_drag::read_flag_type_mime(&other));
    EXPECT_FALSE(flag_type_drag::read_flag_type_mime(nullptr));
}

// Follows a drop in its two steps: drop_target picks the timeline for a scene point, and
// place_flag_from_drop turns the same point into a date on it.
TEST_F(FlagPalette, ADropLandsOnTheDateUnderThePointerOfTheTimelineThere)
{
    FlagTimelineItem* line = timeline();
    // Starts from a known date, 4.5, and maps it out to the scene, so the drop has to undo both
    // mappings to arrive at 4.5 again.
    const double x = line->content_to_local_x(4.5);
    const QPointF on_axis = line->mapToScene(QPointF(x, line->axis_y()));
    ASSERT_EQ(flag_type_drag::drop_target(&scene, on_axis, nullptr), line);
    FlagItem* bar = flag_type_drag::place_flag_from_drop(line, QStringLiteral("Bar"), on_axis);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parentItem(), line);
    EXPECT_EQ(bar->style(), FlagStyle::Bar);
    // The date has been through coordinate mappings and back, so it is compared within a tolerance
    // and not exactly.
    EXPECT_NEAR(bar->content_x(), 4.5, 1e-6);
    // The flag's stored section must carry the same date as the live item.
    EXPECT_NEAR(section(bar->object_id(), QStringLiteral("flag")).value("flag_content_x").toDouble(), 4.5, 1e-6);

    // Outside every timeline only a focused one takes it, clamped to its range.
    const QPointF far_right = line->mapToScene(QPointF(line->frame().right() + 400, line->axis_y()));
    // The last argument is the focused timeline. It is the fallback when no timeline lies under
    // the point; with null there is no target at all.
    EXPECT_EQ(flag_type_drag::drop_target(&scene, far_right, nullptr), nullptr);
    EXPECT_EQ(flag_type_drag::drop_target(&scene, far_right, line), line);
    // One drop covers two fallbacks: a point 400 units past the frame's right edge, and a type
    // name that is not known.
    FlagItem* clamped = flag_type_drag::place_flag_from_drop(line, QStringLiteral("Nonesuch"), far_right);
    ASSERT_NE(clamped, nullptr);
    EXPECT_LE(clamped->content_x(), line->date_model().total_days());
    EXPECT_EQ(clamped->style(), FlagStyle::Card) << "an unknown type places a plain flag";
    EXPECT_EQ(flag_type_drag::place_flag_from_drop(nullptr, QStringLiteral("Bar"), on_axis), nullptr);
    // An empty type name places nothing, unlike an unknown one, which still gives a Card flag.
    EXPECT_EQ(flag_type_drag::place_flag_from_drop(line, QString(), on_axis), nullptr);
}

// Compares names as an ordered list, so a missing, extra or misplaced button fails alike.
TEST_F(FlagPalette, TheTypeButtonsFollowThePaletteOrder)
{
    QStringList names;
    // The cast is unchecked: type_buttons() must hold nothing but FlagTypeButton objects.
    for (QWidget* b : panel->type_buttons())
        names << static_cast<FlagTypeButton*>(b)->type_name();
    EXPECT_EQ(names, FlagTypeRegistry::palette_order());
    // Unbound, a type is placed by a drag onto a timeline; bound, by a click.
    EXPECT_EQ(panel->type_button(QStringLiteral("Bar"))->toolTip(),
              QStringLiteral("Drag onto a timeline on the canvas to place a Bar flag"));
    // Binding changes the tooltip of a panel that already exists, so the text has to be refreshed
    // on bind and not only set at construction.
    panel->bind(timeline());
    EXPECT_EQ(panel->type_button(QStringLiteral("Bar"))->toolTip(), QStringLiteral("Place a Bar flag"));
}

TEST_F(FlagPalette, UnboundTheControlsAreDisabledAndClicksPlaceNothing)
{
    EXPECT_FALSE(panel->add_group_button()->isEnabled());
    EXPECT_FALSE(panel->legend_button()->isEnabled());
    EXPECT_FALSE(panel->swimlane_box()->isEnabled());
    // Called directly, past the disabled buttons: the methods themselves must also refuse without
    // a timeline.
    EXPECT_EQ(panel->place_type(QStringLiteral("Flag")), nullptr);
    EXPECT_EQ(panel->insert_legend(), nullptr);
}

// The anchor is created first yet listed last, which shows that rows are sorted by date and not by
// creation.
TEST_F(FlagPalette, BindingListsTheFlagsByDateAndFocusShowsThePalette)
{
    FlagTimelineItem* line = timeline();
    // Names are cleared to reach the fallback texts: an unnamed anchor reads "Anchor", any other
    // unnamed flag "(unnamed flag)".
    line->create_anchor_flag()->set_display_name(QString());
    FlagItem* named = line->add_flag(1.0);
    named->set_display_name(QStringLiteral("Arrest"));
    FlagItem* unnamed = line->add_flag(2.0);
    unnamed->set_display_name(QString());
    QSignalSpy shown(panel.get(), &FlagTimelinePanel::show_requested);
    // A focus change does two jobs, binding the panel and asking to be shown, hence the signal spy
    // as well as the list checks.
    panel->on_focus_changed(line);
    ASSERT_EQ(shown.count(), 1);
    EXPECT_TRUE(shown.at(0).at(0).toBool());
    const QStringList texts = rows();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts.at(0).endsWith(QStringLiteral("  Arrest"))) << texts.at(0).toStdString();
    EXPECT_TRUE(texts.at(1).endsWith(QStringLiteral("  (unnamed flag)")));
    EXPECT_TRUE(texts.at(2).endsWith(QStringLiteral("  Anchor"))) << texts.at(2).toStdString();
    // The pattern yyyy-MM-dd HH:mm is 16 characters long, so left(16) cuts out exactly the date,
    // ahead of the two spaces and the name.
    EXPECT_EQ(texts.at(0).left(16), line->flag_datetime(*named).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    // Filling the list selects nothing, so no flag is current until the user picks one.
    EXPECT_EQ(panel->flag_list()->currentRow(), -1);

    // A new flag elsewhere is listed through the timeline's announcement.
    line->add_flag(3.0);
    // The test sends the signal itself, so this checks that the panel rebuilds its rows on it:
    // three flags before, four now.
    emit line->flags_changed();
    EXPECT_EQ(rows().size(), 4);

    // Losing focus unbinds: the panel asks to be hidden, empties its list and disables its
    // controls again.
    panel->on_focus_changed(nullptr);
    EXPECT_FALSE(shown.last().at(0).toBool());
    EXPECT_EQ(panel->flag_list()->count(), 0);
    EXPECT_FALSE(panel->add_group_button()->isEnabled());
}

TEST_F(FlagPalette, ClicksFanNewFlagsAcrossTheVisibleWindow)
{
    FlagTimelineItem* line = timeline();
    panel->bind(line);
    QSignalSpy asked(panel.get(), &FlagTimelinePanel::place_requested);
    // A set drops equal values, so five entries prove that no two clicks chose the same date.
    std::set<double> xs;
    for (int i = 0; i < 5; ++i)
        static_cast<QAbstractButton*>(panel->type_button(QStringLiteral("Banner")))->click();
    EXPECT_EQ(asked.count(), 5);
    for (FlagItem* f : line->flags())
        xs.insert(f->content_x());
    EXPECT_EQ(xs.size(), 5u) << "five flags, five dates";
    EXPECT_EQ(rows().size(), 5);
}

// A type button serves both click and drag, so a slightly shaky click must not be taken for a
// drag.
TEST_F(FlagPalette, AShortMoveBelowTheDragDistanceIsStillAClick)
{
    FlagTimelineItem* line = timeline();
    panel->bind(line);
    // Showing the panel runs its layout, which gives the button the geometry its centre is taken
    // from.
    panel->show();
    QWidget* button = panel->type_button(QStringLiteral("Marker"));
    const QPoint at = button->rect().center();
    QTest::mousePress(button, Qt::LeftButton, {}, at);
    // One pixel is well under Qt's default start drag distance of ten.
    QTest::mouseMove(button, at + QPoint(1, 0));
    QTest::mouseRelease(button, Qt::LeftButton, {}, at + QPoint(1, 0));
    // Asserted, not expected, because first() on an empty list is invalid.
    ASSERT_EQ(line->flags().size(), 1);
    EXPECT_EQ(line->flags().first()->style(), FlagStyle::Marker);
}

TEST_F(FlagPalette, RemoveTakesTheCurrentFlagButNeverTheAnchor)
{
    FlagTimelineItem* line = timeline();
    FlagItem* anchor = line->create_anchor_flag();
    line->add_flag(1.0);
    panel->bind(line);
    // Finds the anchor by making each row current in turn and asking which flag that is. On
    // success the anchor's row stays current, and the first remove click below relies on that.
    const int anchor_row = [&] {
        for (int i = 0; i < panel->flag_list()->count(); ++i) {
            panel->flag_list()->setCurrentRow(i);
            if (panel->current_flag() == anchor)
                return i;
        }
        return -1;
    }();
    ASSERT_GE(anchor_row, 0);
    panel->remove_flag_button()->click();
    EXPECT_EQ(line->flags().size(), 2);
    // There are two rows, so the other one is 1 when the anchor is at 0, and 0 otherwise.
    panel->flag_list()->setCurrentRow(anchor_row == 0 ? 1 : 0);
    panel->remove_flag_button()->click();
    EXPECT_EQ(line->flags(), QList<FlagItem*>{anchor});
}

TEST_F(FlagPalette, GroupControlsGoThroughTheCaseGroups)
{
    FlagTimelineItem* line = timeline();
    panel->bind(line);
    // The chooser captures this by reference, so assigning to it scripts what the next prompt
    // returns without opening a dialog.
    std::optional<QString> typed = QStringLiteral("  ");
    panel->set_text_chooser([&](QWidget*, const QString&, const QString&, const QString&) { return typed; });
    panel->add_group_button()->click();
    // A name of spaces only adds no group.
    EXPECT_EQ(line->flag_groups().size(), 0);
    typed = QStringLiteral(" Defence ");
    panel->add_group_button()->click();
    ASSERT_EQ(line->flag_groups().size(), 1);
    ASSERT_EQ(panel->group_list()->count(), 1);
    // Typed with a space on either side, stored and shown trimmed.
    EXPECT_EQ(panel->group_list()->item(0)->text(), QStringLiteral("Defence"));
    EXPECT_EQ(panel->group_list()->item(0)->checkState(), Qt::Checked);
    typed = QStringLiteral("Prosecution");
    panel->add_group_button()->click();
    ASSERT_EQ(panel->group_list()->count(), 2);

    // Rename, colour and remove act on the current row, so it is set before each of those steps.
    panel->group_list()->setCurrentRow(0);
    typed = QStringLiteral("   ");
    panel->rename_group_button()->click();
    // A blank answer leaves the old name in place.
    EXPECT_EQ(line->flag_groups().groups().front().name, QStringLiteral("Defence"));
    typed = QStringLiteral("Defense");
    panel->rename_group_button()->click();
    EXPECT_EQ(line->flag_groups().groups().front().name, QStringLiteral("Defense"));

    panel->group_list()->setCurrentRow(0);
    panel->set_color_chooser([](QWidget*, const QColor&, const QString&) { return QColor(QStringLiteral("#336699")); });
    panel->colour_group_button()->click();
    // Lowered first, so the case of the hex digits does not matter.
    EXPECT_EQ(line->flag_groups().groups().front().color.toLower(), QStringLiteral("#336699"));

    // Visibility is asked by id, so the id is kept while the row's check box is switched off and
    // on.
    const QString hidden = line->flag_groups().groups().front().id;
    panel->group_list()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(line->is_group_visible(hidden));
    panel->group_list()->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(line->is_group_visible(hidden));
    EXPECT_FALSE(line->visible_groups().has_value()) << "every group shown again is no filter";

    // Row 1 is "Prosecution", added second, so "Defense" is the group left.
    panel->group_list()->setCurrentRow(1);
    panel->remove_group_button()->click();
    EXPECT_EQ(line->flag_groups().size(), 1) << "removed at once, without asking";

    panel->swimlane_box()->click();
    EXPECT_TRUE(line->swimlane_mode());
}

TEST_F(FlagPalette, InsertLegendStandsBesideTheTimelineAtItsTop)
{
    FlagTimelineItem* line = timeline();
    // An offset from the origin makes the timeline's local and parent coordinates differ, so
    // mixing them up would fail the position checks.
    line->setPos(30, 40);
    panel->bind(line);
    FlagLegendItem* legend = panel->insert_legend();
    ASSERT_NE(legend, nullptr);
    const QRectF box = line->mapRectToParent(line->bounding_rect());
    // The legend starts 20 units right of the timeline's box, with both tops level.
    EXPECT_DOUBLE_EQ(legend->pos().x(), box.right() + 20);
    EXPECT_DOUBLE_EQ(legend->pos().y(), box.top());
    EXPECT_EQ(legend->source_timeline_id(), line->object_id());
    EXPECT_EQ(legend->scene(), &scene);
    EXPECT_FALSE(section(legend->object_id(), QStringLiteral("flag_legend")).isEmpty());
}
