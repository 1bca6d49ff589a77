/*
 * Gives one page three highlights with different ties: one drawn and shown only here, one drawn
 * here and also placed on slide_b, and one that is only a row with its home on slide_b. A single
 * delete command is then pushed, undone and redone, and the stored rows are compared at each stop.
 */
#include "tool_rig.h"

#include "core/storage/object_store.h"
#include "core/undo/delete_item_command.h"

// A PDF page deleted from the canvas takes the highlights it shows, but a
// highlight that also stands on another slide moves its home there, and a
// child whose row lives on another slide is left alone; undo brings the
// page back with everything it had.
class PageDelete : public ToolRig
{
protected:
    // The mode is set on each call because a finished drawing returns to the selection tool. The
    // id is taken from the last entry, so the newest highlight has to come last in highlights_on.
    QString draw(QPointF from)
    {
        modes->set_mode(ApplicationMode::Highlight);
        drag(on(page, from), on(page, from + QPointF(120, 40)));
        return highlights_on(page).last()->object_id();
    }
    // Lists extra placements only. The home slide is not among them, which is why the restored
    // highlight below yields just slide_b.
    QStringList placement_slides(const QString& id) const
    {
        QStringList slides;
        for (const QVariant& p : db->objects().get_placements_for_object(id))
            slides.append(p.toMap().value(QStringLiteral("slide_id")).toString());
        return slides;
    }
};

TEST_F(PageDelete, ChildrenPlacedOnOtherSlidesKeepTheirRows)
{
    const QString page_id = page->object_id();
    const QString shown_here = draw({100, 100});
    const QString also_elsewhere = draw({100, 300});
    db->objects().upsert_placement(also_elsewhere, QStringLiteral("slide_b"), {{QStringLiteral("rel_x"), 0.2}});
    // A highlight of this page whose home is already another slide.
    const QString homed_elsewhere = QStringLiteral("highlight box_elsewhere");
    // No row with this id exists yet, so the call has to create it; the check on homed_before
    // confirms that it did.
    db->objects().update_object(homed_elsewhere,
                                {{QStringLiteral("object_type"), QStringLiteral("Highlight Box")},
                                 {QStringLiteral("slide_id"), QStringLiteral("slide_b")},
                                 {QStringLiteral("parent_id"), page_id},
                                 {QStringLiteral("rel_x"), 0.3},
                                 {QStringLiteral("metadata_json"), QStringLiteral("{}")}});
    const QVariantMap homed_before = file_row(homed_elsewhere);
    ASSERT_FALSE(homed_before.isEmpty());

    // Pushing already runs the deletion once. The rows are read only after flush_deletes.
    undo->push(new DeleteItemCommand({page}, &scene, selection.get()));
    flush_deletes();
    EXPECT_TRUE(file_row(page_id).isEmpty());
    EXPECT_TRUE(file_row(shown_here).isEmpty());
    const QVariantMap moved = file_row(also_elsewhere);
    ASSERT_FALSE(moved.isEmpty()) << "the slide that also shows it keeps it";
    EXPECT_EQ(moved.value(QStringLiteral("slide_id")).toString(), QStringLiteral("slide_b"));
    EXPECT_EQ(moved.value(QStringLiteral("object_type")).toString(), QStringLiteral("Highlight Box"));
    EXPECT_EQ(moved.value(QStringLiteral("parent_id")).toString(), page_id) << "leaving the canvas is no re-parenting";
    // The placement on slide_b has become the home, so it may not remain as an extra placement as
    // well.
    EXPECT_TRUE(placement_slides(also_elsewhere).isEmpty());
    EXPECT_EQ(file_row(homed_elsewhere), homed_before);

    undo->undo();
    // The same page item returns to the scene, so the pointer held since before the deletion is
    // still good.
    ASSERT_EQ(page->scene(), &scene);
    EXPECT_FALSE(file_row(page_id).isEmpty());
    // Two, not three: the highlight homed on slide_b was never an item on this canvas.
    EXPECT_EQ(highlights_on(page).size(), 2);
    EXPECT_EQ(file_row(shown_here).value(QStringLiteral("parent_id")).toString(), page_id);
    EXPECT_EQ(file_row(also_elsewhere).value(QStringLiteral("slide_id")).toString(), QStringLiteral("slide_a"));
    EXPECT_EQ(placement_slides(also_elsewhere), QStringList{QStringLiteral("slide_b")});
    EXPECT_EQ(file_row(homed_elsewhere), homed_before);

    undo->redo();
    EXPECT_TRUE(file_row(page_id).isEmpty());
    EXPECT_FALSE(file_row(also_elsewhere).isEmpty());
    EXPECT_EQ(file_row(homed_elsewhere), homed_before);
}
