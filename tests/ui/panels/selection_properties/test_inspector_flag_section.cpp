/*
 * Exercises the flag, timeline and legend rows of the selection panel through their own widgets. A
 * test puts an item on the fixture's scene, hands it to the panel with show(), then clicks or
 * fills an editor and compares the item, its saved section and what the panel displays. The panel
 * and the application context share one undo manager, so an unwanted undo step from either shows
 * up in the same stack. Dialogs are replaced by chooser callbacks, which keeps the tests from
 * blocking on a modal window.
 */
#include "flag_test_fixture.h"

#include "core/undo/undo_manager.h"
#include "ui/panels/selection_properties/inspector_flag_section.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

namespace {

class InspectorFlags : public FlagFixture
{
protected:
    // The base fixture runs first because context() is written right after it. The undo manager is
    // in place before the panel is built, so nothing constructed here sees the context without
    // one.
    void SetUp() override
    {
        FlagFixture::SetUp();
        context().undo_manager = &history;
        history.clear();
        panel = std::make_unique<SelectionProperties>();
        panel->set_undo_manager(&history);
    }
    void TearDown() override
    {
        // The panel goes first, while the undo manager and the shown items it was given still
        // exist. The context pointer is cleared before the base teardown so that it does not
        // outlast this fixture's history.
        panel.reset();
        history.clear();
        context().undo_manager = nullptr;
        FlagFixture::TearDown();
    }

    InspectorFlagSection* rows() const { return panel->flag_rows(); }
    QVariantMap skeleton_of(const FlagItem* f) const
    {
        // A missing section or key comes back as an empty map or an invalid QVariant rather than
        // an error, and isNull() is true for an absent key as well as for a stored null.
        return section(f->object_id(), QStringLiteral("flag")).value("flag_skeleton").toMap();
    }
    FlagItem* on_line(FlagTimelineItem* line, FlagStyle style, double x = 3.0)
    {
        return line->add_flag(x, of_style(style));
    }
    void show(CanvasObjectItem* item)
    {
        // Selecting the item is what fills the rows, so editors are to be read only after this
        // call. A failed ASSERT in a helper leaves the helper alone; the calling test carries on.
        panel->set_item(item);
        ASSERT_NE(rows(), nullptr);
    }

    // Declared before the panel, so it is destroyed after it even if TearDown did not run.
    UndoManager history;
    std::unique_ptr<SelectionProperties> panel;
};

} // namespace

TEST_F(InspectorFlags, AReferenceFlagShowsOnlyItsNameAndTheNote)
{
    FlagItem* alone = flag({of_style(FlagStyle::Card), 2.0, false});
    // Guards the premise: without a reference flag the hidden rows below would prove nothing about
    // references.
    ASSERT_TRUE(alone->is_reference());
    show(alone);
    // The fixture never shows the panel, so isVisible() would be false for every child. isHidden()
    // reports whether the widget itself was explicitly hidden, which is what the section controls.
    EXPECT_FALSE(rows()->flag_rows()->isHidden());
    EXPECT_FALSE(rows()->reference_note()->isHidden());
    // A braced list in a range-for needs one element type, hence the cast of the header row to
    // QWidget*.
    for (QWidget* hidden : {rows()->when_row(), rows()->palette_row(), static_cast<QWidget*>(rows()->header_row()),
                            rows()->group_row(), rows()->end_row(), rows()->part_editor()})
        EXPECT_TRUE(hidden->isHidden()) << hidden->metaObject()->className();
    EXPECT_TRUE(panel->name_box()->isReadOnly());
    EXPECT_EQ(panel->name_box()->text(), alone->display_name());
    // Called after the flag is shown, because a later colour update is what could bring the row
    // back.
    panel->set_colors(QColor(Qt::black), QColor(Qt::white), true, true);
    EXPECT_TRUE(panel->color_row()->isHidden()) << "the colour row stays hidden for a reference";
}

