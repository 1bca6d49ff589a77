/*
 * Exercises the resource manager panel, its pages and their small text and layout helpers by
 * building the real widgets and reading back their texts, rows, menus and signals. Tests that need
 * a case first build a Rig and fill its store or folder, because a page loads what it lists while
 * it is being constructed. Collaborators such as a callout registry, a designation service or a
 * transcript pick are published through the shared context() before the page is built, since the
 * page constructors take none of them. Those context pointers refer to locals of the running test,
 * so a test that sets one puts it back to null at its end. Signals are often emitted by hand, so a
 * test sees just the notice it sent.
 */
#include "resource_rig.h"
#include "core/engines/transcript/sync_status.h"
#include "core/image_tools/callout_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/services/designation/deposition_sources.h"
#include "core/services/designation/designation_service.h"
#include "core/storage/video_store.h"
#include "ui/panels/resource_manager/video_source_facts.h"
#include "core/services/resources/resource_file_system.h"
#include "core/services/resources/workspace_controller.h"
#include "test_files.h"
#include "ui/panels/resource_manager/badge_strip.h"
#include "ui/panels/resource_manager/callouts_page.h"
#include "ui/panels/resource_manager/case_files_widget.h"
#include "ui/panels/resource_manager/flags_page.h"
#include "ui/panels/resource_manager/media_pages.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"
#include "ui/panels/resource_manager/resource_row_delegate.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"

#include "core/canvas/drops/drop_payload.h"
#include "core/transcript_object/transcript_pick_controller.h"
#include "core/storage/object_store.h"
#include "wait.h"
#include "ui/widgets/buttons/unavailable_control.h"

#include <QApplication>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

using badge_strip::Slot;
using case_links::CaseLinkStatus;
namespace sync_keys = qh::transcript::sync_status;

namespace {

// Fixes the name handed to ResourceRig, so tests can declare a rig without arguments and FlagRig
// can build on it with a plain default constructor.
struct Rig : ResourceRig
{
    Rig() : ResourceRig(QStringLiteral("Hazel")) {}
};

// Walks the whole tree, parents before their children, and returns the first item whose first
// column equals the name exactly. Null means no such row exists at the moment of the call, so
// callers expand a folder before they look for a file in it.
QTreeWidgetItem* find_named(QTreeWidget* tree, const QString& name)
{
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it)
        if ((*it)->text(0) == name)
            return *it;
    return nullptr;
}

} // namespace

// What each slot shows for the facts it is given; every other slot stays
// empty, and the strip never changes its width.
TEST(BadgeStrip, SlotsShowTheirMarksAndNothingElse)
{
    // One strip state with the single slot it should fill. The tooltip is compared by its
    // beginning, so wording after the first words may change freely.
    struct Case
    {
        const char* what;
        BadgeStripState state;
        Slot slot;
        QString text;
        QString tip_start;
    };
    // Each state sets the facts of one slot and leaves the rest at their defaults. That is what
    // lets the loop below demand that every other slot stays empty.
    BadgeStripState linked, missing, merged, no_sync, synced, exhibit, annotated, info;
    linked.link = CaseLinkStatus::LINKED;
    missing.link = CaseLinkStatus::MISSING;
    merged.link = CaseLinkStatus::MERGED;
    no_sync.sync_state = QString::fromLatin1(sync_keys::LINKED_NO_SYNC);
    synced.sync_state = QString::fromLatin1(sync_keys::SYNCED);
    exhibit.badges.exhibit_no = QStringLiteral("PX-3");
    annotated.badges.has_annotations = true;
    // Both sources of the info text are filled on purpose: the expected "12 Pages" shows that the
    // state's own info is preferred to the badge's "PDF".
    info.badges.info_text = QStringLiteral("PDF");
    info.info = QStringLiteral("12 Pages");
    const Case cases[] = {
        {"linked", linked, Slot::LINK, QStringLiteral("📎"), QStringLiteral("Linked")},
        {"missing", missing, Slot::LINK, QStringLiteral("⚠"), QStringLiteral("Missing")},
        {"merged", merged, Slot::LINK, QString(), QString()},
        {"no timecodes", no_sync, Slot::SYNC, QStringLiteral("⚠"), QStringLiteral("No timecodes")},
        {"synced", synced, Slot::SYNC, QString(), QString()},
        {"exhibit", exhibit, Slot::EXHIBIT, QStringLiteral("PX-3"), QStringLiteral("Exhibit PX-3")},
        {"annotated", annotated, Slot::ANNOTATION, QStringLiteral("●"), QStringLiteral("Has annotations")},
        {"info given wins", info, Slot::INFO, QStringLiteral("12 Pages"), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(badge_strip::slot_text(c.slot, c.state), c.text) << c.what;
        // An empty tip_start matches whatever tooltip comes back, so the "merged", "synced" and
        // "info given wins" rows check the text alone and leave the tooltip open.
        EXPECT_TRUE(badge_strip::slot_tooltip(c.slot, c.state).startsWith(c.tip_start)) << c.what;
        for (Slot other : badge_strip::SLOTS) {
            if (other != c.slot) {
                EXPECT_TRUE(badge_strip::slot_text(other, c.state).isEmpty()) << c.what;
            }
        }
    }
    // The sum is 202. No state is passed in, so the width cannot depend on which marks a row
    // shows, and the name beside the strip keeps its room.
    EXPECT_EQ(badge_strip::width(), 16 + 16 + 20 * 4 + 60 + 6 * 5);
    const QRect strip(0, 0, badge_strip::width(), 18);
    // Starts at 1 because each slot is compared with the one before it. Neighbours that do not
    // overlap are enough as long as SLOTS runs in the order the slots stand in the strip.
    for (int i = 1; i < int(std::size(badge_strip::SLOTS)); ++i)
        EXPECT_FALSE(badge_strip::slot_rect(badge_strip::SLOTS[i - 1], strip)
                         .intersects(badge_strip::slot_rect(badge_strip::SLOTS[i], strip)));
}

// A row's marks keep their places: the annotation mark is drawn on the same
// pixels whether or not the row also shows a link, a sync mark, an exhibit
// number and an info text, and the name's room is the same either way.
TEST(ResourceRowDelegate, AMarkThatAppearsMovesNoOtherMark)
{
    BadgeStripState alone;
    alone.badges.has_annotations = true;
    // Copied from the lone state, so the annotation mark is set in both and the facts added below
    // are the only difference between the two drawings.
    BadgeStripState crowded = alone;
    crowded.badges.exhibit_no = QStringLiteral("PX-7");
    crowded.link = CaseLinkStatus::MISSING;
    crowded.sync_state = QLatin1String(sync_keys::LINKED_NO_SYNC);
    crowded.info = QStringLiteral("3 Pages");
    // Paints one row off screen with a fresh model and delegate. Name, rectangle, font and palette
    // are the same on both calls, so a pixel that differs between the two images can come only
    // from the strip state.
    const auto draw = [](const BadgeStripState& state) {
        QStandardItemModel model;
        auto* row = new QStandardItem(QStringLiteral("Deposition exhibit.pdf"));
        // The delegate gets the strip state through the model, as a QVariant under STRIP_ROLE, and
        // not through a call of its own.
        row->setData(QVariant::fromValue(state), ResourceRowDelegate::STRIP_ROLE);
        model.appendRow(row);
        ResourceRowDelegate delegate;
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 420, 22);
        option.font = QApplication::font();
        option.fontMetrics = QFontMetrics(option.font);
        option.palette = QApplication::palette();
        option.state = QStyle::State_Enabled;
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels. Filling it white gives the scan below a known
        // background to tell drawn pixels from.
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
        // Painting is finished before the image is handed back, so no painter still holds it as
        // its device.
        painter.end();
        return image;
    };
    const QImage a = draw(alone);
    const QImage b = draw(crowded);
    // The columns the lone mark takes, right of the name.
    int first = -1;
    int last = -1;
    // Starting at column 200 keeps the name at the left from being taken for the mark; a much
    // longer name would reach into the scan. As x only grows, first is set once, at the leftmost
    // drawn column, and last ends at the rightmost one.
    for (int x = 200; x < a.width(); ++x)
        for (int y = 0; y < a.height(); ++y)
            if (a.pixel(x, y) != qRgb(255, 255, 255)) {
                first = first < 0 ? x : first;
                last = x;
            }
    ASSERT_GE(first, 0) << "the annotation mark is drawn";
    // Only the lone mark's columns are compared, over the full row height. The crowded row may
    // draw its other marks elsewhere, but a single changed pixel in this range fails the test.
    for (int x = first; x <= last; ++x)
        for (int y = 0; y < a.height(); ++y)
            ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << "the mark moved: column " << x;
}

