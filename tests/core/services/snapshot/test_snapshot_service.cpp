// The snapshot service: each mode's refusals reach the user as their own
// text, and a capture lands as a whole file named by the second it was
// taken, sized and stamped for the chosen resolution, counted once.
#include "core/diagnostics/logger.h"
#include "core/services/snapshot/snapshot_service.h"
#include "wait.h"

#include <QByteArrayList>
#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The fixed clock makes file names predictable: this time gives Snapshot_2026-08-19_141233 plus
// the format's extension.
const QDateTime WHEN(QDate(2026, 8, 19), QTime(14, 12, 33));

// A snapshot service whose surroundings are all replaced by fields. The callbacks read the fields
// when they are called, so a test can change the target, resolution, format or failure switches
// after construction and before it captures. They hold a pointer to this Rig, which therefore has
// to stay in place while the service lives.
struct Rig
{
    QTemporaryDir folder;
    QWidget widget;
    int dpi = 300;
    qh::snapshot::SnapshotFormat format = qh::snapshot::PNG();
    QWidget* target = &widget;
    QPixmap grab;
    bool render_fails = false;
    bool no_folder = false;
    QStringList counted;
    QList<double> render_scales;
    bool clipboard_on = false;
    QList<QImage> copied;
    // Declared last so that it is destroyed first, while the folder, widget and lists its
    // callbacks use still exist.
    std::unique_ptr<SnapshotService> service;

    Rig()
    {
        widget.resize(40, 24);
        // Much larger than the 40 x 24 widget, so the size of a written file shows whether it came
        // from the screen or from the window.
        QPixmap screen(1000, 600);
        screen.fill(Qt::darkCyan);
        grab = screen;
        SnapshotCollaborators with;
        with.resolve_target = [this] {
            return SnapshotTarget{target, QStringLiteral("panel"), QStringLiteral("left_docs")};
        };
        // Stands in for drawing the widget at a larger scale and reports back before it returns. A
        // scale of 3.125 turns 40 x 24 into 125 x 75; int() cuts off fractions. A failed render is
        // reported as a null image, not by leaving the callback uncalled.
        with.render = [this](QWidget* w, double scale, std::function<void(const QImage&)> done) {
            render_scales << scale;
            QImage image(int(w->width() * scale), int(w->height() * scale), QImage::Format_ARGB32);
            image.fill(Qt::white);
            done(render_fails ? QImage() : image);
        };
        with.grab_screen = [this] { return grab; };
        // An empty optional means there is no folder to save in. After folder.remove() this still
        // returns a value, so that failure shows up later, when the file is written.
        with.ensure_dir = [this]() -> std::optional<QString> {
            if (no_folder)
                return std::nullopt;
            return folder.path();
        };
        with.clock = [] { return WHEN; };
        with.dpi = [this] { return dpi; };
        with.format = [this] { return format; };
        with.copies_to_clipboard = [this] { return clipboard_on; };
        with.copy_to_clipboard = [this](const QImage& image) { copied << image; };
        with.record_usage = [this](const QString& action) { counted << action; };
        service = std::make_unique<SnapshotService>(std::move(with));
    }

    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }
};

// ImageMagick's reading of a file's density, in pixels per inch.
double density_of(const QString& path)
{
    QProcess identify;
    // Reads the density with a separate program, so the check does not rest on Qt reading back
    // what Qt wrote. ImageMagick has to be installed; %x is the horizontal density.
    identify.start(QStringLiteral("identify"),
                   {QStringLiteral("-units"), QStringLiteral("PixelsPerInch"), QStringLiteral("-format"),
                    QStringLiteral("%x"), path});
    identify.waitForFinished(20000);
    return QString::fromLatin1(identify.readAllStandardOutput()).trimmed().toDouble();
}

} // namespace