TEST_F(InspectorFlags, OnlyRangedFlagsShowTheEndRow)
{
    FlagTimelineItem* line = timeline();
    struct Case
    {
        FlagStyle style;
        bool ranged;
    };
    // The unranged styles come first, so the same panel has to turn the end row from hidden to
    // shown when it reaches Bar.
    for (const Case c : {Case{FlagStyle::Card, false}, Case{FlagStyle::Marker, false}, Case{FlagStyle::Bar, true},
                         Case{FlagStyle::Band, true}, Case{FlagStyle::Lane, true}, Case{FlagStyle::Brace, true}}) {
        SCOPED_TRACE(to_string(c.style).toStdString());
        show(on_line(line, c.style));
        EXPECT_EQ(rows()->end_row()->isHidden(), !c.ranged);
        EXPECT_FALSE(rows()->when_row()->isHidden());
        EXPECT_FALSE(panel->name_box()->isReadOnly());
    }
}

TEST_F(InspectorFlags, HeaderChipsStoreTheColourAndNoneClearsIt)
{
    FlagTimelineItem* line = timeline();
    FlagItem* f = on_line(line, FlagStyle::Card);
    show(f);
    // None empties the optional instead of storing a colour, and the saved value then reads as
    // null.
    rows()->header_row()->chip(QStringLiteral("None"))->click();
    EXPECT_FALSE(f->header_bg().has_value());
    EXPECT_TRUE(skeleton_of(f).value("header_bg").isNull());
    rows()->header_row()->chip(QStringLiteral("Blue"))->click();
    EXPECT_EQ(f->header_bg(), QStringLiteral("#CFE2F3"));
    // Upper-cased before comparing, so the letter case of the saved hex text does not matter here.
    EXPECT_EQ(skeleton_of(f).value("header_bg").toString().toUpper(), QStringLiteral("#CFE2F3"));
    // The background row writes body_bg, a separate key from the header's colour, so the two
    // choices do not overwrite each other.
    rows()->background_row()->chip(QStringLiteral("Green"))->click();
    EXPECT_EQ(skeleton_of(f).value("body_bg").toString().toUpper(), QStringLiteral("#D9EAD3"));
    EXPECT_EQ(history.stack()->count(), 0) << "inspector edits are not undo steps";
    EXPECT_EQ(rows()->header_row()->chip(QStringLiteral("Blue"))->toolTip(), QStringLiteral("Color: Blue"));
}

TEST_F(InspectorFlags, ACustomColourIsAppliedAndACancelChangesNothing)
{
    FlagItem* f = on_line(timeline(), FlagStyle::Card);
    show(f);
    QString title;
    // A default-constructed QColor is invalid, which is how the chooser reports a cancel. The
    // callback captures it by reference, so assigning a colour later changes the next answer
    // without installing a new chooser.
    QColor answer;
    rows()->set_color_chooser([&](QWidget*, const QColor&, const QString& t) {
        title = t;
        return answer;
    });
    const auto before = f->body_bg();
    rows()->background_row()->custom_button()->click();
    EXPECT_EQ(title, QStringLiteral("Background colour"));
    EXPECT_EQ(f->body_bg(), before);
    answer = QColor(QStringLiteral("#123456"));
    rows()->header_row()->custom_button()->click();
    EXPECT_EQ(title, QStringLiteral("Flag colour"));
    // value_or turns a missing colour into an empty string, so the check fails plainly instead of
    // dereferencing an empty optional.
    EXPECT_EQ(f->header_bg().value_or(QString()).toLower(), QStringLiteral("#123456"));
}