// Percentages are cut, not rounded: 57.9 gives "57%" and 0.4 gives "0%". Text appears strictly
// between 0 and 100, so work that has not begun, is finished or reports a negative value shows
// nothing.
TEST(ResourceRowDelegate, PercentShowsOnlyWhileWorkIsPartway)
{
    EXPECT_EQ(ResourceRowDelegate::percent_text(0.4), QStringLiteral("0%"));
    EXPECT_EQ(ResourceRowDelegate::percent_text(57.9), QStringLiteral("57%"));
    EXPECT_TRUE(ResourceRowDelegate::percent_text(100.0).isEmpty());
    EXPECT_TRUE(ResourceRowDelegate::percent_text(0.0).isEmpty());
    EXPECT_TRUE(ResourceRowDelegate::percent_text(-5).isEmpty());

    // The percentage's column is kept whether work runs or not: the strip
    // and the name stand where they stood when work starts.
    const QRect row(0, 0, 600, 24);
    // The two calls differ only in the flag for running work, so any difference in rectangle or
    // layout would be a jump the user sees when work starts.
    const auto idle = ResourceRowDelegate::fit(row, false, badge_strip::EXHIBIT_MIN);
    const auto busy = ResourceRowDelegate::fit(row, true, badge_strip::EXHIBIT_MIN);
    EXPECT_EQ(idle.rect, busy.rect);
    EXPECT_EQ(idle.layout, busy.layout);
    // QRect::right() is the last column inside the rectangle, 599 for this row. The strip
    // therefore ends PERCENT_WIDTH + 5 columns before it, even on the idle row that has no
    // percentage to show.
    EXPECT_EQ(idle.rect.right(), row.right() - ResourceRowDelegate::PERCENT_WIDTH - 5);
}

// Times come in milliseconds and are cut to whole seconds: 3723456 is 1 h 2 min 3.456 s and shows
// as "1:02:03", and 59999 stays at 59 seconds. A negative time is shown as zero instead of with a
// minus sign.
TEST(ClipText, TimesCitationsAndRowTexts)
{
    EXPECT_EQ(clip_text::fmt(3723456), QStringLiteral("1:02:03"));
    EXPECT_EQ(clip_text::fmt(59999), QStringLiteral("0:00:59"));
    EXPECT_EQ(clip_text::fmt(-20), QStringLiteral("0:00:00"));
    // Carries both a time span and a page and line span. Without a sync status the times are what
    // the row shows: 65000 ms is 1:05 and 130000 ms is 2:10.
    const QVariantMap synced{{"start_ms", 65000}, {"end_ms", 130000}, {"label", "Objection to form"},
                             {"start_page", 12},  {"start_line", 3},  {"end_page", 12},
                             {"end_line", 9}};
    EXPECT_EQ(clip_text::row_text(synced), QStringLiteral("0:01:05\u20130:02:10  Objection to form"));
    // The copy keeps its start and end times, so the switch to the citation below is caused by the
    // pending status and not by missing times. The emptied label shows that no separator is left
    // hanging after the remark.
    QVariantMap pending = synced;
    pending.insert("sync_status", "pending_sync");
    pending.insert("label", "");
    EXPECT_EQ(clip_text::cite(pending), QStringLiteral("P12:3\u2013P12:9"));
    EXPECT_EQ(clip_text::row_text(pending), QStringLiteral("P12:3\u2013P12:9  (not synced yet)"));
}

// Report previews follow no link and fetch no outside picture.
TEST(ReportsWidget, PreviewLoadsNothingFromOutsideAndSaysNoProject)
{
    // Built without a rig or a designation service, which is the state in which the preview says
    // that no project is open.
    ReportsWidget page;
    EXPECT_TRUE(page.preview()->toPlainText().contains(QStringLiteral("No project open.")));
    EXPECT_FALSE(page.preview()->openLinks());
    EXPECT_FALSE(page.preview()->openExternalLinks());
    // Asks the preview for the resource directly, so the result does not depend on what a report
    // happens to contain. An invalid QVariant means nothing was loaded; the file address below
    // shows that local pictures are refused as well as remote ones.
    EXPECT_FALSE(
        page.preview()->loadResource(QTextDocument::ImageResource, QUrl("http://example.invalid/x.png")).isValid());
    EXPECT_FALSE(page.preview()->loadResource(QTextDocument::ImageResource, QUrl("file:///etc/hostname")).isValid());
    EXPECT_EQ(page.reports()->count(), 4);
    // save_to returns the error text, and an empty string means the report was written. That is
    // why failure is checked here as "not empty".
    EXPECT_FALSE(page.save_to(QStringLiteral("/nowhere/x.html")).isEmpty()) << "without a service it reports";
}

