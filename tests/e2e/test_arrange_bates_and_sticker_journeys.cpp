// A new user's walk through the real main window: arranging seen on the
// timeline tile and the projector preview, the page field after undoing a
// new slide, the Bates menu on a stamped page, the first exhibit sticker, a
// video's caption and the Window Tools ticks of tabbed panels.
#include "resource_journey_support.h"
#include "user_driver.h"
#include "case_rows.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/presentation_service/presentation_service.h"
#include "core/presentation_service/thumbnail_pipeline.h"
#include "core/presentation_service/thumbnail_generator.h"
#include "core/registries/dock_facade.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/stamps/bates_text_box_item.h"
#include "core/stamps/exhibit_sticker_item.h"
#include "core/video/video_controller_item.h"
#include "test_files.h"
#include "ui/docks/panel_tab_bar.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"
#include "video_journey_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>

using namespace user;

namespace {

QImage tile_picture(QWidget* window, const QString& slide_id)
{
    PresentationSlideWidget* tile = tile_of(window, slide_id);
    if (!tile || !tile->thumbnail_label)
        return {};
    return tile->thumbnail_label->pixmap().toImage();
}

QVariantMap section(const std::optional<QVariantMap>& row, const char* name)
{
    if (!row)
        return {};
    const QJsonObject meta = QJsonDocument::fromJson(row->value("metadata_json").toString().toUtf8()).object();
    return meta.value(QLatin1String(name)).toObject().toVariantMap();
}

SelectablePDFItem* first_page(GlobalStageCanvas* view)
{
    for (CanvasObjectItem* c : canvas_objects(view))
        if (auto* page = qobject_cast<SelectablePDFItem*>(c); page && page->rect().width() > 1)
            return page;
    return nullptr;
}

// Whether the entry `entry` of the menu `title` is enabled and ticked, read
// while the user has the menu open (from the menu bar, or the menu button's
// popup in themes that hide the bar); nullopt when it is not there.
struct EntryState
{
    bool enabled = false;
    bool checked = false;
};
std::optional<EntryState> read_open_menu(QMenu* menu, const QString& entry)
{
    std::optional<EntryState> out;
    for (QAction* a : menu->actions())
        if (a->text().remove(QLatin1Char('&')) == entry)
            out = EntryState{a->isEnabled(), a->isChecked()};
    return out;
}
std::optional<EntryState> entry_state(QWidget* window, const QString& title, const QString& entry)
{
    std::optional<EntryState> out;
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        if (!bar->isVisible())
            continue;
        for (QAction* top : bar->actions()) {
            if (top->text().remove(QLatin1Char('&')) != title || !top->menu())
                continue;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
            QMenu* menu = top->menu();
            if (QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000))
                out = read_open_menu(menu, entry);
            menu->close();
            QCoreApplication::processEvents();
            return out;
        }
    }
    for (QAbstractButton* burger : window->findChildren<QAbstractButton*>(QStringLiteral("btn_hamburger"))) {
        if (!burger->isVisible())
            continue;
        QTest::mouseClick(burger, Qt::LeftButton);
        auto* popup = window->findChild<QMenu*>(QStringLiteral("hamburger_menu"));
        if (!popup || !QTest::qWaitFor([popup] { return popup->isVisible(); }, 3000))
            return std::nullopt;
        for (QAction* a : popup->actions())
            if (a->menu() && a->text().remove(QLatin1Char('&')) == title) {
                QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(a).center());
                QMenu* sub = a->menu();
                if (QTest::qWaitFor([sub] { return sub->isVisible(); }, 3000))
                    out = read_open_menu(sub, entry);
                sub->close();
            }
        popup->close();
        QCoreApplication::processEvents();
        return out;
    }
    return std::nullopt;
}

// Clicks the visible panel tab reading `label`; false when none shows.
bool click_tab(QWidget* window, const QString& label)
{
    for (PanelTabBar* strip : window->findChildren<PanelTabBar*>()) {
        if (!strip->isVisible())
            continue;
        for (const QString& key : strip->keys())
            if (strip->title_for(key) == label) {
                click_at(strip, strip->tab_rect(key).center());
                return true;
            }
    }
    return false;
}