TEST_F(InspectorFlags, GroupsAreAssignedAndCreatedFromTheInspector)
{
    FlagTimelineItem* line = timeline();
    (*group_service).add(QStringLiteral("Witness"), QStringLiteral("#AA0000"));
    FlagItem* f = on_line(line, FlagStyle::Card);
    show(f);
    QComboBox* combo = rows()->group_combo();
    // One entry for the Witness group, plus the entry at index 0 that a flag without a group
    // shows.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentIndex(), 0);
    combo->setCurrentIndex(1);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex(), so the test
    // sends it by hand. The item data of the row carries the group id that ends up on the flag.
    emit combo->activated(1);
    EXPECT_EQ(f->group_id(), combo->itemData(1).toString());
    EXPECT_EQ(f->header_bg().value_or(QString()).toUpper(), QStringLiteral("#AA0000")) << "the group's colour";

    // Three blanks trim to nothing, so no group may be made. The callback returns this variable by
    // reference capture, and the second click therefore gets the new text assigned below.
    std::optional<QString> typed = QStringLiteral("   ");
    rows()->set_text_chooser([&](QWidget*, const QString&, const QString&) { return typed; });
    rows()->new_group_button()->click();
    EXPECT_EQ((*group_service).groups().size(), 1) << "a blank name adds nothing";
    typed = QStringLiteral("  Police  ");
    rows()->new_group_button()->click();
    ASSERT_EQ((*group_service).groups().size(), 2);
    // A new group is appended, so the last entry is the one just made. Its name has lost the
    // surrounding blanks, and the flag joins it without a further choice in the combo.
    const FlagGroup made = (*group_service).groups().groups().back();
    EXPECT_EQ(made.name, QStringLiteral("Police"));
    EXPECT_EQ(f->group_id(), made.id);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Police"));
}

TEST_F(InspectorFlags, BodyRowsOpenAndCloseThePartEditor)
{
    FlagItem* f = on_line(timeline(), FlagStyle::Card);
    show(f);
    ASSERT_FALSE(rows()->add_body_button()->isHidden());
    EXPECT_TRUE(rows()->part_editor()->isHidden());
    // The label counts rows from one, so the added row carries the old count plus one: with one
    // row before, it reads "Editing: Body 2".
    const int rows_before = f->body_count();
    rows()->add_body_button()->click();
    ASSERT_EQ(f->body_count(), rows_before + 1);
    EXPECT_FALSE(rows()->part_editor()->isHidden());
    EXPECT_EQ(rows()->part_label()->text(), QStringLiteral("Editing: Body %1").arg(rows_before + 1));
    EXPECT_FALSE(rows()->remove_body_button()->isHidden());
    // Removing acts on the part being edited, and with that part gone the editor has to close.
    rows()->remove_body_button()->click();
    EXPECT_EQ(f->body_count(), rows_before);
    EXPECT_TRUE(rows()->part_editor()->isHidden());

    show(on_line(timeline(), FlagStyle::Marker));
    EXPECT_TRUE(rows()->add_body_button()->isHidden()) << "only cards have rows";
}

TEST_F(InspectorFlags, TheHeaderPartShowsItsFormatAndEditsIt)
{
    FlagItem* f = on_line(timeline(), FlagStyle::Card);
    show(f);
    // The part is selected on the item and not through the panel, so this also checks that the
    // panel follows the item's own selection.
    f->set_selected_part(FlagPartId::header());
    EXPECT_FALSE(rows()->part_editor()->isHidden());
    EXPECT_EQ(rows()->part_label()->text(), QStringLiteral("Editing: Header"));
    EXPECT_TRUE(rows()->bold_button()->isChecked()) << "the header is bold by default";
    EXPECT_TRUE(rows()->align_button(FlagTextAlign::Left)->isChecked());
    EXPECT_TRUE(rows()->remove_body_button()->isHidden());
    EXPECT_TRUE(rows()->palette_pair()->text_marker_shown());
    EXPECT_EQ(rows()->size_box()->text(), QStringLiteral("auto"));

    rows()->italic_button()->click();
    // setValue() emits its change signal just as typing would, so no extra signal is needed. Size
    // 0 stands for automatic and is displayed as "auto", which is why resetting to 0 below brings
    // that text back.
    rows()->size_box()->setValue(14);
    rows()->align_button(FlagTextAlign::Right)->click();
    FlagTextFormat format = f->part_format(FlagPartId::header());
    EXPECT_TRUE(format.italic);
    EXPECT_EQ(format.size, 14);
    EXPECT_EQ(format.align, FlagTextAlign::Right);
    // The alignment buttons exclude each other: choosing Right must release Left.
    EXPECT_FALSE(rows()->align_button(FlagTextAlign::Left)->isChecked());
    EXPECT_EQ(skeleton_of(f).value("header_fmt").toMap().value("size").toInt(), 14);
    rows()->size_box()->setValue(0);
    EXPECT_EQ(f->part_format(FlagPartId::header()).size, 0);
    EXPECT_EQ(rows()->size_box()->text(), QStringLiteral("auto"));

    rows()->part_colors()->chip(QStringLiteral("Yellow"))->click();
    EXPECT_EQ(f->part_color(FlagPartId::header()).value_or(QString()).toUpper(), QStringLiteral("#FFF2CC"));
}