namespace {

// A stored flag row on a slide; an empty parent stands it alone, and an
// origin makes it a reference copy of a flag of that timeline.
void store_flag(DatabaseManager& db, const QString& id, const QString& parent, const QVariantMap& skeleton, double x,
                const QString& origin = {})
{
    // The skeleton holds what the card shows, such as header text and colour, while x is the
    // position on the timeline from which the date is worked out. Both are stored nested under
    // "flag" in the row's metadata JSON.
    QVariantMap flag{{"flag_skeleton", skeleton}, {"flag_content_x", x}};
    if (!origin.isEmpty())
        flag.insert("flag_origin_timeline_id", origin);
    // Called for ids that have no row yet, so the fixture relies on update_object to create the
    // row as well as to change one.
    db.objects().update_object(
        id,
        {{"object_type", "Flag"},
         {"slide_id", "s1"},
         {"parent_id", parent},
         {"metadata_json",
          QString::fromUtf8(QJsonDocument(QJsonObject{{"flag", QJsonObject::fromVariantMap(flag)}})
                                .toJson(QJsonDocument::Compact))}});
}

// One timeline with three flags and one flag that stands alone. Beta is stored first but lies
// furthest along, so sorting is visible; Alpha and Gamma share position 2.0, so the order of ties
// is too. Gamma has no header colour and the loose flag no name, which brings out the defaults. A
// page has to be built after this rig to find the flags.
struct FlagRig : Rig
{
    FlagRig()
    {
        // Flag positions count days from the start date: 2.0 with a start of 1985-10-20 gives
        // 1985-10-22. The year in the group header comes from this model as well.
        const QVariantMap dates{{"start", "1985-10-20"}, {"end", "1985-11-01"}};
        disk.db().objects().update_object(
            "tl-1",
            {{"object_type", "FlagTimeline"},
             {"slide_id", "s1"},
             {"metadata_json",
              QString::fromUtf8(
                  QJsonDocument(QJsonObject{{"flag_timeline",
                                             QJsonObject{{"timeline_date_model", QJsonObject::fromVariantMap(dates)}}}})
                      .toJson(QJsonDocument::Compact))}});
        store_flag(disk.db(), "f-beta", "tl-1", {{"header_text", "Beta"}, {"header_bg", "#D9EAD3"}}, 5.0);
        store_flag(disk.db(), "f-alpha", "tl-1", {{"header_text", "Alpha"}, {"header_bg", "#FCE5CD"}}, 2.0);
        store_flag(disk.db(), "f-gamma", "tl-1", {{"header_text", "Gamma"}}, 2.0);
        store_flag(disk.db(), "f-loose", "", {}, 1.0);
    }
};

// What the page lists, row by row: "#" a header, else a card's name.
QStringList listed(const FlagsWidget& page)
{
    // The card is tried first, so a label is read as a header only when the row is no card. A row
    // that is neither adds nothing, and the compared list would not reveal it.
    QStringList out;
    for (QWidget* row : page.rows()) {
        if (auto* card = qobject_cast<FlagCard*>(row))
            out << card->name_text();
        else if (auto* label = qobject_cast<QLabel*>(row))
            out << "# " + label->text();
    }
    return out;
}

// Looks a card up by its stored id, since names may repeat or be missing. It searches the rows now
// listed, so a card hidden by the search field is not found and null comes back. The card still
// belongs to the page.
FlagCard* flag_card(const FlagsWidget& page, const QString& id)
{
    for (QWidget* row : page.rows())
        if (auto* card = qobject_cast<FlagCard*>(row); card && card->object_id() == id)
            return card;
    return nullptr;
}

} // namespace

// No case and no live flag: nothing listed and a zero count.
TEST(FlagsWidget, EmptySourceShowsTheEmptyState)
{
    FlagsWidget page;
    EXPECT_EQ(page.card_count(), 0);
    EXPECT_EQ(page.count_text(), QStringLiteral("Total Flags: 0"));
}

// Stored flags under their timeline's year in date order (equal dates keep
// the stored order), the loose one under its own header, with the dates,
// swatches and the unnamed text the cards show.
TEST(FlagsWidget, StoredFlagsStandUnderTheirTimelineInDateOrder)
{
    FlagRig rig;
    FlagsWidget page;
    // Beta was stored first but lies at 5.0, so it comes last; Alpha and Gamma tie at 2.0 and stay
    // in stored order.
    EXPECT_EQ(listed(page),
              (QStringList{"# Timeline 1985", "Alpha", "Gamma", "Beta", "# Loose flags", "(unnamed flag)"}));
    EXPECT_EQ(page.count_text(), QStringLiteral("Total Flags: 4"));
    ASSERT_NE(flag_card(page, "f-alpha"), nullptr);
    EXPECT_EQ(flag_card(page, "f-alpha")->date_text(), QStringLiteral("1985-10-22"));
    // The colour was stored as "#FCE5CD"; the card reports it in lower case, so comparisons with
    // it must use lower case too.
    EXPECT_EQ(flag_card(page, "f-alpha")->swatch_color(), QStringLiteral("#fce5cd"));
    EXPECT_EQ(flag_card(page, "f-gamma")->swatch_color(), QStringLiteral("#cfe2f3")) << "no header colour";
    EXPECT_EQ(flag_card(page, "f-loose")->date_text(), QString()) << "no timeline, no date";
    EXPECT_EQ(flag_card(page, "f-alpha")->timeline_id(), std::optional<QString>(QStringLiteral("tl-1")));
    // No QDrag takes the data over here, so the test owns it and the unique_ptr frees it. The two
    // checks tie the ends of a drag together: what the card writes as "flag_obj:f-alpha" is read
    // by the drop decoder as the bare id.
    std::unique_ptr<QMimeData> drag(FlagCard::drag_data("f-alpha"));
    EXPECT_EQ(drag->text(), QStringLiteral("flag_obj:f-alpha"));
    EXPECT_EQ(drop_payload::decode(drag.get()).value, QStringLiteral("f-alpha"));
}