// Drops `pdf` on the canvas and clicks its first page: answers the page once
// it is selected, or null.
SelectablePDFItem* drop_and_select_page(AppMainWindow* w, GlobalStageCanvas* view, const QString& pdf)
{
    if (!drop_on_canvas(w, view, {pdf}))
        return nullptr;
    SelectablePDFItem* page = nullptr;
    if (!wait_for([&] { return (page = first_page(view)) != nullptr; }))
        return nullptr;
    click_at(view->viewport(), view_rect_of(view, page).center());
    return wait_for([&] { return context().matrix->is_selected(page->object_id()); }) ? page : nullptr;
}
} // namespace

// Bring to Front and Send to Back reach the slide's timeline tile, its
// stored thumbnail and the projector preview, not only the canvas.
TEST(Walk7Journey, ArrangingRestacksTheTimelineTileAndTheProjectorPreview)
{
    QTemporaryDir dir;
    const QString red = test_files::write_png(dir.filePath(QStringLiteral("red.png")), 360, 240, QColor(220, 30, 30));
    const QString blue = test_files::write_png(dir.filePath(QStringLiteral("blue.png")), 360, 240, QColor(30, 30, 220));
    StartedCase started(QStringLiteral("Alder v. Quarry"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_NE(view, nullptr);
    ProjectorManager* projector = context().projector_manager;
    ASSERT_NE(projector, nullptr);
    ASSERT_NE(show_panel(w, QStringLiteral("Projector")), nullptr);
    QImage frame;
    QObject::connect(projector, &ProjectorManager::frame_changed, w,
                     [&](const QImage& f) { frame = f.convertToFormat(QImage::Format_RGB32); });

    const QString lower = drop_picture(w, view, file, red, 0.42, 0.45);
    ASSERT_FALSE(lower.isEmpty());
    const QString upper = drop_picture(w, view, file, blue, 0.58, 0.55);
    ASSERT_FALSE(upper.isEmpty());
    CanvasObjectItem* red_item = find_object(view, lower);
    CanvasObjectItem* blue_item = find_object(view, upper);
    ASSERT_TRUE(red_item && blue_item);
    const QRectF overlap = red_item->sceneBoundingRect().intersected(blue_item->sceneBoundingRect());
    ASSERT_FALSE(overlap.isEmpty()) << "the pictures overlap";
    const QRectF slide = view->canvas_rect();
    const QPointF at((overlap.center().x() - slide.left()) / slide.width(),
                     (overlap.center().y() - slide.top()) / slide.height());
    const QString slide_id = current_slide();
    ASSERT_FALSE(slide_id.isEmpty());

    const auto shows = [&](bool (*colour)(QRgb), const char* what) {
        EXPECT_TRUE(wait_for([&] { return colour(colour_at(file.thumbnail(slide_id), at)); }))
            << what << ": the stored thumbnail";
        EXPECT_TRUE(wait_for([&] { return colour(colour_at(tile_picture(w, slide_id), at)); }))
            << what << ": the timeline tile";
        EXPECT_TRUE(wait_for([&] { return colour(colour_at(frame, at)); })) << what << ": the projector preview";
    };
    shows(bluish, "the blue picture dropped last lies on top");

    // The user pauses between steps: each arranging comes after the tile
    // has caught up with the click that came before it.
    const auto settled = [] {
        const ThumbnailGenerator* thumbnails = context().presentation_service->thumbnails().generator();
        return !thumbnails->timer.isActive() && !thumbnails->is_dirty();
    };
    // The red picture, right-clicked clear of the blue one, is brought to
    // the front from the canvas menu.
    const QPoint red_only = view->mapFromScene(red_item->sceneBoundingRect().topLeft() + QPointF(20, 20));
    ASSERT_TRUE(choose_from_context_menu(view, red_only, QStringLiteral("Bring to Front"), settled));
    const auto z = [&](const QString& id) {
        const auto row = file.object(id);
        return row ? row->value("z_index").toInt() : -1;
    };
    ASSERT_TRUE(wait_for([&] { return z(lower) > z(upper); })) << "Bring to Front is stored";
    shows(reddish, "Bring to Front");

    // Sent back with its key, and brought up again from the Edit menu.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(wait_for(settled));
    key(w, Qt::Key_BraceLeft, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return z(lower) < z(upper); })) << "Send to Back is stored";
    shows(bluish, "Send to Back");
    ASSERT_TRUE(wait_for(settled));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Edit"), QStringLiteral("Bring to Front")));
    ASSERT_TRUE(wait_for([&] { return z(lower) > z(upper); })) << "Bring to Front is stored";
    shows(reddish, "Edit, Bring to Front");
}