TEST_F(InspectorFlags, WhenAndPoleEditsMoveTheFlag)
{
    FlagTimelineItem* line = timeline();
    FlagItem* f = on_line(line, FlagStyle::Card, 2.0);
    show(f);
    const QDateTime shown = rows()->when_edit()->dateTime();
    EXPECT_EQ(shown.date(), line->date_model().content_x_to_date(2.0));
    // Three days and 5400 seconds, or one and a half hours, so an edit that kept only the date
    // would fail the time check.
    const QDateTime wanted = shown.addDays(3).addSecs(90 * 60);
    rows()->when_edit()->setDateTime(wanted);
    EXPECT_EQ(line->flag_datetime(*f).date(), wanted.date());
    EXPECT_EQ(line->flag_datetime(*f).time(), wanted.time());
    // The position is stored as a floating-point content x, so the saved value is compared within
    // a tolerance.
    EXPECT_NEAR(section(f->object_id(), QStringLiteral("flag")).value("flag_content_x").toDouble(), f->content_x(),
                1e-9);
    rows()->pole_box()->setValue(4);
    EXPECT_EQ(f->pole_position(), 4);
    EXPECT_EQ(section(f->object_id(), QStringLiteral("flag")).value("flag_pole_position").toInt(), 4);

    // Showing another flag fills the editors without moving it.
    FlagItem* other = on_line(line, FlagStyle::Card, 7.0);
    // The pole box still holds 4 from the first flag. Loading the editors changes their values to
    // this flag's own, and none of those changes may be written back as an edit.
    show(other);
    EXPECT_DOUBLE_EQ(other->content_x(), 7.0);
    EXPECT_EQ(other->pole_position(), 1);
}

TEST_F(InspectorFlags, TheNameBoxRenamesTheFlagWithoutAnUndoStep)
{
    FlagItem* f = on_line(timeline(), FlagStyle::Card);
    show(f);
    panel->name_box()->setText(QStringLiteral("Arrest"));
    // setText() does not emit editingFinished, so the test sends the signal that leaving the box
    // would.
    emit panel->name_box()->editingFinished();
    EXPECT_EQ(f->display_name(), QStringLiteral("Arrest"));
    EXPECT_EQ(skeleton_of(f).value("header_text").toString(), QStringLiteral("Arrest"));
    EXPECT_EQ(history.stack()->count(), 0);
}

TEST_F(InspectorFlags, ATimelineShowsItsRangeReadOnlyName)
{
    FlagTimelineItem* line = timeline();
    show(line);
    EXPECT_FALSE(rows()->timeline_rows()->isHidden());
    EXPECT_TRUE(rows()->flag_rows()->isHidden());
    EXPECT_TRUE(panel->name_box()->isReadOnly());
    EXPECT_EQ(rows()->range_start()->date(), line->date_model().start());
    EXPECT_EQ(rows()->range_end()->date(), line->date_model().end());
    panel->set_colors(QColor(Qt::black), QColor(Qt::white), true, true);
    EXPECT_TRUE(panel->color_row()->isHidden());

    // A start after the end is put into order, and the editors show it so.
    const QDate end(2020, 3, 20);
    rows()->range_end()->setDate(end);
    // Start 25 March against end 20 March is swapped, leaving the model with 20 to 25 March. Both
    // editors must be refilled too, or they would go on showing the reversed pair.
    rows()->range_start()->setDate(QDate(2020, 3, 25));
    EXPECT_EQ(line->date_model().start(), end);
    EXPECT_EQ(line->date_model().end(), QDate(2020, 3, 25));
    EXPECT_EQ(rows()->range_start()->date(), end);
    EXPECT_EQ(rows()->range_end()->date(), QDate(2020, 3, 25));
    EXPECT_EQ(
        section(line->object_id(), QStringLiteral("flag_timeline")).value("timeline_date_model").toMap().value("start"),
        QStringLiteral("2020-03-20"));
}