// A reference copy standing alone on its slide is listed under the timeline
// it was copied from, dated by it.
TEST(FlagsWidget, AReferenceCopyStandsUnderItsOriginTimelineWithItsDate)
{
    FlagRig rig;
    // The parent is empty, as for a loose flag; only the origin ties this copy to "tl-1". It
    // shares position 2.0 with Alpha and Gamma and was stored after them, so it is expected third.
    store_flag(rig.disk.db(), "f-copy", "", {{"header_text", "Alpha copy"}}, 2.0, "tl-1");
    FlagsWidget page;
    EXPECT_EQ(
        listed(page),
        (QStringList{"# Timeline 1985", "Alpha", "Gamma", "Alpha copy", "Beta", "# Loose flags", "(unnamed flag)"}));
    ASSERT_NE(flag_card(page, "f-copy"), nullptr);
    EXPECT_EQ(flag_card(page, "f-copy")->date_text(), QStringLiteral("1985-10-22"));
    EXPECT_EQ(flag_card(page, "f-copy")->timeline_id(), std::optional<QString>(QStringLiteral("tl-1")));
}

// The filter: trimmed, case-insensitive substring of the name; a group with
// no match loses its header; unnamed flags match only the empty filter.
TEST(FlagsWidget, TheSearchFieldFiltersByName)
{
    FlagRig rig;
    FlagsWidget page;
    // The cases run in turn on the same page. The last one clears the field after a filter that
    // matched nothing, so it also shows that rows taken out earlier come back. "unnamed" finds
    // nothing although a card reads "(unnamed flag)": the filter looks at the stored name, not at
    // the text standing in for it.
    const struct
    {
        const char* typed;
        QStringList rows;
    } cases[] = {
        {"  AL ", {"# Timeline 1985", "Alpha"}},
        {"a", {"# Timeline 1985", "Alpha", "Gamma", "Beta"}},
        {"unnamed", {}},
        {"", {"# Timeline 1985", "Alpha", "Gamma", "Beta", "# Loose flags", "(unnamed flag)"}},
    };
    for (const auto& c : cases) {
        // Setting the text refilters at once; the checks below run without a turn of the event
        // loop.
        page.search_field()->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(listed(page), c.rows) << c.typed;
        // The expected count is taken from the expected rows, leaving out those that begin with "#
        // ", so headers must not be counted as cards.
        EXPECT_EQ(page.card_count(),
                  qsizetype(std::count_if(c.rows.begin(), c.rows.end(),
                                          [](const QString& r) { return !r.startsWith("# "); })))
            << c.typed;
    }
}

// A broken metadata row drops the stored list, not the page.
TEST(FlagsWidget, AnUnreadableStoreListsNothingStored)
{
    FlagRig rig;
    // The rig's four readable flags are in the store as well, so a count of zero shows that one
    // unreadable row empties the whole stored list and is not just skipped.
    rig.disk.db().objects().update_object("f-bad", {{"object_type", "Flag"}, {"metadata_json", "{not json"}});
    FlagsWidget page;
    EXPECT_EQ(page.card_count(), 0);
    EXPECT_EQ(page.count_text(), QStringLiteral("Total Flags: 0"));
}

// The live state of a stored flag replaces its entry in place; live flags
// without a row follow.
TEST(FlagsWidget, LiveEntriesReplaceStoredOnesInPlace)
{
    // The live list names "c" before "a" on purpose. "a" still comes out first, because a live
    // entry takes the place of the stored one with the same id, while "c" has no stored row and
    // goes to the end.
    const QList<FlagEntry> stored{{"a", "A", {}, {}, {}, 1.0}, {"b", "B", {}, {}, {}, 2.0}};
    const QList<FlagEntry> live{{"c", "C", {}, {}, {}, 0.0}, {"a", "A live", QStringLiteral("#fff"), {}, {}, 3.0}};
    const QList<FlagEntry> merged = FlagsWidget::merge_entries(stored, live);
    ASSERT_EQ(merged.size(), 3);
    EXPECT_EQ(merged[0].name, QStringLiteral("A live"));
    EXPECT_EQ(merged[0].content_x, 3.0);
    EXPECT_EQ(merged[1].obj_id, QStringLiteral("b"));
    EXPECT_EQ(merged[2].obj_id, QStringLiteral("c"));
}

// Fifty registrations in one turn refresh the page once.
TEST(FlagsWidget, RegistryNoticesAreCoalescedIntoOneRefresh)
{
    // Published before the page exists, so that the page can find it while it is being built.
    MatrixSlideObjects registry;
    context().matrix = &registry;
    {
        // The inner block ends the page's life while the registry is still alive and published;
        // the context is cleared only after that.
        FlagsWidget page;
        // Building the page may already have refreshed it, so the test counts from here and not
        // from zero.
        const int before = page.refresh_count();
        for (int i = 0; i < 50; ++i)
            emit registry.object_registered(QStringLiteral("o-%1").arg(i), nullptr);
        // A removal is mixed in with the registrations, so both kinds of notice, 51 in all, have
        // to share the one refresh.
        emit registry.object_removed(QStringLiteral("o-1"));
        EXPECT_EQ(page.refresh_count(), before) << "not before the next turn";
        WAIT_TRUE_WITHIN(page.refresh_count() == before + 1, 5000);
        // Gives a second queued refresh the chance to run. Without this turn, one that comes late
        // would go unnoticed.
        QCoreApplication::processEvents();
        EXPECT_EQ(page.refresh_count(), before + 1);
    }
    context().matrix = nullptr;
}