// Each row breaks one thing in a fresh Rig, captures, and expects one refused signal with a code,
// no captured signal and no file left behind. The signal carries the code; refusal_text() turns it
// into the sentence for the user, so both are checked.
TEST(SnapshotService, EachModesRefusalIsOneSignalWithItsOwnText)
{
    struct Case
    {
        const char* what;
        std::function<void(Rig&)> arrange;
        std::function<void(SnapshotService&)> act;
        QString code;
        QString text;
    };
    // Shared by the three modes: a failed window render, an empty screen grab and an empty region
    // picture look the same to the user.
    const QString render_text = QStringLiteral(
        "The snapshot could not be drawn. Try a lower resolution in Preferences ▸ Snapshots.");
    const QString unwritable_text = QStringLiteral(
        "The snapshot could not be saved. Check the folder in Preferences ▸ Snapshots.");
    const std::vector<Case> cases{
        {"window, nothing focused", [](Rig& r) { r.target = nullptr; }, [](SnapshotService& s) { s.capture_window(); },
         QStringLiteral("no_target"), QStringLiteral("Click the canvas or a panel first, then take the snapshot.")},
        {"window, no area", [](Rig& r) { r.widget.resize(0, 10); }, [](SnapshotService& s) { s.capture_window(); },
         QStringLiteral("empty_target"), QStringLiteral("There is nothing on screen to capture there.")},
        {"window, render fails", [](Rig& r) { r.render_fails = true; }, [](SnapshotService& s) { s.capture_window(); },
         QStringLiteral("render"), render_text},
        {"full screen, empty grab", [](Rig& r) { r.grab = QPixmap(); },
         [](SnapshotService& s) { s.capture_fullscreen(); }, QStringLiteral("render"), render_text},
        {"region, empty picture", [](Rig&) {}, [](SnapshotService& s) { s.capture_region(QPixmap()); },
         QStringLiteral("render"), render_text},
        {"full screen, no folder", [](Rig& r) { r.no_folder = true; },
         [](SnapshotService& s) { s.capture_fullscreen(); }, QStringLiteral("unwritable"), unwritable_text},
        {"region, no folder", [](Rig& r) { r.no_folder = true; },
         [](SnapshotService& s) {
             // The picture has to be a real one, since an empty one is refused as "render" and
             // would hide the missing folder.
             QPixmap picture(20, 20);
             picture.fill(Qt::red);
             s.capture_region(picture);
         },
         QStringLiteral("unwritable"), unwritable_text},
        {"window, folder is gone at write time", [](Rig& r) { r.folder.remove(); },
         [](SnapshotService& s) { s.capture_window(); }, QStringLiteral("unwritable"), unwritable_text},
        {"region overlay could not freeze", [](Rig&) {},
         [](SnapshotService& s) { s.refuse(SnapshotRefusal::NoScreen); }, QStringLiteral("no_screen"),
         QStringLiteral("The screen could not be captured. Another application may be blocking screen capture.")},
    };
    for (const Case& c : cases) {
        Rig rig;
        c.arrange(rig);
        // The spies are attached before the capture, because a refusal may be signalled while the
        // call is still running.
        QSignalSpy refused(rig.service.get(), &SnapshotService::refused);
        QSignalSpy captured(rig.service.get(), &SnapshotService::captured);
        c.act(*rig.service);
        WAIT_EQ(refused.count(), 1) << c.what;
        // Stops the test when no signal came, because first() below must not be called on an empty
        // list.
        ASSERT_EQ(refused.count(), 1) << c.what;
        EXPECT_EQ(refused.first().first().toString(), c.code) << c.what;
        EXPECT_EQ(refusal_text(refused.first().first().toString()), c.text) << c.what;
        EXPECT_EQ(captured.count(), 0) << c.what;
        EXPECT_TRUE(rig.files().isEmpty()) << c.what;
    }
    // A code without a text of its own falls back to a general sentence, so the user is not shown
    // an empty message.
    EXPECT_EQ(refusal_text(QStringLiteral("later_code")), QStringLiteral("The snapshot could not be taken."));
}

// The log sink below is a lambda without captures, so it reaches its lines through this function's
// static list. The list lasts as long as the process, so a test clears it before use.
QByteArrayList& logged()
{
    static QByteArrayList lines;
    return lines;
}

// A window capture is logged with the kind and the content-free name of what
// was captured.
TEST(SnapshotService, AWindowCaptureLogsTheKindAndNameOfItsTarget)
{
    Rig rig;
    QSignalSpy captured(rig.service.get(), &SnapshotService::captured);
    logged().clear();
    set_log_sink_for_tests([](const QByteArray& line) { logged().append(line); });
    rig.service->capture_window();
    // The sink is taken out before the wait below, so the line has to be logged during
    // capture_window() itself and later logging does not reach the list.
    set_log_sink_for_tests(nullptr);
    EXPECT_TRUE(logged().join().contains("snapshot: captured the panel (left_docs)\n"))
        << logged().join().toStdString();
    // Lets the capture finish before the Rig and its temporary folder are destroyed.
    WAIT_TRUE(captured.count() == 1);
}

