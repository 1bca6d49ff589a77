// Every kind a user places on a slide copies and pastes through the real
// window: a PDF page, a video, a transcript, an exhibit sticker, a flag
// timeline and a map with a pin, each copied with Ctrl+C and pasted with
// Ctrl+V or the tool menu's "Paste (Native)". Each paste is a new object
// with its own row in the case file, which the journey reads through its
// own connection.

#include "flag_journey_support.h"
#include "map_journey_support.h"
#include "transcript_journey_support.h"
#include "user_driver.h"
#include "video_journey_support.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/map_object/map_marker_item.h"
#include "core/map_object/map_object_item.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/image_tools/clipboard_blobs.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/services/import/selectable_image_item.h"
#include "core/stage/global_stage_canvas.h"
#include "core/stamps/exhibit_sticker_item.h"
#include "core/video/video_controller_item.h"
#include "test_files.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace user;

namespace {

// Copies one object at a time, reads the records this leaves on the clipboard, pastes them and
// checks the new rows and items. copy_object and paste do not assert: they return the decoded
// records and the ids of the added rows, and the tests turn an empty or wrong list into a failure.
// A PDF page, sticker, video or transcript is expected to travel as an Image record, while a
// timeline and a map keep their own type. The kinds share one case and one slide, so the slide is
// cleared between them where an earlier object could get in the way.
const QString NATIVE = QString::fromLatin1(clipboard_blobs::MIME_TYPE);

// Gives an empty list when the clipboard holds nothing in the native format, so callers can poll
// it until a copy arrives.
QList<QVariantMap> clipboard_records()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && mime->hasFormat(NATIVE) ? clipboard_blobs::decode(mime->data(NATIVE)) : QList<QVariantMap>();
}

// paste calls this before and during its wait and takes the difference between the two lists as
// what was added.
QStringList row_ids(const CaseFile& file)
{
    QStringList ids;
    for (const QVariantMap& row : file.objects())
        ids.append(row.value("object_id").toString());
    return ids;
}

// Where on an object's rectangle in the view a click selects it.
using Spot = std::function<QPoint(const QRect&)>;
// The default place to click. The video, the timeline and the map are clicked elsewhere and pass a
// spot of their own.
QPoint middle(const QRect& shown) { return shown.center(); }

// A click on the object (at `spot` of it) and Ctrl+C: the records the copy
// left, none when it left nothing.
QList<QVariantMap> copy_object(QWidget* w, GlobalStageCanvas* view, CanvasObjectItem* item, const Spot& spot = middle)
{
    // Old records must go first, or a copy that did nothing would appear to have left the previous
    // object's records.
    QGuiApplication::clipboard()->clear();
    // Centring can scroll the view, so pending events are handled before the item's rectangle is
    // turned into a click position.
    view->centerOn(item);
    QCoreApplication::processEvents();
    click_at(view->viewport(), spot(view_rect_of(view, item)));
    // The object must be the whole selection. With a second one selected, Ctrl+C could leave more
    // than the one record the tests expect.
    if (!wait_for([&] { return context().matrix->get_selection() == QStringList{item->object_id()}; }))
        return {};
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_C, Qt::ControlModifier);
    // The result of the wait is not needed: after a timeout the list returned below is empty,
    // which tells the caller the same.
    wait_for([] { return !clipboard_records().isEmpty(); }, 5000);
    return clipboard_records();
}

// Ctrl+V or the tool menu's "Paste (Native)": the rows it added.
QStringList paste(QWidget* w, GlobalStageCanvas* view, const CaseFile& file, bool from_menu, int rows = 1)
{
    // Taken before the paste, so only ids that are new since then count as added, whatever rows
    // the case already holds.
    const QStringList before = row_ids(file);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    if (from_menu) {
        if (!pick_from_any_menu(w, QStringLiteral("Paste (Native)")))
            return {};
    } else {
        key(w, Qt::Key_V, Qt::ControlModifier);
    }
    QStringList added;
    wait_for([&] {
        // Starts afresh at each try. Otherwise an id found twice would be listed twice, and a
        // single new row could pass for two.
        added.clear();
        for (const QString& id : row_ids(file))
            if (!before.contains(id))
                added.append(id);
        // Stops once enough rows are there, so a paste that brings several must ask for that
        // number: the map passes 2, for itself and its pin. After a timeout the list holds
        // whatever did arrive.
        return added.size() >= rows;
    });
    return added;
}

// Everything on the slide selected and deleted, for the next kind.
void clear_slide(QWidget* w, GlobalStageCanvas* view)
{
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_A, Qt::ControlModifier);
    key(w, Qt::Key_Delete);
    // Waits for the canvas only. Rows still in the case file do no harm, because paste compares
    // against its own list of earlier ids.
    wait_for([&] { return canvas_objects(view).empty(); });
}