// Cards follow registrations, removals and citation changes; a case that
// opens clears every card of the one before.
TEST(CalloutsWidget, CardsFollowTheRegistryAndACaseSwitchClearsThem)
{
    Rig rig;
    // Built before the registry is published, so only the notices below
    // reach the page.
    auto* first = make_canvas_item<CalloutItem>(QRectF(0, 0, 200, 100));
    auto* second = make_canvas_item<CalloutItem>(QRectF(0, 0, 200, 100));
    MatrixSlideObjects registry;
    context().matrix = &registry;
    CalloutsWidget page;
    EXPECT_TRUE(page.showing_empty_state());
    EXPECT_EQ(page.count_text(), QStringLiteral("Total Callouts: 0"));
    // Only the signal is sent; the item is not stored in the registry. The page adds its cards at
    // once from the notice, and the rescan after the case switch below has nothing to find.
    emit registry.object_registered(QStringLiteral("callout_aaaaaaaaaaaa"), first);
    emit registry.object_registered(QStringLiteral("callout_bbbbbbbbbbbb"), second);
    EXPECT_EQ(page.card_count(), 2);
    EXPECT_FALSE(page.showing_empty_state());
    ASSERT_EQ(page.sections().size(), 1);
    EXPECT_EQ(page.sections().front()->title(), QStringLiteral("Unlinked Callouts"));
    // A callout without a citation shows an em dash until a metadata change brings one under
    // "identity".
    EXPECT_EQ(page.card(QStringLiteral("callout_aaaaaaaaaaaa"))->citation(), QString::fromUtf8("\u2014"));
    emit registry.metadata_changed(QStringLiteral("callout_aaaaaaaaaaaa"),
                                   {{"identity", QVariantMap{{"citation", "PX-2 Callout 1"}}}});
    EXPECT_EQ(page.card(QStringLiteral("callout_aaaaaaaaaaaa"))->citation(), QStringLiteral("PX-2 Callout 1"));
    page.set_view_mode(QStringLiteral("thumb"));
    EXPECT_EQ(page.card_count(), 2) << "a view change keeps every card";
    emit registry.object_removed(QStringLiteral("callout_bbbbbbbbbbbb"));
    EXPECT_EQ(page.count_text(), QStringLiteral("Total Callouts: 1"));

    // Sent by hand with the project that is already open, which the page treats like any other
    // opening. The cards must be gone as soon as the signal returns, before the event loop has
    // run.
    emit rig.disk.db().project_opened(rig.disk.project());
    EXPECT_EQ(page.card_count(), 0) << "no card of the previous case remains";
    EXPECT_TRUE(page.showing_empty_state());
    // Lets the event loop turn so that a rescan queued by the opening has run before the count is
    // taken again.
    QTest::qWait(1);
    EXPECT_EQ(page.card_count(), 0) << "the rescan finds only what the new case registered";
    context().matrix = nullptr;
    // Deleted only after the page has dropped its cards and the registry is no longer published,
    // so no card stands for an item that is gone.
    delete first;
    delete second;
}

// The tools menu keeps one shape: entries that need files are disabled
// without a selection; the Videos page has no header entries, so no button.
TEST(UIResourceManager, MenusFollowTheSelectionAndThePage)
{
    Rig rig;
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement. It is made before the panel so that the file tree finds it.
    QFile(QDir(rig.disk.folder()).filePath("Exhibits/a.pdf")).open(QIODevice::WriteOnly);
    UIResourceManager panel;
    panel.rebuild_tools_menu();
    QAction* rename = panel.tools_menu()->findChild<QAction*>(QStringLiteral("rm_tools_batch_rename"));
    ASSERT_NE(rename, nullptr);
    EXPECT_FALSE(rename->isEnabled());
    QAction* tile = panel.tools_menu()->findChild<QAction*>(QStringLiteral("rm_tools_tile_view"));
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->isEnabled());
    ResourceFileExplorer* tree = panel.case_files()->file_explorer();
    QTreeWidgetItem* exhibits = find_named(tree, QStringLiteral("Exhibits"));
    ASSERT_NE(exhibits, nullptr);
    // Expanded before the file is looked up, so the test does not depend on a collapsed folder
    // having its rows already.
    exhibits->setExpanded(true);
    QTreeWidgetItem* pdf = find_named(tree, QStringLiteral("a.pdf"));
    ASSERT_NE(pdf, nullptr);
    pdf->setSelected(true);
    // Whether an entry is enabled is settled when the menu is built, so the new selection shows
    // only after a rebuild.
    panel.rebuild_tools_menu();
    // Looked up again because the rebuild may have replaced the actions, and the earlier pointer
    // must not be relied on after it.
    rename = panel.tools_menu()->findChild<QAction*>(QStringLiteral("rm_tools_batch_rename"));
    EXPECT_TRUE(rename->isEnabled());
    QSignalSpy tools(&panel, &UIResourceManager::file_tool_requested);
    rename->trigger();
    ASSERT_EQ(tools.size(), 1);
    // The signal carries the tool's name and then the list of selected paths, which here holds the
    // one PDF.
    EXPECT_EQ(tools.front().at(0).toString(), QStringLiteral("Batch Rename"));
    EXPECT_EQ(tools.front().at(1).toStringList().size(), 1);

    // The caller owns the menu it gets. Unlike the tools menu, which disables what does not apply,
    // the row menu leaves such an entry out, so the merge entry is checked for absence.
    std::unique_ptr<QMenu> rows(panel.build_row_menu());
    EXPECT_NE(rows->findChild<QAction*>(QStringLiteral("rm_row_put_on_canvas")), nullptr);
    EXPECT_EQ(rows->findChild<QAction*>(QStringLiteral("rm_row_merge")), nullptr) << "a case file is not linked";
    QSignalSpy placed(&panel, &UIResourceManager::file_requested);
    rows->findChild<QAction*>(QStringLiteral("rm_row_put_on_canvas"))->trigger();
    ASSERT_EQ(placed.size(), 1);

    panel.switch_view(QStringLiteral("Videos"));
    QStringList videos_entries;
    // Collects names without their state; the test of the full menus further down also checks
    // which entries are disabled.
    for (QAction* a : panel.header_menu()->actions())
        videos_entries << a->objectName();
    EXPECT_EQ(videos_entries, QStringList({"rm_header_add_folder", "rm_header_remove_folder"}));
    panel.switch_view(QStringLiteral("Case Files"));
    EXPECT_FALSE(panel.header_menu()->isEmpty());
}

