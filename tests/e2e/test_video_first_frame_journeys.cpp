// A video's first frame where a user looks for it: on the canvas after the
// case is reopened, and in the projector panel's preview of a freshly
// dropped video. The status bar readable while a menu is open, and Enter in
// a Preferences field whose value is refused: the window stays open and
// shows why.
#include "shown_widgets.h"
#include "video_journey_support.h"

#include "config/config.h"
#include "core/presentation_projector/frame_fader.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/runtime/app_context.h"
#include "core/storage/project_database.h"
#include "ui/panels/projector/projector_preview.h"
#include "ui/panels/projector/ui_projector.h"
#include "ui/preferences/app_preference_settings.h"
#include "ui/preferences/snapshot_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QStatusBar>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace video_journey;

namespace {

// The test video is plain green; the stand-in plate is near black.
bool is_green(QRgb p) { return qGreen(p) > 90 && qRed(p) < 70 && qBlue(p) < 70; }

int green_pixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (is_green(image.pixel(x, y)))
                ++n;
    return n;
}

// The share of the video's place on screen that shows green.
double green_share_of(GlobalStageCanvas* view, const VideoControllerItem* video)
{
    const QRect shown = view_rect_of(view, video).intersected(view->viewport()->rect());
    if (shown.width() < 8 || shown.height() < 8)
        return 0.0;
    const QImage grab = view->viewport()->grab(shown).toImage();
    const int samples = ((grab.width() + 1) / 2) * ((grab.height() + 1) / 2);
    return samples > 0 ? double(green_pixels(grab)) / samples : 0.0;
}

// A preference as the global database holds it, through its own connection.
QString global_preference(const QString& key)
{
    const CaseFile global(QDir(config::STATE_DIR()).filePath(QLatin1String(ProjectDatabase::GLOBAL_DB_NAME)));
    const std::vector<QVariantMap> rows = global.rows(
        QStringLiteral("SELECT value FROM app_preferences WHERE key = '%1'").arg(key));
    return rows.empty() ? QString() : rows.front().value(QStringLiteral("value")).toString();
}

} // namespace