QString type_of_row(const CaseFile& file, const QString& id)
{
    // A missing row gives an empty type, which fails the caller's comparison without dereferencing
    // an empty optional.
    const std::optional<QVariantMap> row = file.object(id);
    return row ? row->value("object_type").toString() : QString();
}

} // namespace

TEST(ClipboardKindsJourney, EveryPlacedKindCopiesAndPastesAsANewObject)
{
    QTemporaryDir dir;
    const QString pdf = test_files::write_text_pdf(dir.filePath(QStringLiteral("exhibit.pdf")), 1);
    const QString video = video_journey::make_mp4(dir.filePath(QStringLiteral("witness Quay.mp4")));
    const QString transcript = write_qa_transcript(dir.filePath(QStringLiteral("Quay deposition.txt")), 20);
    // An empty path means no video was made, and the test stops before it opens a case.
    ASSERT_FALSE(video.isEmpty());
    StartedCase started(QStringLiteral("Fenwick v. Marr"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;

    // The size a pasted object shows, against its source's.
    const auto same_size = [&](const QString& id, const QSizeF& size) {
        // The item may appear later than its row, so a missing one counts as not yet the same size
        // and the surrounding wait tries again.
        CanvasObjectItem* pasted = find_object(view, id);
        if (!pasted)
            return false;
        const QSizeF got = pasted->bounding_rect().size();
        // Compares the items' own rectangles, so position plays no part. Each side may differ by
        // less than 1.5, which allows for rounding when an object becomes a picture.
        return std::abs(got.width() - size.width()) < 1.5 && std::abs(got.height() - size.height()) < 1.5;
    };

    // A PDF page: the picture of the page alone, as an image of its size.
    ASSERT_TRUE(drop_on_canvas(w, view, {pdf}));
    SelectablePDFItem* page = nullptr;
    // The assignment inside the condition leaves `page` set as soon as the wait succeeds. The same
    // pattern serves for the other kinds.
    ASSERT_TRUE(wait_for([&] { return (page = first_object_of<SelectablePDFItem>(view)) != nullptr; }));
    // The item can be on the canvas before its row is written, so the row is awaited too.
    // Otherwise paste could count the page's own late row as an added one.
    ASSERT_TRUE(wait_for([&] { return file.object(page->object_id()).has_value(); }));
    QList<QVariantMap> records = copy_object(w, view, page);
    ASSERT_EQ(records.size(), 1) << "Ctrl+C of a page copies it";
    EXPECT_EQ(records[0].value("type").toString(), QStringLiteral("Image"));
    // The page's picture travels inside the record, unlike the placed photo in the second test,
    // whose record only names a file.
    EXPECT_FALSE(records[0].value("image_data").toString().isEmpty());
    QStringList added = paste(w, view, file, false);
    ASSERT_EQ(added.size(), 1) << "Ctrl+V of the page adds one object";
    EXPECT_EQ(type_of_row(file, added[0]), QStringLiteral("Image"));
    EXPECT_TRUE(wait_for([&] { return same_size(added[0], page->bounding_rect().size()); }));
    // One undo takes the paste back and uncovers the page.
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return find_object(view, added[0]) == nullptr; }));

    // Its exhibit sticker, from the Bates menu on the selected page.
    click_at(view->viewport(), view_rect_of(view, page).center());
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(page->object_id()); }));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Add Exhibit Sticker")));
    ExhibitStickerItem* sticker = nullptr;
    ASSERT_TRUE(wait_for([&] { return (sticker = first_object_of<ExhibitStickerItem>(view)) != nullptr; }));
    ASSERT_TRUE(wait_for([&] { return file.object(sticker->object_id()).has_value(); }));
    records = copy_object(w, view, sticker);
    ASSERT_EQ(records.size(), 1) << "Ctrl+C of a sticker copies it";
    EXPECT_EQ(records[0].value("type").toString(), QStringLiteral("Image"));
    added = paste(w, view, file, true);
    ASSERT_EQ(added.size(), 1) << "Paste (Native) of the sticker adds one object";
    EXPECT_EQ(type_of_row(file, added[0]), QStringLiteral("Image"));
    EXPECT_TRUE(wait_for([&] { return same_size(added[0], sticker->bounding_rect().size()); }));
    clear_slide(w, view);

    // A video: the picture of its frame.
    ASSERT_TRUE(drop_on_canvas(w, view, {video}));
    VideoControllerItem* clip = nullptr;
    ASSERT_TRUE(wait_for([&] { return (clip = video_journey::video_on(view)) != nullptr; }, 30000));
    ASSERT_TRUE(wait_for([&] { return file.object(clip->object_id()).has_value(); }));
    // Clicks below the middle: in a rectangle 300 high the centre is at 150 and the click at 250,
    // five sixths of the way down.
    records = copy_object(w, view, clip, [](const QRect& r) { return r.center() + QPoint(0, r.height() / 3); });
    ASSERT_EQ(records.size(), 1) << "Ctrl+C of a video copies it";
    EXPECT_EQ(records[0].value("type").toString(), QStringLiteral("Image"));
    added = paste(w, view, file, true);
    ASSERT_EQ(added.size(), 1) << "Paste (Native) of the video adds one object";
    EXPECT_EQ(type_of_row(file, added[0]), QStringLiteral("Image"));
    EXPECT_TRUE(wait_for([&] { return same_size(added[0], clip->bounding_rect().size()); }));
    clear_slide(w, view);

    // A transcript: the picture of the sheet.
    ASSERT_TRUE(drop_on_canvas(w, view, {transcript}));
    TranscriptControllerItem* sheet = nullptr;
    ASSERT_TRUE(wait_for([&] { return (sheet = first_object_of<TranscriptControllerItem>(view)) != nullptr; }, 30000));
    ASSERT_TRUE(wait_for([&] { return file.object(sheet->object_id()).has_value(); }));
    records = copy_object(w, view, sheet);
    ASSERT_EQ(records.size(), 1) << "Ctrl+C of a transcript copies it";
    EXPECT_EQ(records[0].value("type").toString(), QStringLiteral("Image"));
    added = paste(w, view, file, false);
    ASSERT_EQ(added.size(), 1) << "Ctrl+V of the transcript adds one object";
    EXPECT_EQ(type_of_row(file, added[0]), QStringLiteral("Image"));
    clear_slide(w, view);

    // A flag timeline: a timeline of its own, with the same dates.
    const QString line_id = draw_timeline(w, view, file);
    ASSERT_FALSE(line_id.isEmpty());
    FlagTimelineItem* line = timeline_on(view, line_id);
    ASSERT_NE(line, nullptr);
    // Clicks 8 pixels below the top edge, halfway across, instead of in the middle of the
    // timeline.
    records = copy_object(w, view, line, [](const QRect& r) { return QPoint(r.center().x(), r.top() + 8); });
    ASSERT_EQ(records.size(), 1) << "Ctrl+C of a timeline copies it";
    EXPECT_EQ(records[0].value("type").toString(), QStringLiteral("FlagTimeline"));
    added = paste(w, view, file, false);
    ASSERT_FALSE(added.isEmpty()) << "Ctrl+V of the timeline adds it";
    QString pasted_line;
    // The paste may add other rows as well, so the timeline is picked by its type and not by its
    // place in the list.
    for (const QString& id : added)
        if (type_of_row(file, id) == QLatin1String("FlagTimeline"))
            pasted_line = id;
    ASSERT_FALSE(pasted_line.isEmpty());
    // Reads both rows at each try and compares the whole stored date model, so a date that is
    // missing, extra or changed fails it.
    EXPECT_TRUE(wait_for([&] {
        return section_of(*file.object(pasted_line), "flag_timeline").value("timeline_date_model") ==
            section_of(*file.object(line_id), "flag_timeline").value("timeline_date_model");
    })) << "the copy keeps the dates";
    clear_slide(w, view);

    // A map with a pin: one new map, its pin on it at the same place.
    MapObjectItem* map = place_map(w, view, QSize(300, 200));
    ASSERT_NE(map, nullptr);
    const QString map_id = map->object_id();
    // The double click opens the map for editing, which is_filling reports. The marker button is
    // looked up only after that.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, map).center());
    ASSERT_TRUE(wait_for([&] { return map->is_filling(); }));
    QAbstractButton* arm = button(w, QStringLiteral("+ Marker"));
    ASSERT_NE(arm, nullptr);
    click(arm);
    // With the marker button pressed, this click sets the pin, 40 pixels right of and 30 below the
    // viewport's middle. Away from the centre, the pin makes the later comparison of coordinates
    // say more than a default place would.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->viewport()->rect().center() + QPoint(40, 30));
    ASSERT_TRUE(wait_for([&] { return !map->markers().isEmpty(); }));
    const QString pin_id = map->markers().first()->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(pin_id).has_value(); }));
    // The editor has to be left first, so that the next click selects the map as an object on the
    // slide.
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !map->is_filling(); })) << "Escape leaves the map editor";
    // Clicks 12 pixels inside the top left corner, well away from the pin, so that the map and not
    // its marker is selected.
    records = copy_object(w, view, map, [](const QRect& r) { return r.topLeft() + QPoint(12, 12); });
    ASSERT_EQ(records.size(), 1) << "the pin travels inside the map's record";
    EXPECT_EQ(records[0].value("type").toString(), QStringLiteral("Map"));
    // The single top record holds the pin as its only child, which is how two objects come from
    // one record.
    ASSERT_EQ(records[0].value("children").toList().size(), 1);
    added = paste(w, view, file, true, 2);
    ASSERT_EQ(added.size(), 2) << "Paste (Native) of the map adds the map and its pin";
    QString pasted_map;
    QString pasted_pin;
    // The condition chooses which variable receives the id: a Map row goes to the first, anything
    // else to the second. The type check below then proves that the other row is a marker.
    for (const QString& id : added)
        (type_of_row(file, id) == QLatin1String("Map") ? pasted_map : pasted_pin) = id;
    ASSERT_FALSE(pasted_map.isEmpty());
    EXPECT_EQ(type_of_row(file, pasted_pin), QStringLiteral("MapMarker"));
    // The parent must be the new map's id. A pin that kept its old parent would belong to the
    // source map instead.
    EXPECT_TRUE(wait_for([&] { return file.object(pasted_pin)->value("parent_id").toString() == pasted_map; }))
        << "the pin stands on the new map";
    // The source pin is read once, the copy at each try. A tolerance of 1e-6 degrees is about 0.1
    // m of latitude, so only rounding passes.
    const QVariantMap geo = section_of(*file.object(pin_id), "geo");
    EXPECT_TRUE(wait_for([&] {
        const QVariantMap copied = section_of(*file.object(pasted_pin), "geo");
        return std::abs(copied.value("lon").toDouble() - geo.value("lon").toDouble()) < 1e-6 &&
            std::abs(copied.value("lat").toDouble() - geo.value("lat").toDouble()) < 1e-6;
    })) << "at the same place on earth";
    // The stored viewports must be equal, so the new map shows the same part of the world as its
    // source.
    EXPECT_EQ(section_of(*file.object(pasted_map), "map").value("map_viewport"),
              section_of(*file.object(map_id), "map").value("map_viewport"));

    // Nothing selected: Ctrl+C leaves what the clipboard held.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    click_at(view->viewport(), QPoint(4, 4));
    wait_for([] { return context().matrix->get_selection().isEmpty(); });
    key(w, Qt::Key_C, Qt::ControlModifier);
    // When Ctrl+C is meant to do nothing there is no change to wait for, so pending events are
    // handled before the text is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