// Takes two snapshots per row within the same fixed second and checks names, pixel size, stored
// density and usage count. Both files have to survive: the second gets a counter and must not
// overwrite the first.
TEST(SnapshotService, CapturesAreSizedStampedNamedAndCountedPerMode)
{
    struct Case
    {
        const char* what;
        SnapshotMode mode;
        int dpi;
        qh::snapshot::SnapshotFormat format;
        QSize size;
        double density; // as ImageMagick reads it, in dpi
        QString first_name;
    };
    // Sizes follow from dpi / 96. A window is drawn anew, so 300 dpi gives 40 x 3.125 = 125 by 24
    // x 3.125 = 75. Screen and region pictures are scaled down but not up: 72 dpi gives 1000 x
    // 0.75 = 750 by 450, and 40 dpi gives 416.67, cut to 416, by 250, while 300 dpi keeps 1000 x
    // 600 and changes the stamped density alone. A dpi of 0 means screen resolution, stamped as
    // 96.
    const std::vector<Case> cases{
        {"window at 300 dpi is drawn larger",
         SnapshotMode::Window,
         300,
         qh::snapshot::PNG(),
         {125, 75},
         300,
         QStringLiteral("Snapshot_2026-08-19_141233.png")},
        {"window at screen resolution",
         SnapshotMode::Window,
         0,
         qh::snapshot::PNG(),
         {40, 24},
         96,
         QStringLiteral("Snapshot_2026-08-19_141233.png")},
        {"full screen at 300 dpi keeps its pixels",
         SnapshotMode::Fullscreen,
         300,
         qh::snapshot::JPEG(),
         {1000, 600},
         300,
         QStringLiteral("Snapshot_2026-08-19_141233.jpg")},
        {"region at 72 dpi is made smaller",
         SnapshotMode::Region,
         72,
         qh::snapshot::TIFF(),
         {750, 450},
         72,
         QStringLiteral("Snapshot_2026-08-19_141233.tif")},
        {"region at 40 dpi",
         SnapshotMode::Region,
         40,
         qh::snapshot::PNG(),
         {416, 250},
         40,
         QStringLiteral("Snapshot_2026-08-19_141233.png")},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.dpi = c.dpi;
        rig.format = c.format;
        QSignalSpy captured(rig.service.get(), &SnapshotService::captured);
        QSignalSpy refused(rig.service.get(), &SnapshotService::refused);
        // Full screen gets its picture through the grab_screen callback, while a region is handed
        // over by the caller; here both are the same 1000 x 600 pixmap.
        const auto take = [&] {
            if (c.mode == SnapshotMode::Window)
                rig.service->capture_window();
            else if (c.mode == SnapshotMode::Fullscreen)
                rig.service->capture_fullscreen();
            else
                rig.service->capture_region(rig.grab);
        };
        take();
        take(); // the same second: the second file takes a counter
        WAIT_EQ(captured.count(), 2) << c.what;
        ASSERT_EQ(captured.count(), 2) << c.what;
        EXPECT_EQ(refused.count(), 0) << c.what;
        QString second = c.first_name;
        // The counter goes before the extension: Snapshot_2026-08-19_141233.png becomes
        // Snapshot_2026-08-19_141233_2.png. The dot sorts before the underscore, so the plain name
        // comes first in the listing by name.
        second.insert(second.lastIndexOf(QLatin1Char('.')), QStringLiteral("_2"));
        EXPECT_EQ(rig.files(), (QStringList{c.first_name, second})) << c.what;
        const QString path = QDir(rig.folder.path()).filePath(c.first_name);
        // Accepts the path from either signal, so the test does not depend on which of the two
        // captures is reported first.
        EXPECT_TRUE(captured.at(0).first().toString() == path || captured.at(1).first().toString() == path) << c.what;
        QImageReader reader(path);
        EXPECT_EQ(reader.size(), c.size) << c.what;
        // PNG stores density as whole pixels per metre, so values come back slightly off: 96 dpi
        // is stored as 3780 per metre, which reads as 96.012.
        EXPECT_NEAR(density_of(path), c.density, 0.05) << c.what;
        // Two captures have to give two records with the mode's action id; the file counter makes
        // no difference.
        EXPECT_EQ(rig.counted, QStringList(2, snapshot_action_id(c.mode))) << c.what;
    }
}

TEST(SnapshotService, ModesReadBackAsStoredAndAnythingElseIsTheWindow)
{
    for (SnapshotMode mode : SNAPSHOT_MODES)
        EXPECT_EQ(snapshot_mode_from_string(to_string(mode)), mode);
    // Unknown stored text is not an error; it reads as the window mode.
    EXPECT_EQ(snapshot_mode_from_string(QStringLiteral("selection")), SnapshotMode::Window);
    EXPECT_EQ(snapshot_action_id(SnapshotMode::Region), QStringLiteral("snapshot.region"));
    EXPECT_EQ(snapshot_action_id(SnapshotMode::Fullscreen), QStringLiteral("snapshot.fullscreen"));
}

// The clipboard option is on in every row, so an empty copied list means the failed write held the
// copy back and not that the option was off.
TEST(SnapshotService, OnlyAWrittenSnapshotReplacesTheClipboard)
{
    struct Case
    {
        const char* what;
        std::function<void(Rig&)> arrange;
        bool written;
    };
    const std::vector<Case> cases{
        {"the folder is gone at write time", [](Rig& r) { r.folder.remove(); }, false},
        {"no folder at all", [](Rig& r) { r.no_folder = true; }, false},
        {"the file is written", [](Rig&) {}, true},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.clipboard_on = true;
        c.arrange(rig);
        QSignalSpy captured(rig.service.get(), &SnapshotService::captured);
        QSignalSpy refused(rig.service.get(), &SnapshotService::refused);
        rig.service->capture_fullscreen();
        // Waits for the sum of both signals, so either outcome ends the wait and a wrong one fails
        // at once in the checks below.
        WAIT_EQ(captured.count() + refused.count(), 1) << c.what;
        EXPECT_EQ(captured.count(), c.written ? 1 : 0) << c.what;
        // By the time the outcome is signalled the copy has to be made. The check stops the test
        // on a mismatch, because first() below needs an entry.
        ASSERT_EQ(rig.copied.size(), c.written ? 1 : 0) << c.what;
        if (c.written) { // the pixels the file holds
            EXPECT_EQ(rig.copied.first().size(), QSize(1000, 600)) << c.what;
        }
    }
}
