/*
 * Checks which view counts as the live canvas of a scene, and how the selection in a focused
 * inline editor becomes a range on the item that owns the editor. EditorScene sets up the scene, a
 * shown view and a focused text item, and its select method places the cursor. The tests then
 * compare the range found with the reason given when there is none.
 */
#include "core/canvas/viewport/live_view.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

// A text object offering the range operation, the owner of an inline editor.
class RangeOwner : public QGraphicsObject
{
    Q_OBJECT
public:
    QRectF boundingRect() const override { return {0, 0, 100, 40}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
public slots:
    // The tests only look ranges up and never apply one, so the body stays empty. Being a slot
    // makes it findable by name through Qt's meta-object.
    void set_range_highlight_undoable(int, int, const QColor&) {}
};

struct EditorScene
{
    // Declared before the view, so the scene exists when the view is built and outlives it on
    // destruction.
    QGraphicsScene scene;
    QGraphicsView view{&scene};
    QGraphicsTextItem* editor = nullptr;

    explicit EditorScene(QGraphicsItem* owner)
    {
        view.show();
        if (owner)
            scene.addItem(owner);
        editor = new QGraphicsTextItem(QStringLiteral("The witness said no."), owner);
        if (!owner)
            scene.addItem(editor);
        // A text item accepts focus only once it has interaction flags, so these come before
        // setFocus.
        editor->setTextInteractionFlags(Qt::TextEditorInteraction);
        scene.setFocus();
        editor->setFocus();
    }
    void select(int anchor, int position)
    {
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
    }
};

} // namespace

TEST(LiveView, ReadOnlyViewsNeverStandInForTheCanvas)
{
    QGraphicsScene scene;
    QGraphicsView read_only(&scene);
    read_only.setInteractive(false);
    EXPECT_EQ(live_view_rules::live_view(&scene), nullptr);
    EXPECT_FALSE(live_view_rules::has_live_view(&scene));
    EXPECT_EQ(live_view_rules::live_window(&scene), nullptr);

    // The scene now lists two views with the read-only one first, so taking the first view would
    // give the wrong answer.
    QGraphicsView canvas(&scene); // added after the read-only Stage view
    EXPECT_EQ(live_view_rules::live_view(&scene), &canvas);
    EXPECT_EQ(live_view_rules::live_window(&scene), &canvas);
    EXPECT_EQ(live_view_rules::live_view(nullptr), nullptr);
}

TEST(LiveView, TextSelectionReadsTheFocusedEditor)
{
    auto* owner = new RangeOwner;
    EditorScene s(owner);
    ASSERT_TRUE(live_view_rules::text_edit_has_focus(&s.scene));

    s.select(5, 5);
    EXPECT_FALSE(live_view_rules::text_selection(&s.scene));
    EXPECT_EQ(live_view_rules::why_no_selection(&s.scene), "editor focused but nothing selected (caret only)");

    // With the anchor at 9 and the position at 4, the range is normalised to start 4 and length 9
    // - 4 = 5.
    s.select(9, 4); // dragged backwards
    const auto range = live_view_rules::text_selection(&s.scene);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->owner, owner);
    EXPECT_EQ(range->start, 4);
    EXPECT_EQ(range->length, 5);
    EXPECT_EQ(live_view_rules::why_no_selection(&s.scene), "selection present");
}

TEST(LiveView, EditorsWithoutAUsableOwnerGiveNoRange)
{
    {
        EditorScene orphan(nullptr);
        orphan.select(0, 3);
        EXPECT_FALSE(live_view_rules::text_selection(&orphan.scene));
        EXPECT_EQ(live_view_rules::why_no_selection(&orphan.scene), "editor has no owner item");
    }
    {
        // A plain rectangle item is no QObject, so it has no slot to offer even though it owns the
        // editor.
        auto* plain = new QGraphicsRectItem(0, 0, 10, 10);
        EditorScene s(plain);
        s.select(0, 3);
        EXPECT_FALSE(live_view_rules::text_selection(&s.scene));
        EXPECT_TRUE(live_view_rules::why_no_selection(&s.scene).endsWith("has no range API"));
    }
    QGraphicsScene empty;
    EXPECT_FALSE(live_view_rules::text_edit_has_focus(&empty));
    EXPECT_EQ(live_view_rules::why_no_selection(&empty),
              "nothing focused (no box in edit mode, or focus was taken away)");
    EXPECT_EQ(live_view_rules::why_no_selection(nullptr), "no scene");
}

#include "test_live_view.moc"