// A merge whose copy cannot be made says so in one "Merge incomplete" box,
// leaves the Desktop file, and the tree keeps one root of each.
TEST(ResourceFileExplorer, AFailedMergeIsReported)
{
    Rig rig;
    const QString loose = QDir(rig.desktop.path()).filePath("memo.pdf");
    test_files::write_letter_pdf(loose, 1);
    // The bucket the copy would go to is a file: the copy cannot be made.
    const QString bucket = QDir(rig.disk.folder()).filePath("Exhibits");
    // A file with the bucket's name takes the folder's place, so nothing can be created below it.
    // This makes the copy fail whatever rights the account running the test has.
    ASSERT_TRUE(QDir(bucket).removeRecursively());
    QFile(bucket).open(QIODevice::WriteOnly);
    // Parent of the tree and the place where the message box is searched for, so a box opened
    // without this parent would not be found.
    QWidget host;
    ResourceFileExplorer tree(nullptr, &host);
    ASSERT_TRUE(tree.merge_selected_into_case({loose}));
    // The merge runs on after the call that started it, so the test keeps the event loop turning
    // until it ends, for at most ten seconds. The box must be open by the time merge_running()
    // turns false.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tree.merge_running(); }, 10000));
    auto* box = host.findChild<QMessageBox*>(QStringLiteral("MergeIncompleteBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("1 file could not be copied into the case."));
    EXPECT_TRUE(QFileInfo::exists(loose));
    EXPECT_EQ(tree.topLevelItemCount(), 3) << "case root, separator, Desktop root";
    box->close();
}

namespace {

// Knows neither a sync index nor a transcript for any source and answers with empty pointers.
// Designations cited by page and line therefore get no video times, which is why a clip below
// reads "(not synced yet)".
class NoSources : public DepositionSources
{
public:
    std::shared_ptr<const qh::transcript::SyncIndex> sync_index_for_source(const QString&) override { return {}; }
    std::shared_ptr<const qh::transcript::TranscriptModel> model_for_source(const QString&) override { return {}; }
};

} // namespace

// A report saved over an existing file replaces it whole; one that cannot be
// written says why and leaves nothing behind.
TEST(ReportsWidget, SavingReplacesWholeOrReportsTheFailure)
{
    Rig rig;
    NoSources sources;
    DesignationService service;
    // The service is given pointers to the store and to the sources. Both are declared before it,
    // so they are destroyed after it.
    service.initialize({&rig.disk.db().core(), &sources});
    context().designation_service = &service;
    ReportsWidget page;
    page.render_selected();
    EXPECT_FALSE(page.preview()->toPlainText().contains(QStringLiteral("No project open.")));

    const QString target = QDir(rig.disk.folder()).filePath("Reports/x.html");
    {
        // The inner block closes the old file, and so writes it out, before the page saves over
        // it. Its text serves as a marker: any of it left after the save would mean the file was
        // not replaced whole.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old report that is much longer than nothing at all");
    }
    EXPECT_TRUE(page.save_to(target).isEmpty());
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray html = saved.readAll();
    EXPECT_FALSE(html.contains("old report")) << "replaced whole";
    EXPECT_TRUE(html.contains("<")) << html.left(80).toStdString();

    // A folder that is a file: nothing can be written under it.
    const QString blocked = QDir(rig.disk.folder()).filePath("Reports/x.html/inner.html");
    EXPECT_FALSE(page.save_to(blocked).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(blocked));

    // Save…: the name typed in the dialog gets ".html" unless it ends with
    // it in any letter case, also after another suffix.
    QPushButton* save = nullptr;
    for (QPushButton* b : page.findChildren<QPushButton*>())
        if (b->text().startsWith(QStringLiteral("Save")))
            save = b;
    ASSERT_NE(save, nullptr);
    const struct
    {
        const char* typed;
        const char* written;
    } names[] = {{"plain", "plain.html"}, {"notes.txt", "notes.txt.html"}, {"LOUD.HTML", "LOUD.HTML"}};
    for (const auto& n : names) {
        const QString typed = QDir(rig.disk.folder()).filePath(QString::fromLatin1(n.typed));
        // The click below does not return while the dialog is open, so the answer has to be queued
        // first; it runs inside the dialog's own event loop. The path is captured by value, so the
        // callback has its own copy.
        QTimer::singleShot(0, [typed] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog && dialog->isVisible()) {
                    dialog->selectFile(typed);
                    // QFileDialog::accept is protected, so it is called by name through the
                    // meta-object, as if the user had confirmed the dialog.
                    QMetaObject::invokeMethod(dialog, "accept");
                }
        });
        save->click();
        // The click returns only after the dialog has closed and the save is done, so the file can
        // be checked straight away.
        EXPECT_TRUE(QFileInfo::exists(QDir(rig.disk.folder()).filePath(QString::fromLatin1(n.written)))) << n.typed;
        // Where a suffix was added, the name as typed must not exist as well. "LOUD.HTML" is left
        // out because there the typed and the written name are the same file.
        if (QLatin1String(n.typed) != QLatin1String(n.written)) {
            EXPECT_FALSE(QFileInfo::exists(typed)) << n.typed;
        }
    }
    context().designation_service = nullptr;
}