// Reopened, the video shows its first frame on the canvas again, not the
// play-mark plate, and the stored row still binds it to its source.
TEST(Video3Journey, AReopenedCaseShowsTheVideosFirstFrame)
{
    Dropped d;
    ASSERT_TRUE(drop_video(d));
    GlobalStageCanvas* view = d.session->view();
    ASSERT_TRUE(wait_for([&] { return green_share_of(view, video_on(view)) > 0.5; }, 20000))
        << "the dropped video shows its first frame";
    CaseFile file(d.project);
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Video'")).size() == 1; }));

    ASSERT_TRUE(reopen(*d.session, QStringLiteral("Harlan v. Quay"), QStringLiteral("Harlan Other"), d.project));
    view = d.session->view();
    ASSERT_TRUE(wait_for([&] { return video_on(view) != nullptr; }, 20000)) << "the video comes back with its slide";
    VideoControllerItem* back = video_on(view);
    EXPECT_EQ(back->source_id(), d.source);
    view->centerOn(back);
    EXPECT_TRUE(wait_for([&] { return green_share_of(view, video_on(view)) > 0.5; }, 20000))
        << "the reopened video shows its first frame, not the stand-in plate";
    const std::vector<QVariantMap> rows = file.objects(QStringLiteral("object_type = 'Video'"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(section_of(rows.front(), "video").value("source_id").toString(), d.source);
}

// The projector panel previews the slide: a video dropped on it reaches the
// preview with its first frame, as the canvas shows it.
TEST(Video3Journey, AFreshlyDroppedVideoReachesTheProjectorPreviewWithItsFirstFrame)
{
    Dropped d;
    ASSERT_TRUE(drop_video(d));
    ProjectorManager* projector = context().projector_manager;
    ASSERT_NE(projector, nullptr);
    ASSERT_TRUE(wait_for([&] { return projector->is_preview_active(); }));
    GlobalStageCanvas* view = d.session->view();
    ASSERT_TRUE(wait_for([&] { return green_share_of(view, video_on(view)) > 0.5; }, 20000))
        << "the canvas shows the first frame";
    ASSERT_TRUE(d.w->parts().projector_panel);
    ProjectorPreview* preview = d.w->parts().projector_panel->preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(wait_for(
        [&] { return !preview->fader()->is_fading() && green_pixels(preview->grab().toImage()) > 100; }, 10000))
        << "the preview shows the first frame, not the stand-in plate";
}

// Enter in the snapshot folder field: a refused folder keeps the window open
// with the reason shown and the stored folder back in the field; a folder
// that is taken is stored, and Enter then closes the window as OK does.
TEST(Video3Journey, EnterOnARefusedSnapshotFolderKeepsPreferencesOpen)
{
    QTemporaryDir files;
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Ames v. Cole")));
    AppPreferenceSettings* window = open_preferences(w);
    ASSERT_NE(window, nullptr);
    auto* page = qobject_cast<SnapshotPage*>(window->stack()->currentWidget());
    ASSERT_NE(page, nullptr) << "the window opens on Screenshots";
    const QString before = page->dir_edit->text();

    click(page->dir_edit);
    ASSERT_EQ(QApplication::focusWidget(), page->dir_edit);
    key(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("/"));
    key(window, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible()) << "a refused folder keeps the window open";
    EXPECT_TRUE(page->message_label->isVisible());
    EXPECT_TRUE(page->message_label->text().contains(QStringLiteral("root of a drive")))
        << qPrintable(page->message_label->text());
    EXPECT_EQ(page->dir_edit->text(), before) << "the field shows the stored folder again";
    EXPECT_EQ(global_preference(QStringLiteral("snapshot/dir")), before) << "nothing refused is stored";

    // The same with the keypad's Enter.
    key(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("/"));
    key(window, Qt::Key_Enter);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());

    const QString folder = files.filePath(QStringLiteral("shots"));
    ASSERT_TRUE(QDir().mkpath(folder));
    key(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), folder);
    key(window, Qt::Key_Return);
    EXPECT_TRUE(wait_for([&] { return !window->isVisible(); })) << "a folder taken: Enter closes as OK does";
    EXPECT_FALSE(page->message_label->isVisible());
    EXPECT_TRUE(wait_for([&] { return global_preference(QStringLiteral("snapshot/dir")) == folder; }))
        << qPrintable(global_preference(QStringLiteral("snapshot/dir")));

    // Opened again, it shows the folder stored.
    ASSERT_EQ(open_preferences(w), window);
    EXPECT_EQ(page->dir_edit->text(), folder);
}

// The status bar stays readable while a menu is open: the pointer resting on
// each entry of the menu button's popup leaves white words on the dark bar.
TEST(Video3Journey, TheStatusBarStaysReadableWhileAMenuIsOpen)
{
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Dale v. Frost")));
    QStatusBar* bar = w->statusBar();
    ASSERT_NE(bar, nullptr);
    const int calm = contrast_on_screen(bar);
    QAbstractButton* burger = nullptr;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>(QStringLiteral("btn_hamburger")))
        if (b->isVisible())
            burger = b;
    ASSERT_NE(burger, nullptr);
    click(burger);
    auto* popup = w->findChild<QMenu*>(QStringLiteral("hamburger_menu"));
    ASSERT_TRUE(popup && wait_for([&] { return popup->isVisible(); }));
    for (QAction* entry : popup->actions()) {
        if (entry->isSeparator() || !entry->isVisible())
            continue;
        QTest::mouseMove(popup, popup->actionGeometry(entry).center());
        QCoreApplication::processEvents();
        EXPECT_GE(contrast_on_screen(bar), calm * 3 / 4) << qPrintable(entry->text());
    }
    popup->close();
}