// A placed photo copies by its file: Ctrl+C names the file instead of
// carrying its pixels, and Ctrl+V reads that file back into a new picture of
// the same size.
TEST(ClipboardKindsJourney, APlacedPhotoCopiesByItsFileAndPastesAsANewPicture)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("site photo.png"));
    QImage pixels(240, 160, QImage::Format_RGB32);
    pixels.fill(QColor(30, 120, 200));
    ASSERT_TRUE(pixels.save(photo));
    StartedCase started(QStringLiteral("Quarry v. Hale"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;

    ASSERT_TRUE(drop_on_canvas(w, view, {photo}));
    SelectableImageItem* placed = nullptr;
    ASSERT_TRUE(wait_for([&] { return (placed = first_object_of<SelectableImageItem>(view)) != nullptr; }));
    ASSERT_TRUE(wait_for([&] { return file.object(placed->object_id()).has_value(); }));
    // The path comes from the placed item, and the file must exist because the paste will read it
    // again.
    ASSERT_TRUE(QFileInfo::exists(placed->file_path())) << "the photo is filed in the case";
    const QList<QVariantMap> records = copy_object(w, view, placed);
    ASSERT_EQ(records.size(), 1) << "Ctrl+C of the photo copies it";
    EXPECT_EQ(records[0].value("type").toString(), QStringLiteral("Image"));
    EXPECT_EQ(records[0].value("file_path").toString(), placed->file_path());
    // Asks whether the key is there at all, so even an empty image_data entry would fail.
    EXPECT_FALSE(records[0].contains("image_data")) << "the pixels travelled beside the file's name";

    const QStringList added = paste(w, view, file, false);
    ASSERT_EQ(added.size(), 1) << "Ctrl+V of the photo adds one picture";
    EXPECT_EQ(type_of_row(file, added[0]), QStringLiteral("Image"));
    CanvasObjectItem* pasted = nullptr;
    // The row is already there at this point, but the item may follow later, so the wait also
    // fetches the pointer used below.
    ASSERT_TRUE(wait_for([&] { return (pasted = find_object(view, added[0])) != nullptr; }));
    // Measured against the placed photo and not against 240 by 160, so the check holds whatever
    // size the photo was given on the slide.
    const QSizeF want = placed->bounding_rect().size();
    const QSizeF got = pasted->bounding_rect().size();
    EXPECT_NEAR(got.width(), want.width(), 1.5);
    EXPECT_NEAR(got.height(), want.height(), 1.5);
}