// Clips stand under their source; a clip without video times says so.
TEST(ClipsWidget, ListsClipsUnderTheirSource)
{
    Rig rig;
    NoSources sources;
    DesignationService service;
    service.initialize({&rig.disk.db().core(), &sources});
    context().designation_service = &service;
    rig.disk.db().video().add_video_source("dep", "", "", "", "");
    ASSERT_TRUE(service.create_affirmative("dep", 12, 3, 12, 9, {.label = "Objection to form"}));
    ClipsWidget page;
    ASSERT_EQ(page.tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* source = page.tree()->topLevelItem(0);
    EXPECT_EQ(source->text(0), QStringLiteral("Video")) << "a source without a name";
    ASSERT_EQ(source->childCount(), 1);
    EXPECT_EQ(source->child(0)->text(0), QStringLiteral("P12:3\u2013P12:9  (not synced yet)  Objection to form"));
    context().designation_service = nullptr;
}

// A clip plays what its designation plays: the cited span less its trims.
TEST(ClipsWidget, AClipPlaysItsDesignationsTrimmedSpan)
{
    Rig rig;
    NoSources sources;
    DesignationService service;
    service.initialize({&rig.disk.db().core(), &sources});
    context().designation_service = &service;
    rig.disk.db().video().add_video_source("dep", "", "", "", "");
    const std::optional<QString> id = service.create_time_only("dep", 10000, 20000);
    ASSERT_TRUE(id.has_value());
    // Trims are lengths cut from the two ends, not positions: 10000 + 1500 gives a start of 11500
    // and 20000 - 2500 an end of 17500.
    service.set_trim(*id, 1500, 2500);
    ClipsWidget page;
    ASSERT_EQ(page.tree()->topLevelItemCount(), 1);
    ASSERT_EQ(page.tree()->topLevelItem(0)->childCount(), 1);
    // The row carries the clip's cited span, untrimmed, as its payload. played_span needs the
    // service to find the trims; given null, it returns the payload's 10000 to 20000.
    const QVariantMap clip = page.tree()->topLevelItem(0)->child(0)->data(0, ClipsTree::PAYLOAD_ROLE).toMap();
    EXPECT_EQ(ClipsWidget::played_span(clip, &service), std::make_pair(qint64{11500}, qint64{17500}));
    EXPECT_EQ(ClipsWidget::played_span(clip, nullptr), std::make_pair(qint64{10000}, qint64{20000}))
        << "without the designations the row's own span";
    context().designation_service = nullptr;
}

// An armed transcript pick takes the clicked or double-clicked row's file,
// and a double-click it takes opens nothing; a row whose stored path leaves
// the case gives it nothing.
TEST(TranscriptsWidget, AnArmedPickTakesTheClickedRowsTranscript)
{
    Rig rig;
    TranscriptPickController pick;
    context().transcript_pick = &pick;
    // The first path is relative and lies inside the case, the second climbs out of it. Both
    // sources get a row; the difference shows only when a pick is offered their file.
    rig.disk.db().video().add_video_source("a", "Adams", "", "Transcripts/adams.txt", "");
    rig.disk.db().video().add_video_source("b", "Baker", "", "../outside.txt", "");
    TranscriptsWidget page;
    page.resize(300, 200);
    page.show();
    // Row positions and mouse events need a window that is laid out and on screen, so the test
    // waits for that before it clicks.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QListWidget* list = page.findChild<QListWidget*>(QStringLiteral("TranscriptsList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    // Clicks the middle of a row on the viewport, which is the widget that gets the mouse events
    // of an item view; visualItemRect is given in the same coordinates.
    const auto click_row = [list](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
    };
    QStringList linked;
    pick.begin([&linked](const QString& path) { linked << path; });
    click_row(0);
    EXPECT_EQ(linked, QStringList{QDir(rig.disk.folder()).filePath("Transcripts/adams.txt")});
    // A pick takes one file and is then over, so it has to be armed again for the next step.
    EXPECT_FALSE(pick.is_active());

    pick.begin([&linked](const QString& path) { linked << path; });
    click_row(1);
    EXPECT_EQ(linked.size(), 1) << "nothing outside the case is linked";
    EXPECT_TRUE(pick.is_active()) << "the pick waits for a transcript it can take";

    QSignalSpy opened(&page, &TranscriptsWidget::open_requested);
    QListWidgetItem* row = list->item(0);
    // The signal is sent directly, without the single clicks of a real double-click. The pick
    // still armed from the step above is therefore met by the double-click handler itself, which
    // must offer the row to it before asking to open anything.
    emit list->itemDoubleClicked(row);
    EXPECT_EQ(linked.size(), 2) << "a double-click is offered to the pick first";
    EXPECT_EQ(opened.count(), 0) << "and, taken, opens nothing";
    context().transcript_pick = nullptr;
}

// Stored deposition paths: relative ones are the case's, escaping ones are
// missing, absolute ones stay.
TEST(VideoSourceFacts, StoredPathsResolveInTheCase)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Case/Videos");
    // This is the one file the test creates. The absolute path further down comes back unchanged
    // although nothing was written there, so a result does not promise that the file exists.
    QFile(dir.filePath("Case/Videos/a.mp4")).open(QIODevice::WriteOnly);
    const QString folder = dir.filePath("Case");
    EXPECT_EQ(video_source_facts::resolve_in_case("Videos/a.mp4", folder), QDir(folder).filePath("Videos/a.mp4"));
    EXPECT_FALSE(video_source_facts::resolve_in_case("../outside.mp4", folder).has_value());
    // Starts inside the case and leaves it only after the ".." parts are worked out: "Videos/.."
    // is the case folder, and one more step up is outside. Looking at the beginning of the path
    // would not be enough.
    EXPECT_FALSE(video_source_facts::resolve_in_case("Videos/../../outside.mp4", folder).has_value());
    EXPECT_EQ(video_source_facts::resolve_in_case("/media/x/b.mp4", folder), QStringLiteral("/media/x/b.mp4"));
    EXPECT_FALSE(video_source_facts::resolve_in_case("", folder).has_value());
    // Without a case folder a relative path has nothing to stand on, so it gives no value, just as
    // an empty path does.
    EXPECT_FALSE(video_source_facts::resolve_in_case("Videos/a.mp4", QString()).has_value());
}

// Only Case Files shows at start: the other pages are built the first time
// they are viewed or asked for, once, in their own place in the stack, and
// the Transcripts page's open requests reach the panel's relay.
TEST(UIResourceManager, PagesAreBuiltOnFirstViewInTheirPlace)
{
    Rig rig;
    UIResourceManager panel;
    EXPECT_EQ(panel.findChildren<CalloutsWidget*>().size(), 0);
    EXPECT_EQ(panel.findChildren<VideosWidget*>().size(), 0);
    EXPECT_EQ(panel.findChildren<TranscriptsWidget*>().size(), 0);
    EXPECT_EQ(panel.findChildren<ReportsWidget*>().size(), 0);
    // The spy is set up before the Transcripts page exists, so the relay checked at the end has to
    // be connected when that page is built.
    QSignalSpy opened(&panel, &UIResourceManager::transcript_open_requested);
    struct Case
    {
        const char* key;
        const char* type;
    } cases[] = {{"Videos", "VideosWidget"},   {"Clips", "ClipsWidget"},       {"Transcripts", "TranscriptsWidget"},
                 {"Reports", "ReportsWidget"}, {"Callouts", "CalloutsWidget"}, {"Flags", "FlagsWidget"}};
    for (const Case& c : cases) {
        QWidget* built = panel.page(QString::fromLatin1(c.key));
        ASSERT_NE(built, nullptr) << c.key;
        // The type is checked by class name, so one loop can cover pages of different classes.
        // Asking a second time must give the same pointer and not a new page.
        EXPECT_TRUE(built->inherits(c.type)) << c.key;
        EXPECT_EQ(panel.page(QString::fromLatin1(c.key)), built) << c.key << ": built once";
    }
    EXPECT_EQ(panel.findChildren<CalloutsWidget*>().size(), 1);
    EXPECT_EQ(panel.callouts(), panel.page(QStringLiteral("Callouts")));
    EXPECT_TRUE(panel.page(QStringLiteral("Case Files"))->inherits("CaseFilesWidget"));
    auto* stack = panel.findChild<QStackedWidget*>();
    ASSERT_NE(stack, nullptr);
    // Each key's position in PAGE_KEYS must be its page's index in the stack, whichever order the
    // pages were first asked for.
    for (int i = 0; i < UIResourceManager::PAGE_KEYS().size(); ++i)
        EXPECT_EQ(stack->widget(i), panel.page(UIResourceManager::PAGE_KEYS().at(i))) << i;
    auto* transcripts = qobject_cast<TranscriptsWidget*>(panel.page(QStringLiteral("Transcripts")));
    emit transcripts->open_requested(QStringLiteral("farrow"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front().at(0).toString(), QStringLiteral("farrow"));
}

namespace {

// What a menu lists: object names in order, a disabled entry marked "~",
// a separator "|".
QStringList listed(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("|")
                                 : (a->isEnabled() ? QString() : QStringLiteral("~")) + a->objectName());
    return out;
}

} // namespace