// With a stamped page selected, the Bates menu's Lock, Hide, Bates Font and
// Bold act on the page's stamp, and the case file keeps each.
TEST(Walk7Journey, TheBatesMenuActsOnTheStampOfTheSelectedPage)
{
    QTemporaryDir dir;
    const QString pdf = test_files::write_text_pdf(dir.filePath(QStringLiteral("exhibit.pdf")), 2);
    StartedCase started(QStringLiteral("Thorn v. Meadow"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_NE(view, nullptr);
    SelectablePDFItem* page = drop_and_select_page(w, view, pdf);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Apply Bates")));
    BatesTextBoxItem* stamp = nullptr;
    ASSERT_TRUE(wait_for([&] { return (stamp = first_object_of<BatesTextBoxItem>(view)) != nullptr; }));
    const QString id = stamp->object_id();

    // The page, not the small stamp, is what the user has selected.
    click_at(view->viewport(), view_rect_of(view, page).center());
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(page->object_id()); }));
    ASSERT_FALSE(context().matrix->is_selected(id));
    for (const char* entry : {"Lock Bates", "Hide Bates", "Bates Font", "Bold Bates"}) {
        const auto state = entry_state(w, QStringLiteral("Bates"), QLatin1String(entry));
        ASSERT_TRUE(state) << entry;
        EXPECT_TRUE(state->enabled) << entry << " is greyed while a stamped page is selected";
    }

    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Lock Bates")));
    EXPECT_TRUE(wait_for([&] { return section(file.object(id), "interaction").value("is_locked").toBool(); }))
        << "Lock is stored";
    ASSERT_TRUE(
        choose_menu_path(w, {QStringLiteral("Bates"), QStringLiteral("Bates Font"), QStringLiteral("Georgia")}));
    EXPECT_TRUE(wait_for([&] {
        return section(file.object(id), "content").value("font_family").toString() == QLatin1String("Georgia");
    })) << "the font is stored";
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Bold Bates")));
    EXPECT_TRUE(wait_for([&] { return section(file.object(id), "content").value("bold").toBool(); }))
        << "Bold is stored";
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Hide Bates")));
    EXPECT_TRUE(wait_for([&] { return !stamp->is_bates_visible(); }));
    const auto hidden = entry_state(w, QStringLiteral("Bates"), QStringLiteral("Hide Bates"));
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(hidden->enabled && hidden->checked) << "a hidden stamp can be shown again from its page";
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Hide Bates")));
    EXPECT_TRUE(wait_for([&] { return stamp->is_bates_visible(); }));
}

// The first exhibit sticker of a case holding one document reads 1; the
// next one 2.
TEST(Walk7Journey, TheFirstExhibitStickerOfACaseReadsOne)
{
    QTemporaryDir dir;
    const QString pdf = test_files::write_text_pdf(dir.filePath(QStringLiteral("exhibit.pdf")), 1);
    StartedCase started(QStringLiteral("Briar v. Oakes"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_NE(view, nullptr);
    SelectablePDFItem* page = drop_and_select_page(w, view, pdf);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(wait_for([&] { return file.count(QStringLiteral("exhibits")) == 1; })) << "the document is filed";

    const QString where = QStringLiteral("object_type = 'ExhibitSticker'");
    const auto numbers = [&] {
        QStringList out;
        for (const QVariantMap& row : file.objects(where))
            out << section(row, "identity").value("exhibit_no").toString();
        out.sort();
        return out;
    };
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Add Exhibit Sticker")));
    ASSERT_TRUE(wait_for([&] { return file.count(QStringLiteral("canvas_objects"), where) == 1; }));
    EXPECT_TRUE(wait_for([&] { return numbers() == QStringList{QStringLiteral("1")}; }))
        << numbers().join(QLatin1Char(',')).toStdString();
    auto* sticker = first_object_of<ExhibitStickerItem>(view);
    ASSERT_NE(sticker, nullptr);
    EXPECT_EQ(sticker->number(), QStringLiteral("1"));

    click_at(view->viewport(), view_rect_of(view, page).center());
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(page->object_id()); }));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Add Exhibit Sticker")));
    EXPECT_TRUE(wait_for([&] {
        return numbers() == QStringList({QStringLiteral("1"), QStringLiteral("2")});
    })) << numbers().join(QLatin1Char(',')).toStdString();
}