TEST_F(InspectorFlags, ARangedFlagsEndIsEditedAndNeverPrecedesItsStart)
{
    FlagTimelineItem* line = timeline();
    FlagItem* bar = on_line(line, FlagStyle::Bar, 2.0);
    show(bar);
    const QDateTime start = line->flag_datetime(*bar);
    rows()->end_edit()->setDateTime(start.addDays(3));
    // Stops the test here if no end is set, since the next line dereferences the optional.
    ASSERT_TRUE(line->flag_end_datetime(*bar));
    EXPECT_EQ(line->flag_end_datetime(*bar)->date(), start.addDays(3).date());
    // A day before the start. The check fixes only the order, so an end equal to the start passes
    // too.
    rows()->end_edit()->setDateTime(start.addDays(-1));
    EXPECT_GE(*bar->end_content_x(), bar->content_x());
}

TEST_F(InspectorFlags, LegendTitleBackgroundAndShape)
{
    FlagTimelineItem* line = timeline();
    auto* legend = make_canvas_item<FlagLegendItem>(std::nullopt, line->object_id(),
                                                    options(FlagLegendItem::ELEMENT_NAME));
    scene.addItem(legend);
    show(legend);
    EXPECT_FALSE(rows()->legend_rows()->isHidden());
    EXPECT_TRUE(panel->name_box()->isReadOnly());
    EXPECT_EQ(panel->name_box()->text(), QStringLiteral("Legend"));

    rows()->legend_title()->setText(QStringLiteral("Parties"));
    // setText() and clear() reset the modified mark, so it is set by hand to make the text count
    // as typed before editingFinished is sent.
    rows()->legend_title()->setModified(true);
    emit rows()->legend_title()->editingFinished();
    EXPECT_EQ(legend->title(), QStringLiteral("Parties"));
    EXPECT_EQ(panel->name_box()->text(), QStringLiteral("Parties"));
    rows()->legend_title()->clear();
    rows()->legend_title()->setModified(true);
    emit rows()->legend_title()->editingFinished();
    // An emptied title falls back to the default text, and that text is what gets saved.
    EXPECT_EQ(legend->title(), QStringLiteral("Legend"));
    EXPECT_EQ(section(legend->object_id(), QStringLiteral("flag_legend")).value("legend_title").toString(),
              QStringLiteral("Legend"));

    rows()->legend_background()->chip(QStringLiteral("Red"))->click();
    EXPECT_EQ(legend->bg_color().toUpper(), QStringLiteral("#F4CCCC"));
    // For a legend None means white, not an absent colour as with a flag's header.
    rows()->legend_background()->chip(QStringLiteral("None"))->click();
    EXPECT_EQ(legend->bg_color().toUpper(), QStringLiteral("#FFFFFF"));

    rows()->legend_shape()->setCurrentIndex(2);
    emit rows()->legend_shape()->activated(2);
    EXPECT_EQ(legend->swatch_shape(), LegendSwatchShape::Diamond);
}

TEST_F(InspectorFlags, SelectingAnotherObjectForgetsTheFlag)
{
    FlagItem* f = on_line(timeline(), FlagStyle::Card);
    show(f);
    // The section stays in place with no item, so its rows can still be asked about after this.
    panel->set_item(nullptr);
    EXPECT_EQ(rows()->flag(), nullptr);
    EXPECT_TRUE(rows()->flag_rows()->isHidden());
    // A part selection of the forgotten flag changes nothing in the panel.
    f->set_selected_part(FlagPartId::header());
    EXPECT_TRUE(rows()->part_editor()->isHidden());
}