// Both menus keep every entry in place; what is not built yet stays
// disabled whatever is selected, and says why on hover and in its text.
TEST(UIResourceManager, MenusListEveryEntryAndTheUnbuiltOnesStayDisabled)
{
    Rig rig;
    QFile(QDir(rig.disk.folder()).filePath("Exhibits/a.pdf")).open(QIODevice::WriteOnly);
    UIResourceManager panel;
    ResourceFileExplorer* tree = panel.case_files()->file_explorer();
    find_named(tree, QStringLiteral("Exhibits"))->setExpanded(true);
    QTreeWidgetItem* pdf = find_named(tree, QStringLiteral("a.pdf"));
    ASSERT_NE(pdf, nullptr);
    const QStringList unbuilt{"~rm_tools_bates", "~rm_tools_forms", "~rm_tools_add_to_reports", "~rm_tools_tag",
                              "~rm_tools_export_to"};
    // The menu is listed with and without a selection. The prefix in need is "~" when nothing is
    // selected, so "~rm_tools_batch_rename" is expected first and "rm_tools_batch_rename" after;
    // the names in unbuilt carry a fixed "~" and must stay disabled both times.
    for (const bool selected : {false, true}) {
        pdf->setSelected(selected);
        panel.rebuild_tools_menu();
        const QString need = selected ? QString() : QStringLiteral("~");
        EXPECT_EQ(listed(panel.tools_menu()),
                  QStringList({need + "rm_tools_batch_rename", unbuilt[0], need + "rm_tools_exhibit_sticker",
                               unbuilt[1], need + "rm_tools_meta_scrubber", unbuilt[2], unbuilt[3], unbuilt[4], "|",
                               "rm_tools_list_view", "rm_tools_tile_view", "rm_tools_thumb_size"}))
            << "selected: " << selected;
    }
    QAction* bates = panel.tools_menu()->findChild<QAction*>(QStringLiteral("rm_tools_bates"));
    // The name is read through caption() because the entry's own text also carries the remark that
    // it is unavailable.
    EXPECT_EQ(unavailable_control::caption(bates), QStringLiteral("Bates number"));
    EXPECT_TRUE(unavailable_control::is_marked(bates));
    EXPECT_EQ(bates->toolTip(), QStringLiteral("Not yet available."));
    EXPECT_EQ(bates->statusTip(), QStringLiteral("Not yet available."));
    // The tag entry is disabled itself and still has a submenu, whose single entry is disabled
    // too.
    QMenu* tags = panel.tools_menu()->findChild<QAction*>(QStringLiteral("rm_tools_tag"))->menu();
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(listed(tags), QStringList({"~rm_tools_tags_soon"}));

    // The two folder entries come first on all three pages and are disabled on each. Entries of a
    // page's own follow after a separator; Videos has none, so no separator is left at its end.
    const struct
    {
        const char* page;
        QStringList entries;
    } pages[] = {
        {"Case Files",
         {"~rm_header_add_folder", "~rm_header_remove_folder", "|", "~rm_header_import", "rm_header_import_deposition",
          "rm_header_import_video", "rm_header_import_transcript", "rm_header_import_pair", "~rm_header_export",
          "rm_header_file_shredder"}},
        {"Videos", {"~rm_header_add_folder", "~rm_header_remove_folder"}},
        {"Callouts",
         {"~rm_header_add_folder", "~rm_header_remove_folder", "|", "rm_header_callouts_list",
          "rm_header_callouts_thumb"}},
    };
    for (const auto& row : pages) {
        panel.switch_view(QString::fromLatin1(row.page));
        EXPECT_EQ(listed(panel.header_menu()), row.entries) << row.page;
    }
}

// Dropped videos and transcripts go to the media import, everything else to
// the file import; the page of what came in shows.
TEST(UIResourceManager, DropsRouteVideosAndTranscriptsToTheMediaImport)
{
    Rig rig;
    QTemporaryDir outside;
    UIResourceManager panel;
    QStringList media;
    // The import gets one dropped file per call, as either a video or a transcript with the other
    // path empty. The recorder marks them "V:" and "T:", and returning true reports the file as
    // taken.
    panel.set_media_imports({[&media](const QString& video, const QString& transcript) {
                                 media << (video.isEmpty() ? QStringLiteral("T:") + QFileInfo(transcript).fileName()
                                                           : QStringLiteral("V:") + QFileInfo(video).fileName());
                                 return true;
                             },
                             {}});
    QSignalSpy files(&panel, &UIResourceManager::file_requested);
    // Writes the named files outside the case and plays one whole drag onto the panel: the enter
    // event first, then the drop. The result says whether the drop was accepted.
    const auto drop = [&panel, &outside](const QStringList& names) {
        QList<QUrl> urls;
        for (const QString& name : names)
            urls << QUrl::fromLocalFile(test_files::write_file(outside.filePath(name), "x"));
        // Every drop also carries a remote address. It is no local file, so it must turn up
        // neither among the media nor among the file requests, though its name ends like a
        // video's.
        urls << QUrl(QStringLiteral("https://example.invalid/remote.mp4"));
        QMimeData data;
        data.setUrls(urls);
        // The drop goes to the widget the drag entered.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&panel, &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&panel, &event);
        return event.isAccepted();
    };
    // The upper-case suffix shows that letter case does not matter for a video. "d.mp3" and
    // "c.sbf" are neither video nor transcript here and take the ordinary file import along with
    // the PDF.
    ASSERT_TRUE(drop({"a.MP4", "b.txt", "c.sbf", "d.mp3", "e.pdf"}));
    EXPECT_EQ(media, QStringList({"V:a.MP4", "T:b.txt"}));
    QStringList others;
    for (const QList<QVariant>& call : files)
        others << QFileInfo(call.at(0).toString()).fileName();
    EXPECT_EQ(others, QStringList({"c.sbf", "d.mp3", "e.pdf"}));
    // When videos and transcripts arrive together the Videos page is shown; the second drop, with
    // a transcript alone, leads to Transcripts.
    EXPECT_EQ(panel.active_page(), QStringLiteral("Videos"));

    // Emptied so that the list compared next holds only what the second drop brought.
    media.clear();
    ASSERT_TRUE(drop({"f.srt"}));
    EXPECT_EQ(media, QStringList({"T:f.srt"}));
    EXPECT_EQ(panel.active_page(), QStringLiteral("Transcripts"));
}