// A tabbed panel behind another is ticked in Window Tools; choosing it
// brings it to the front, choosing it again closes it.
TEST(Walk7Journey, WindowToolsTicksATimelineOpenBehindAnotherTab)
{
    StartedCase started(QStringLiteral("Sorrel v. Hale"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    DockFacade* docks = dock_facade();
    ASSERT_NE(docks, nullptr);
    const QString timeline = QStringLiteral("Presentation Timeline");
    // Window Tools names the timeline's dock by what it shows.
    const QString entry = QStringLiteral("Presentation Time Viewer");
    ASSERT_TRUE(wait_for([&] { return docks->is_dock_visible(timeline); }));
    ASSERT_TRUE(click_tab(w, QStringLiteral("Video Editor")));
    ASSERT_TRUE(wait_for([&] { return !docks->is_dock_visible(timeline); })) << "the timeline went behind";

    auto state = entry_state(w, QStringLiteral("Window Tools"), entry);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->checked) << "the open timeline shows unticked";
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), entry));
    EXPECT_TRUE(wait_for([&] { return docks->is_dock_visible(timeline); })) << "choosing it brings it to the front";
    state = entry_state(w, QStringLiteral("Window Tools"), entry);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->checked);
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), entry));
    EXPECT_TRUE(wait_for([&] { return docks->is_dock_hidden(timeline); })) << "choosing it in front closes it";
    state = entry_state(w, QStringLiteral("Window Tools"), entry);
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->checked);
}

namespace {

// The word under a video's play mark as the canvas paints it: the box
// (view pixels) of the pixels in the caption's grey below the mark.
QRect caption_box(GlobalStageCanvas* view, const VideoControllerItem* video)
{
    const QRect frame = view_rect_of(view, video);
    const QImage image = view->viewport()->grab(frame).toImage().convertToFormat(QImage::Format_RGB32);
    const double rad = 0.16 * std::min(image.width(), image.height());
    const int below = int(image.height() / 2.0 + rad) + 2;
    QRect box;
    // The frame's rounded rim, blended with the slide, is left out.
    for (int y = below; y < image.height() - 4; ++y)
        for (int x = 4; x < image.width() - 4; ++x) {
            const QRgb c = image.pixel(x, y);
            if (std::abs(qRed(c) - 170) < 30 && std::abs(qGreen(c) - 173) < 30 && std::abs(qBlue(c) - 182) < 30)
                box = box.united(QRect(x, y, 1, 1));
        }
    return box;
}

} // namespace

// A video brought back from its row shows its "Video" caption whole under
// the play mark, not cut through the middle of the word.
TEST(Walk7Journey, AVideosCaptionShowsWhole)
{
    QTemporaryDir dir;
    const QString mp4 = video_journey::make_mp4(dir.filePath(QStringLiteral("witness Ilex.mp4")));
    ASSERT_FALSE(mp4.isEmpty());
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Ilex v. Marsh")));
    const QString project = s.project();
    CaseFile file(project);
    ASSERT_TRUE(drop_on_canvas(w, s.view(), {mp4}));
    ASSERT_TRUE(
        wait_for([&] { return file.count(QStringLiteral("canvas_objects"), "object_type = 'Video'") == 1; }, 30000));
    // Reopened, the frame has no picture yet: the caption stands in for it.
    ASSERT_TRUE(reopen(s, QStringLiteral("Ilex v. Marsh"), QStringLiteral("Scratch"), project));
    GlobalStageCanvas* view = s.view();
    VideoControllerItem* video = nullptr;
    ASSERT_TRUE(wait_for([&] { return (video = video_journey::video_on(view)) != nullptr; }, 30000));
    ASSERT_GT(view_rect_of(view, video).height(), 60) << "the frame shows at a readable size";
    QRect box;
    ASSERT_TRUE(wait_for([&] { return !(box = caption_box(view, video)).isEmpty(); }, 5000)) << "no caption shows";
    // "Video" set whole is under four times as wide as its tallest letter;
    // cut through, it was six times.
    EXPECT_LT(box.width(), 4.6 * box.height()) << "the caption is cut: " << box.width() << " x " << box.height();
    EXPECT_TRUE(view_rect_of(view, video).contains(box.translated(view_rect_of(view, video).topLeft())));
}

