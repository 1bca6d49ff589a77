/*
 * Checks which files and canvas tabs can be printed, where a job goes and on what paper, and how
 * PDF pages and images become scenes. The PrintDestinations tests call free functions directly.
 * The PrintTargets tests fill one Sources value with callbacks and pointers, then ask for a
 * target, and the PrintFileSources tests load files written to a temporary folder and follow the
 * returned keys to scenes. Where a failure should be reported, a LogLines object must be alive
 * before the call, because it installs the sink that the counts are read from. The log lines
 * themselves live in one process-wide list.
 */
#include "core/diagnostics/logger.h"
#include "core/engines/printing/source_keys.h"
#include "core/presentation/presentation_manager.h"
#include "core/registries/image_file_registry.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/services/pdf/pdf_document.h"
#include "core/services/printing/print_destinations.h"
#include "core/services/printing/print_file_sources.h"
#include "core/services/printing/print_targets.h"
#include "core/stage/stage_registry.h"
#include "core/storage/database_manager.h"
#include "plain_text_pdf.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QGraphicsRectItem>
#include <QImage>
#include <QPainter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace pd = print_destinations;
namespace pfs = print_file_sources;

namespace {

// Holds the captured lines in a function-local static because the sink lambda captures nothing and
// needs a place it can reach without an object. The lines stay readable after a LogLines is
// destroyed, until the next one clears them.
QByteArrayList& log_lines()
{
    static QByteArrayList lines;
    return lines;
}

// Captures log output for as long as it lives. Keep only one alive at a time: a second would clear
// the shared list, and whichever ends first removes the sink for both.
struct LogLines
{
    LogLines()
    {
        log_lines().clear();
        set_log_sink_for_tests([](const QByteArray& line) { log_lines().append(line); });
    }
    ~LogLines() { set_log_sink_for_tests(nullptr); }
    // Counts the lines that contain the text, not its occurrences, so a line holding it twice adds
    // one. Lines pile up from construction onwards and a count never resets them.
    int count(const QByteArray& text) const
    {
        int n = 0;
        for (const QByteArray& line : log_lines())
            n += line.contains(text) ? 1 : 0;
        return n;
    }
};

// Writes a solid picture in the format named by the suffix. With dpi left at 0 the image keeps
// Qt's default resolution; otherwise dots per inch become dots per metre, for example 300 /
// 0.0254, rounded to 11811. A failed save marks the test as failed but still returns the path.
QString write_image(const QString& path, int w, int h, int dpi = 0)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    if (dpi > 0) {
        image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    }
    EXPECT_TRUE(image.save(path));
    return path;
}

} // namespace

TEST(PrintDestinations, PdfComesFirstAndPrintersAreOptional)
{
    const QList<pd::Destination> all = pd::available_destinations();
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(all.front(), (pd::Destination{pd::PDF_DESTINATION_ID, true}));
    // Everything after the PDF entry must match Qt's printer list one for one, so this holds on a
    // machine with no printers too.
    EXPECT_EQ(all.size() - 1, QPrinterInfo::availablePrinters().size());
    EXPECT_EQ(pd::has_printers(), !QPrinterInfo::availablePrinters().isEmpty());
    for (qsizetype i = 1; i < all.size(); ++i)
        EXPECT_TRUE(all[i].is_printer());
}

TEST(PrintDestinations, PapersOfADestination)
{
    // The result follows the function's own order, not the input's: A4 is passed first but Letter
    // comes out first. A size it does not know, such as the custom one, is dropped.
    EXPECT_EQ(pd::papers_among({u"A4"_s, u"Letter"_s, u"Custom.8x8in"_s}), (QStringList{u"Letter"_s, u"A4"_s}));
    // When nothing in the list is recognised, the full set of 14 papers is returned instead of an
    // empty choice. The same fallback covers an empty list and a printer that does not exist.
    EXPECT_EQ(pd::papers_among({u"Folio"_s}).size(), 14);
    EXPECT_EQ(pd::papers_among({}).size(), 14);
    EXPECT_EQ(pd::supported_papers().size(), 14);
    EXPECT_EQ(pd::supported_papers(pd::Destination{pd::PDF_DESTINATION_ID, true}).size(), 14);
    EXPECT_EQ(pd::supported_papers(pd::Destination{u"no such printer"_s, false}).size(), 14);
}

TEST(PrintDestinations, NewJobsStartOnTheCourtsPaper)
{
    // The court key is matched without regard to case; a missing or unknown key falls back to
    // Letter.
    for (const QString& key : {u"GB"_s, u"gb"_s, u"Gb"_s})
        EXPECT_EQ(pd::default_paper_name(key), u"A4"_s);
    EXPECT_EQ(pd::default_paper_name(u"US_SCOTUS"_s), u"Statement"_s);
    EXPECT_EQ(pd::default_paper_name(), u"Letter"_s);
    EXPECT_EQ(pd::default_paper_name(u"Atlantis"_s), u"Letter"_s);
    EXPECT_EQ(pd::new_layout(u"de"_s).paper, u"A4"_s);
    EXPECT_EQ(pd::new_layout().paper, u"Letter"_s);
    EXPECT_EQ(pd::new_layout().scale_mode, qh::printing::ScaleMode::Actual);
}

TEST(PrintDestinations, OutputFolderIsStoredRelativeToTheCase)
{
    QTemporaryDir root;
    const QString case_dir = root.filePath(u"case1"_s);
    ASSERT_TRUE(QDir().mkpath(case_dir + u"/Exports/print"_s));
    ASSERT_TRUE(QDir().mkpath(root.filePath(u"other"_s)));

    EXPECT_EQ(pd::store_destination(case_dir + u"/Exports/print"_s, case_dir), u"Exports/print"_s);
    EXPECT_EQ(pd::store_destination(case_dir, case_dir), u"."_s);
    EXPECT_EQ(pd::store_destination(u"Exports"_s, case_dir), u"Exports"_s);
    EXPECT_EQ(pd::store_destination(root.filePath(u"other"_s), case_dir), root.filePath(u"other"_s));
    // This path begins with the text of case_dir both before and after cleaning, yet it is a
    // sibling folder. It must stay absolute, so comparing bare string prefixes without a separator
    // would wrongly store it as relative.
    EXPECT_EQ(pd::store_destination(case_dir + u"/../case1x"_s, case_dir), root.filePath(u"case1x"_s));
    EXPECT_EQ(pd::store_destination(QString(), case_dir), QString());

    EXPECT_EQ(pd::resolve_destination(u"Exports/print"_s, case_dir), QDir::cleanPath(case_dir + u"/Exports/print"_s));
    // The dot is the stored form of the case folder itself, which keeps it distinct from an empty
    // string, the form for no folder at all.
    EXPECT_EQ(pd::resolve_destination(u"."_s, case_dir), QDir::cleanPath(case_dir));
    EXPECT_EQ(pd::resolve_destination(root.filePath(u"other"_s), case_dir), root.filePath(u"other"_s));
    EXPECT_EQ(pd::resolve_destination(QString(), case_dir), std::nullopt);

    // Moved with the case, the stored form still finds the folder.
    const QString moved = root.filePath(u"moved"_s);
    ASSERT_TRUE(QDir().rename(case_dir, moved));
    EXPECT_EQ(pd::resolve_destination(u"Exports/print"_s, moved), QDir::cleanPath(moved + u"/Exports/print"_s));

    // Capture starts only now, so the successful lookups above cannot add to the counts. After the
    // rename case_dir no longer exists, which makes the next lookup fail.
    LogLines log;
    EXPECT_EQ(pd::resolve_destination(u"Exports/print"_s, case_dir), std::nullopt);
    EXPECT_EQ(log.count("remembered print folder is gone"), 1);
    EXPECT_FALSE(log_lines().join().contains("case1")) << "the folder's name reached the log";

    if (getuid() != 0) { // root writes anywhere
        const QString locked = moved + u"/Exports/print"_s;
        // Without the write bit the folder still exists and can be entered, so only the
        // writability check can reject it. That separates this message from the one for a missing
        // folder.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_EQ(pd::resolve_destination(u"Exports/print"_s, moved), std::nullopt);
        EXPECT_EQ(log.count("remembered print folder is not writable"), 1);
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

class PrintTargets : public testing::Test
{
protected:
    // Starts with no callbacks and no pointers, a state resolve_source has to accept. Tests store
    // addresses of their own locals here, and those are gone before the fixture is destroyed, so a
    // TearDown must not resolve anything.
    print_targets::Sources sources;
};

TEST_F(PrintTargets, SelectedPrintableFilesWinOverTheCanvas)
{
    EXPECT_EQ(print_targets::resolve_source(sources), std::nullopt); // nothing selected, no canvas

    sources.selected_files = ([] {
        // Covers each filter case at once: the video, the empty path and the text file are
        // dropped, the upper-case PNG suffix is accepted, and the order of the remaining paths is
        // kept.
        return QStringList{u"/c/a.pdf"_s, u"/c/clip.mp4"_s, QString(), u"/c/b.PNG"_s, u"/c/t.txt"_s};
    });
    const auto source = print_targets::resolve_source(sources);
    ASSERT_TRUE(source);
    ASSERT_TRUE(std::holds_alternative<print_targets::FileSelection>(*source));
    EXPECT_EQ(std::get<print_targets::FileSelection>(*source).paths, (QStringList{u"/c/a.pdf"_s, u"/c/b.PNG"_s}));

    // Only videos: no print selection, the canvas decides (nothing here).
    sources.selected_files = ([] { return QStringList{u"/c/clip.mp4"_s}; });
    EXPECT_EQ(print_targets::resolve_source(sources), std::nullopt);
    // A panel not built yet, or one that fails, selects nothing.
    sources.selected_files = ([] { return std::optional<QStringList>(); });
    EXPECT_TRUE(print_targets::selected_files(sources).isEmpty());
    // The exception has to be caught inside selected_files; a failing panel then counts as an
    // empty selection and does not stop the print command.
    sources.selected_files = ([]() -> std::optional<QStringList> { throw std::runtime_error("x"); });
    EXPECT_TRUE(print_targets::selected_files(sources).isEmpty());
}

TEST_F(PrintTargets, PrintAreaOfAScene)
{
    PrintAreaScene file_scene(QRectF(0, 0, 612, 792));
    // Lies outside the declared page on purpose. A PrintAreaScene reports its fixed area, whereas
    // the plain scene below is measured by its items.
    file_scene.addRect(-50, -50, 10, 10);
    EXPECT_EQ(print_targets::source_rect(&file_scene, nullptr), QRectF(0, 0, 612, 792));

    QGraphicsScene slide;
    auto* item = slide.addRect(10, 20, 300, 100);
    // A default pen is one unit wide and would grow the item's bounds by half a unit on each side,
    // giving 9.5, 19.5, 301 by 101 instead of the exact rectangle.
    item->setPen(Qt::NoPen);
    EXPECT_EQ(print_targets::source_rect(&slide, nullptr), QRectF(10, 20, 300, 100)); // no canvas: the items
    EXPECT_EQ(print_targets::source_rect(nullptr, nullptr), QRectF());
}

TEST_F(PrintTargets, ACanvasTabWithoutASceneIsNoTarget)
{
    PresentationManager manager;
    sources.presentations = &manager;
    // Without a stage registry the presentation service names the tab; none here.
    EXPECT_EQ(print_targets::resolve(sources), std::nullopt);
}

TEST_F(PrintTargets, TheFocusedStagesTabIsTheTarget)
{
    QObject stages;
    auto* registry = new StageRegistry(&stages);
    PresentationManager manager;
    sources.stages = registry;
    sources.presentations = &manager;
    // The manager is the scene's Qt parent and deletes it, so the test must not.
    auto* scene = new QGraphicsScene(&manager);
    scene->addRect(0, 0, 800, 600)->setPen(Qt::NoPen);
    manager.set_scene(u"slide_1"_s, scene);

    // The stage is registered before tabs are added to it, and focused before anything is
    // resolved, since the target is the current tab of the focused stage. The later steps change
    // only the current tab.
    registry->register_stage(StageRegistry::MAIN_STAGE_ID);
    registry->add_tab(StageRegistry::MAIN_STAGE_ID, u"slide_1"_s);
    registry->add_tab(StageRegistry::MAIN_STAGE_ID, print_targets::STARTUP_TAB_ID);
    registry->set_focused(StageRegistry::MAIN_STAGE_ID);

    registry->set_current(StageRegistry::MAIN_STAGE_ID, u"slide_1"_s);
    const std::optional<print_targets::PrintTarget> target = print_targets::resolve(sources);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->slide_id, u"slide_1"_s);
    EXPECT_EQ(target->scene, scene);
    EXPECT_EQ(target->source_rect, QRectF(0, 0, 800, 600));
    EXPECT_FALSE(target->is_empty());

    // The start screen is a surface: nothing there is printable.
    registry->set_current(StageRegistry::MAIN_STAGE_ID, print_targets::STARTUP_TAB_ID);
    EXPECT_EQ(print_targets::resolve(sources), std::nullopt);
    // The canvas still offers nothing here, so a result can only come from the file selection.
    sources.selected_files = ([] { return QStringList{u"/c/a.pdf"_s}; });
    EXPECT_TRUE(print_targets::resolve_source(sources)) << "a selected exhibit prints from the start screen";

    // A slide tab whose scene is gone and cannot be hydrated: nothing, said once.
    registry->add_tab(StageRegistry::MAIN_STAGE_ID, u"slide_2"_s);
    registry->set_current(StageRegistry::MAIN_STAGE_ID, u"slide_2"_s);
    LogLines log;
    EXPECT_EQ(print_targets::resolve(sources), std::nullopt);
    EXPECT_EQ(log.count("print target slide_2 has no scene"), 1);
}

TEST(PrintFileSourcesRules, ResolutionBuckets)
{
    struct Case
    {
        double dpi;
        double bucket;
    };
    // Values go to a nearby step, not always downwards: 100 becomes 96 but 110 becomes 120.
    // Results are held between 48 and 300, so 0 and 10 give 48 and 1200 gives 300. Apart from the
    // upper limit the expected buckets are multiples of 24; 300 lies halfway between 288 and 312
    // and settles on 288, while 306 reaches the limit.
    for (const Case& c : {Case{10, 48}, Case{72, 72}, Case{100, 96}, Case{110, 120}, Case{300, 288}, Case{306, 300},
                          Case{600, 300}, Case{1200, 300}, Case{0, 48}}) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(pfs::resolution_bucket(c.dpi), c.bucket);
    }
}