// A slide added beside a slide showing a document shows no page of it: the
// Resource Manager's page field is empty on the new slide, reads the page
// again once the new slide is undone, and stays empty when the slide left
// for after an undo shows no page either.
TEST(Walk7Journey, ThePageFieldIsEmptyOnASlideAddedOrLeftWithoutAPage)
{
    QTemporaryDir dir;
    const QString pdf = test_files::write_letter_pdf(dir.filePath(QStringLiteral("lease.pdf")), 1);
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Hazel v. Brook")));
    const QString file_path = s.project();
    CaseFile file(file_path);
    GlobalStageCanvas* view = s.view();
    ASSERT_NE(view, nullptr);
    UIResourceManager* panel = resource_manager(w);
    ASSERT_NE(panel, nullptr);
    auto* field = panel->case_files()->findChild<QLineEdit*>(QStringLiteral("RMPageInput"));
    ASSERT_NE(field, nullptr);
    const QString first = current_slide();
    ASSERT_NE(drop_page(w, view, pdf), nullptr);
    ASSERT_TRUE(wait_for([&] { return total_pages_text(panel) == QLatin1String("Total Pages: 1"); }));
    ASSERT_TRUE(wait_for([&] { return field->text() == QLatin1String("1"); })) << field->text().toStdString();

    const auto undo = [&] {
        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_Z, Qt::ControlModifier);
    };
    const QString added = add_slide(w, file);
    ASSERT_FALSE(added.isEmpty());
    EXPECT_TRUE(wait_for([&] { return field->text().isEmpty(); }))
        << "a new slide without a page reads \"" << field->text().toStdString() << "\"";
    undo();
    ASSERT_TRUE(shown_slide(first));
    EXPECT_TRUE(wait_for(
        [&] { return file.count(QStringLiteral("slides"), QStringLiteral("slide_id = '%1'").arg(added)) == 0; }));
    EXPECT_TRUE(wait_for([&] { return field->text() == QLatin1String("1"); }))
        << "back on the page's slide the field reads \"" << field->text().toStdString() << "\"";

    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    const QString third = add_slide(w, file);
    ASSERT_FALSE(third.isEmpty());
    undo();
    ASSERT_TRUE(shown_slide(second));
    EXPECT_TRUE(wait_for([&] { return field->text().isEmpty(); }))
        << "back on a slide without a page the field reads \"" << field->text().toStdString() << "\" / "
        << total_pages_text(panel).toStdString();

    // Paged to from the document's slide, the slide without a page shows none.
    ASSERT_TRUE(click_tile(w, first));
    ASSERT_TRUE(shown_slide(first));
    EXPECT_TRUE(wait_for([&] { return field->text() == QLatin1String("1"); })) << field->text().toStdString();
    ASSERT_TRUE(click_tile(w, second));
    ASSERT_TRUE(shown_slide(second));
    EXPECT_TRUE(wait_for([&] { return field->text().isEmpty(); }))
        << "paged to a slide without a page the field reads \"" << field->text().toStdString() << "\"";

    // The same once the case is opened again, the slide's row naming the
    // document on page 0 as an earlier build stored a slide added while the
    // document was open.
    ASSERT_TRUE(reopen(s, QStringLiteral("Hazel v. Brook"), QStringLiteral("Scratch"), file_path, [&] {
        sqlite3* db = nullptr;
        const bool opened = sqlite3_open(file_path.toUtf8().constData(), &db) == SQLITE_OK;
        const QByteArray sql = QStringLiteral("UPDATE slides SET page_number = 0, pdf_path = (SELECT pdf_path FROM "
                                              "slides WHERE slide_id = '%1') WHERE slide_id = '%2'")
                                   .arg(first, second)
                                   .toUtf8();
        const bool written = opened && case_rows::exec(db, sql.constData());
        sqlite3_close(db);
        return written;
    }));
    ASSERT_FALSE(file.rows(QStringLiteral("SELECT pdf_path FROM slides WHERE slide_id = '%1'").arg(second))
                     .front()
                     .value(QStringLiteral("pdf_path"))
                     .toString()
                     .isEmpty());
    ASSERT_TRUE(shown_slide(first));
    EXPECT_TRUE(wait_for([&] { return field->text() == QLatin1String("1"); })) << field->text().toStdString();
    ASSERT_TRUE(click_tile(w, second));
    ASSERT_TRUE(shown_slide(second));
    EXPECT_TRUE(wait_for([&] { return field->text().isEmpty(); }))
        << "in the reopened case the slide without a page reads \"" << field->text().toStdString() << "\"";
}