TEST(PrintFileSourcesRules, ImagesLayOutAtTheSizeTheyClaim)
{
    QImage plain(960, 720, QImage::Format_RGB32);
    plain.setDotsPerMeterX(0);
    // With no stated resolution the image is laid out at 96 dpi: 960 * 72 / 96 = 720 and 720 * 72
    // / 96 = 540 points.
    EXPECT_EQ(pfs::image_size_pt(plain), QSizeF(720, 540));
    QImage scan(2550, 3300, QImage::Format_RGB32);
    // Only the horizontal resolution is set, yet the height must come out right as well (3300 * 72
    // / 300 = 792), so this one value governs both axes. Rounding to whole dots per metre is why
    // the checks allow 0.1 point.
    scan.setDotsPerMeterX(int(std::lround(300 / 0.0254)));
    EXPECT_NEAR(pfs::image_size_pt(scan).width(), 612, 0.1);
    EXPECT_NEAR(pfs::image_size_pt(scan).height(), 792, 0.1);
    // At 96 dpi one pixel would be 0.75 point; each side is raised to at least 1.
    EXPECT_EQ(pfs::image_size_pt(QImage(1, 1, QImage::Format_RGB32)), QSizeF(1, 1));
}

TEST(PrintFileSourcesRules, RenderCacheDropsTheLeastRecentlyUsed)
{
    pfs::RenderCache cache;
    EXPECT_EQ(cache.capacity(), 3);
    EXPECT_EQ(pfs::RenderCache(0).capacity(), 1);
    // Only the address matters: it stands in for a document as the identity part of the key.
    const int doc = 0;
    const auto key = [&](int page) { return pfs::RenderCache::Key{&doc, page, 72}; };
    QImage image(2, 2, QImage::Format_RGB32);
    for (int page = 0; page < 3; ++page)
        cache.store(key(page), image);
    EXPECT_FALSE(cache.find(key(0)).isNull()); // page 0 is now the most recent
    // The cache is full with pages 0, 1 and 2, and the lookup above refreshed page 0. Page 1 is
    // therefore the oldest and is the one pushed out.
    cache.store(key(3), image);
    EXPECT_EQ(cache.size(), 3);
    EXPECT_FALSE(cache.find(key(0)).isNull());
    EXPECT_TRUE(cache.find(key(1)).isNull());
    EXPECT_FALSE(cache.find(key(2)).isNull());
    EXPECT_TRUE(cache.find(pfs::RenderCache::Key{&doc, 2, 96}).isNull()); // another resolution
}

TEST(PrintFileSourcesRules, APdfPageRendersAtTheResolutionItIsDrawnAt)
{
    QTemporaryDir dir;
    const QString path = plain_text_pdf::write(dir.filePath(u"a.pdf"_s), {{u"MMMMMMMM"_s}});
    std::shared_ptr<PdfDocument> document = open_pdf(path);
    ASSERT_TRUE(document);
    auto cache = std::make_shared<pfs::RenderCache>();
    pfs::PdfPageItem item(document, 0, document->page_point_size(0), cache, path);
    EXPECT_EQ(item.boundingRect(), QRectF(0, 0, 612, 792));

    // Twice the 612 by 792 point page in each direction. Together with the painter's scale of 2
    // this makes 2 * 72 = 144 dpi, the resolution expected in the cache key below.
    QImage out(1224, 1584, QImage::Format_RGB32);
    out.fill(Qt::white);
    {
        QPainter painter(&out);
        painter.scale(2, 2);
        item.paint(&painter, nullptr, nullptr);
    }
    EXPECT_FALSE(cache->find({document.get(), 0, 144}).isNull());
    EXPECT_TRUE(cache->find({document.get(), 0, 72}).isNull());
    // The text line is at y = 100 from the top, x from 72: dark ink there.
    bool ink = false;
    // At two pixels per point, x = 144 is the text's left edge at 72 points, and row 194 is 97
    // points down, just above the line at 100, where it crosses the letters.
    for (int x = 144; x < 400 && !ink; ++x)
        ink = qGray(out.pixel(x, 194)) < 100;
    EXPECT_TRUE(ink);

    // A document that is gone paints the light placeholder, never black.
    document->close();
    // Dropping the earlier render leaves no stored picture to paint, so the grey pixel checked
    // below has to come from the placeholder.
    cache->clear();
    QImage blank(612, 792, QImage::Format_RGB32);
    blank.fill(Qt::white);
    {
        QPainter painter(&blank);
        item.paint(&painter, nullptr, nullptr);
    }
    EXPECT_EQ(blank.pixelColor(300, 400), QColor(238, 238, 238));
}

TEST(PrintFileSources, FilesBecomeKeysAndOneItemScenes)
{
    QTemporaryDir dir;
    const QString pdf = plain_text_pdf::write(dir.filePath(u"three.pdf"_s), {{u"one"_s}, {u"two"_s}, {u"three"_s}});
    const QString png = write_image(dir.filePath(u"photo.png"_s), 960, 720);
    QFile video(dir.filePath(u"clip.mp4"_s));
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    video.close();

    // The registries are declared before the sources object that points at them, so they outlive
    // it.
    PDFPagesRegistry pages;
    ImageFileRegistry images;
    PrintFileSources sources(&pages, &images);
    LogLines log;
    // Keys follow the order of the files, with one for each PDF page and one for an image. The
    // video in the middle adds none, so the pages take 0 to 2 and the photo takes 3.
    const QStringList keys = sources.load({pdf, video.fileName(), png});
    ASSERT_EQ(keys.size(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(qh::printing::parse(keys[i]).kind, qh::printing::SourceKind::Page);
        EXPECT_EQ(sources.path_of(keys[i]), pdf);
    }
    // The same registries are asked again here, so the key must be built from the ids they hand
    // out for this path and zero-based page.
    EXPECT_EQ(keys[0], qh::printing::page_key(pages.get_pdf_page_id(pdf, 0, pages.get_pdf_book_id(pdf))));
    EXPECT_EQ(keys[3], qh::printing::image_key(images.get_image_file_id(png)));
    EXPECT_EQ(sources.keys(), keys);
    EXPECT_EQ(log.count("is not a printable file"), 1);

    QGraphicsScene* page = sources.scene_for(keys[1]);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(sources.scene_for(keys[1]), page); // built once
    EXPECT_EQ(page->sceneRect(), QRectF(0, 0, 612, 792));
    EXPECT_EQ(print_targets::source_rect(page, nullptr), QRectF(0, 0, 612, 792));
    EXPECT_EQ(page->items().size(), 1);
    QGraphicsScene* photo = sources.scene_for(keys[3]);
    ASSERT_NE(photo, nullptr);
    // The 960 by 720 photo was written without an explicit resolution and comes out at 96 dpi,
    // three quarters of a point per pixel.
    EXPECT_EQ(print_targets::source_rect(photo, nullptr), QRectF(0, 0, 720, 540));

    EXPECT_EQ(sources.scene_for(qh::printing::slide_key(u"s1"_s)), nullptr);
    EXPECT_EQ(sources.scene_for(u"page:never-loaded"_s), nullptr);

    // A file listed twice gives its keys twice; loading again replaces all.
    const QStringList twice = sources.load({png, png});
    // The returned list repeats the key so that the file prints twice, while keys() lists each
    // source once. Keys from the previous load no longer resolve to a path or a scene.
    EXPECT_EQ(twice, (QStringList{keys[3], keys[3]}));
    EXPECT_EQ(sources.keys(), QStringList{keys[3]});
    EXPECT_EQ(sources.path_of(keys[0]), QString());
    EXPECT_EQ(sources.scene_for(keys[0]), nullptr);
}

// A photo stored sideways prints standing, whichever format carries the tag.
TEST(PrintFileSources, APhotoStoredSidewaysPrintsAsImageMagickStandsIt)
{
    QTemporaryDir dir;
    // Orientation 6 needs a quarter turn clockwise to stand upright and 8 a quarter turn the other
    // way, so ignoring the tag or turning the wrong way can be told apart.
    for (const auto& [name, orientation] : {std::pair{"phone.jpg", 6}, {"shot.png", 6}, {"web.webp", 8}}) {
        SCOPED_TRACE(name);
        const QString photo = test_files::write_oriented_picture(dir.filePath(QString::fromLatin1(name)), orientation);
        ASSERT_FALSE(photo.isEmpty());
        const QImage want = test_files::auto_oriented(photo, orientation);
        PDFPagesRegistry pages;
        ImageFileRegistry images;
        PrintFileSources sources(&pages, &images);
        const QStringList keys = sources.load({photo});
        ASSERT_EQ(keys.size(), 1);
        QGraphicsScene* scene = sources.scene_for(keys[0]);
        ASSERT_NE(scene, nullptr);
        const QRectF area = print_targets::source_rect(scene, nullptr);
        EXPECT_LT(area.width(), area.height()) << "laid out standing";
        // Rendering at the reference picture's size lets the same pixel position be compared in
        // both images.
        QImage printed(want.size(), QImage::Format_RGB32);
        printed.fill(Qt::white);
        {
            QPainter painter(&printed);
            scene->render(&painter, QRectF(QPointF(0, 0), QSizeF(want.size())), area);
        }
        // Samples sit a tenth in from each corner, away from blended edges. Comparing only whether
        // red is above 150 tolerates the small colour shifts of lossy formats and scaling, but
        // still catches a wrong turn.
        for (const QPointF at : {QPointF(0.1, 0.1), QPointF(0.9, 0.1), QPointF(0.1, 0.9), QPointF(0.9, 0.9)}) {
            const QRgb got = printed.pixel(int(at.x() * want.width()), int(at.y() * want.height()));
            const QRgb expected = want.pixel(int(at.x() * want.width()), int(at.y() * want.height()));
            EXPECT_EQ(qRed(got) > 150, qRed(expected) > 150) << at.x() << "," << at.y();
        }
    }
}

TEST(PrintFileSources, UnreadableFilesContributeNothingOrAPlaceholder)
{
    QTemporaryDir dir;
    QFile broken(dir.filePath(u"broken.pdf"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a pdf at all");
    broken.close();
    const QString png = write_image(dir.filePath(u"gone.png"_s), 10, 10);

    PDFPagesRegistry pages;
    ImageFileRegistry images;
    PrintFileSources sources(&pages, &images);
    LogLines log;
    const QStringList keys = sources.load({broken.fileName(), png});
    // The broken PDF yields no key, so the single key belongs to the image, which still exists at
    // this point.
    ASSERT_EQ(keys.size(), 1);
    EXPECT_GE(log.count("print: could not open"), 1);
    // The image was removed after it was listed: no scene, one warning.
    ASSERT_TRUE(QFile::remove(png));
    // The image is read when its scene is requested, not kept from load, so a file deleted in
    // between shows up here as a null scene that callers have to handle.
    EXPECT_EQ(sources.scene_for(keys[0]), nullptr);
    EXPECT_EQ(log.count("print: could not read"), 1);
    EXPECT_FALSE(log_lines().join().contains(dir.path().toUtf8())) << "a folder reached the log";
}
