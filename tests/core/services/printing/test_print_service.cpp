/*
 * Prints canvas slides and previews into PDF files and then reads those files back with pdfinfo,
 * pdftotext and pdftoppm, so that the checks are made on the sheets themselves. A job reaches
 * PrintService::render by one of two ways: slide ids that a resolver turns into scenes, or a
 * preview source whose sheets are painted as they stand. Several tests also look at the scenes
 * afterwards, because what a job hides or replaces for printing has to be back on the canvas. A
 * result of 0 sheets can mean a refusal or an empty job, and last_failure tells the two apart.
 */
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/item_abilities.h"
#include "core/diagnostics/logger.h"
#include "core/services/printing/print_service.h"
#include "core/video/video_controller_item.h"

#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsVideoItem>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using qh::printing::PrintRequest;

namespace {

// An object of the canvas with the given element name, a solid box.
class BoxObject : public CanvasObjectItem
{
public:
    BoxObject(const QString& element_name, const QRectF& rect, const QColor& color)
        : CanvasObjectItem(options(element_name)), m_rect(rect), m_color(color)
    {
    }
    QRectF boundingRect() const override { return m_rect; }
    std::optional<QRectF> item_rect() const override { return m_rect; }
    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->fillRect(m_rect, m_color);
    }
    // Only stores the colour and asks for no repaint; the next render of the scene shows it.
    void set_fill(const QColor& color) { m_color = color; }

private:
    // Static because it is called for the base class's constructor argument, when no member of
    // this object exists yet.
    static CanvasItemOptions options(const QString& element_name)
    {
        CanvasItemOptions o;
        o.element_name = element_name;
        return o;
    }
    QRectF m_rect;
    QColor m_color;
};

// A page still loading: the light stand-in of a page until it is drawn
// whole (as a PDF page waits for its render).
class LoadingPage : public BoxObject, public WakeableItem
{
public:
    // Two colours are kept. The base class holds the one that is painted, light gray at first, and
    // this class's own m_color holds the finished page's colour until make_whole hands it over.
    LoadingPage(const QRectF& rect, const QColor& color) : BoxObject(u"PDF"_s, rect, Qt::lightGray), m_color(color) {}
    // Does nothing, so the page can become whole only through make_whole.
    void wake_up() override {}
    // The fill changes even when the result is false. A test of a page that cannot be drawn
    // therefore has to look at the refusal and not at the colour.
    bool make_whole() override
    {
        ++m_drawn;
        set_fill(m_color);
        return m_can_be_drawn;
    }
    int m_drawn = 0;
    bool m_can_be_drawn = true;

private:
    QColor m_color;
};

// A slide: a 1920 by 1080 page filled red, with a caption in the middle.
std::unique_ptr<QGraphicsScene> slide(const QString& caption)
{
    auto scene = std::make_unique<QGraphicsScene>();
    // Without a pen the item's bounds are exactly 1920 by 1080; an outline would widen them and
    // shift the scale of the whole slide.
    auto* page = scene->addRect(0, 0, 1920, 1080, Qt::NoPen, QColor(255, 0, 0));
    // Keeps the page beneath the items that tests add later, which have the default height of 0.
    page->setZValue(-10);
    auto* text = scene->addSimpleText(caption, QFont(u"DejaVu Sans"_s, 60));
    text->setPos(200, 500);
    return scene;
}

// Waits up to a minute for the program. A failure is recorded against the running test but does
// not stop it, and the caller gets whatever was written to standard output, perhaps nothing.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString info_field(const QString& pdf, const QString& field)
{
    for (const QString& line : run(u"pdfinfo"_s, {pdf}).split(u'\n')) {
        // The colon belongs to the match, so that a field is not taken for a longer one that
        // begins the same way. From a line such as "Pages:   3" the result is "3".
        if (line.startsWith(field + u':'))
            return line.mid(field.size() + 1).trimmed();
    }
    return {};
}

// The page counts from 1, as the tool does. simplified() folds line breaks and the form feed at
// the end into single spaces, so that the words of a sheet compare as one plain string.
QString page_text(const QString& pdf, int page)
{
    return run(u"pdftotext"_s, {u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), pdf, u"-"_s})
        .simplified();
}

// One page rasterised at 72 dpi: one pixel per point.
QImage page_image(const QString& pdf, int page)
{
    // The page number is part of the name, so two sheets of the same PDF do not overwrite each
    // other's picture.
    const QString out = pdf + u".page"_s + QString::number(page);
    run(u"pdftoppm"_s,
        {u"-r"_s, u"72"_s, u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), u"-png"_s, u"-singlefile"_s,
         pdf, out});
    return QImage(out + u".png"_s);
}

// Each channel is compared by itself and alpha is left out. With the default of 24 a channel of
// 231 still matches 255, and 230 does not.
bool near(const QColor& a, const QColor& b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
        std::abs(a.blue() - b.blue()) <= tolerance;
}

class PrintServiceTest : public testing::Test
{
protected:
    QString pdf_path(const QString& name) const { return m_dir.filePath(name); }

    // Renders through the slides path into a fresh PDF; the sheets emitted.
    int print(const PrintRequest& request, const QString& path, PrintPreviewSource* preview = nullptr)
    {
        // The writer lives only for this call. Its destructor has run by the time the caller has
        // the count, so the file can be read at once.
        QPdfWriter writer(path);
        return m_service.render(request, &writer, resolver(), preview);
    }

    PrintService::SlideResolver resolver()
    {
        // Looks before it indexes, because operator[] on the map would add an empty entry for an
        // unknown id. The pointer is only lent: m_slides keeps the scene, and an unknown id gives
        // null.
        return [this](const QString& id) { return m_slides.contains(id) ? m_slides[id].get() : nullptr; };
    }

    QTemporaryDir m_dir;
    PrintService m_service;
    std::map<QString, std::unique_ptr<QGraphicsScene>> m_slides;
};

// A preview of Letter sheets side by side, one chrome item on each.
class FakePreview : public PrintPreviewSource
{
public:
    // Sheets stand 40 points apart, so the second Letter sheet starts at x = 652. On each, a green
    // field leaves 100 points free on every side, and a blue guide covers x 10 to 112 and y 10 to
    // 92. The guide is the part that belongs to the screen alone.
    explicit FakePreview(int count, const QSizeF& paper = {612, 792})
    {
        for (int i = 0; i < count; ++i) {
            const QRectF page(i * (paper.width() + 40), 0, paper.width(), paper.height());
            m_sheets.append({page});
            m_scene.addRect(page.adjusted(100, 100, -100, -100), Qt::NoPen, QColor(0, 160, 0));
            QGraphicsRectItem* guide = m_scene.addRect(page.adjusted(10, 10, -500, -700), Qt::NoPen, Qt::blue);
            m_chrome.append(guide);
        }
    }
    QGraphicsScene* preview_scene() override { return &m_scene; }
    QList<Sheet> sheets() const override { return m_sheets; }
    QList<QGraphicsScene*> source_scenes() const override { return m_sources; }
    // The sheet number is ignored and each sheet gets the same list, so tests that fill m_items
    // use a preview of one sheet.
    QList<SourceItem> source_items(int) const override { return m_items; }
    QList<QGraphicsItem*> chrome_items() const override { return m_chrome; }

    // The scene owns the guides, and m_chrome only points at them. The members are public so that
    // a test can add items and sources after construction.
    QGraphicsScene m_scene;
    QList<Sheet> m_sheets;
    QList<QGraphicsScene*> m_sources;
    QList<SourceItem> m_items;
    QList<QGraphicsItem*> m_chrome;
};

// Draws a source scene's area into a target at paint time, as the Print
// tab's cells do.
class ThroughItem : public QGraphicsItem
{
public:
    ThroughItem(QGraphicsScene* source, const QRectF& source_rect, const QRectF& target)
        : m_source(source), m_source_rect(source_rect), m_target(target)
    {
    }
    QRectF boundingRect() const override { return m_target; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        // The source is drawn afresh at each paint, so an item hidden in the source scene is
        // missing here as well. Its items never belong to the preview's scene, which is why hiding
        // them there would not work.
        m_source->render(painter, m_target, m_source_rect, Qt::IgnoreAspectRatio);
    }

private:
    // Not owned. The source scene has to outlive this item, which holds in these tests because the
    // fixture keeps the slides.
    QGraphicsScene* m_source;
    QRectF m_source_rect;
    QRectF m_target;
};

// Words painted in a point-sized font, as a flag's or a date scale's are.
class PaintedWords : public QGraphicsItem
{
public:
    QRectF boundingRect() const override { return {200, 300, 1200, 200}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        // A size in points is turned into pixels by the resolution of the device painted on, so
        // the same call can give different sizes on a PDF writer and a printer unless the render
        // makes up for it.
        painter->setFont(QFont(u"DejaVu Sans"_s, 40));
        painter->setPen(Qt::black);
        painter->drawText(boundingRect(), Qt::AlignLeft | Qt::AlignVCenter, u"Painted words"_s);
    }
};

} // namespace

TEST_F(PrintServiceTest, SlidesPrintOnePerSheetInRequestOrder)
{
    for (const QString& id : {u"s1"_s, u"s2"_s, u"s3"_s})
        m_slides[id] = slide(u"Caption "_s + id.toUpper());
    PrintRequest request;
    // Neither sorted nor in the order the slides were made, so only the order of the request can
    // give the captions S3, S1, S2.
    request.slide_ids = {u"s3"_s, u"s1"_s, u"s2"_s};
    request.doc_name = u"Slides"_s;
    QSignalSpy progress(&m_service, &PrintService::progress);
    QSignalSpy finished(&m_service, &PrintService::finished);
    const QString path = pdf_path(u"deck.pdf"_s);
    EXPECT_EQ(print(request, path), 3);
    EXPECT_EQ(m_service.last_failure(), QString());
    EXPECT_EQ(progress.size(), 3);
    // The signal carries the sheets done and the sheets in all, so the last one has both at 3.
    EXPECT_EQ(progress.last(), (QVariantList{3, 3}));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.front().front().toInt(), 3);

    EXPECT_EQ(info_field(path, u"Pages"_s), u"3"_s);
    EXPECT_TRUE(info_field(path, u"Page size"_s).startsWith(u"612 x 792 pts"_s))
        << info_field(path, u"Page size"_s).toStdString();
    EXPECT_EQ(info_field(path, u"Title"_s), u"Slides"_s);
    EXPECT_EQ(info_field(path, u"Creator"_s), u"QuillHarbor"_s);
    EXPECT_EQ(page_text(path, 1), u"Caption S3"_s);
    EXPECT_EQ(page_text(path, 2), u"Caption S1"_s);
    EXPECT_EQ(page_text(path, 3), u"Caption S2"_s);
}

TEST_F(PrintServiceTest, ASlideLandsInsideTheMarginsAtActualScale)
{
    m_slides[u"s1"_s] = slide(u"x"_s);
    // Nothing but the slide is given, so the defaults apply: a Letter sheet with 36 points of
    // margin. That leaves 540 of 612 points, 540 / 1920 = 0.28125 is the scale, and the 303.75
    // points of height are centred: (792 - 303.75) / 2 = 244.125.
    PrintRequest request;
    request.slide_ids = {u"s1"_s};
    const QString path = pdf_path(u"one.pdf"_s);
    ASSERT_EQ(print(request, path), 1);
    const QImage page = page_image(path, 1);
    ASSERT_EQ(page.size(), QSize(612, 792));
    // 1920 by 1080 at 0.28125 from (36, 244.125): 540 by 303.75 points.
    EXPECT_TRUE(near(page.pixelColor(40, 250), Qt::red));
    // The slide ends at 36 + 540 = 576 across and at 244.125 + 303.75 = 547.875 down. This point
    // is just inside that corner, and the ones at 552 and 580 below are just outside.
    EXPECT_TRUE(near(page.pixelColor(570, 540), Qt::red));
    EXPECT_TRUE(near(page.pixelColor(40, 238), Qt::white));
    EXPECT_TRUE(near(page.pixelColor(40, 552), Qt::white));
    EXPECT_TRUE(near(page.pixelColor(32, 400), Qt::white));
    EXPECT_TRUE(near(page.pixelColor(580, 400), Qt::white));
    EXPECT_EQ(info_field(path, u"Title"_s), u"QuillHarbor"_s); // no name given
}

TEST_F(PrintServiceTest, TheBindingGutterAlternatesSides)
{
    m_slides[u"s1"_s] = slide(u"a"_s);
    m_slides[u"s2"_s] = slide(u"b"_s);
    PrintRequest request;
    request.slide_ids = {u"s1"_s, u"s2"_s};
    // The fifth value is the gutter, and it is taken off the width together with the side margins:
    // 612 - 36 - 36 - 18 = 522.
    request.layout.margins = qh::printing::Margins(36, 36, 36, 36, 18);
    const QString path = pdf_path(u"bound.pdf"_s);
    ASSERT_EQ(print(request, path), 2);
    const QImage front = page_image(path, 1);
    const QImage back = page_image(path, 2);
    // The box is 522 wide: front from 54, back from 36.
    EXPECT_TRUE(near(front.pixelColor(50, 400), Qt::white));
    EXPECT_TRUE(near(front.pixelColor(58, 400), Qt::red));
    EXPECT_TRUE(near(back.pixelColor(40, 400), Qt::red));
    // On the second sheet the box ends at 36 + 522 = 558, so 562 is in the gutter, which has moved
    // to the right side.
    EXPECT_TRUE(near(back.pixelColor(562, 400), Qt::white));
}

TEST_F(PrintServiceTest, HandoutsAndExcludedSourcesCloseUp)
{
    for (const QString& id : {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s})
        m_slides[id] = slide(u"Slide "_s + id.toUpper());
    PrintRequest request;
    // The same slides can be named by source keys: with the prefix slide: they need no preview.
    for (const QString& id : {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s})
        request.source_keys.append(u"slide:"_s + id);
    request.per_sheet = 2;
    // Four of the five are left, two to a sheet. D moves up into the place C had; if that place
    // stayed empty, E would need a third sheet.
    request.excluded = {u"slide:c"_s};
    const QString path = pdf_path(u"handout.pdf"_s);
    EXPECT_EQ(print(request, path), 2);
    EXPECT_EQ(info_field(path, u"Pages"_s), u"2"_s);
    EXPECT_EQ(page_text(path, 1), u"Slide A Slide B"_s);
    EXPECT_EQ(page_text(path, 2), u"Slide D Slide E"_s);
}

TEST_F(PrintServiceTest, RefusalsPaintNothing)
{
    QSignalSpy failed(&m_service, &PrintService::failed);
    QSignalSpy finished(&m_service, &PrintService::finished);

    PrintRequest files;
    // One key that is not a slide is enough to refuse the whole job, though a slide stands beside
    // it.
    files.source_keys = {u"page:p1"_s, u"slide:s1"_s};
    const QString not_slides = pdf_path(u"files.pdf"_s);
    EXPECT_EQ(print(files, not_slides), 0);
    EXPECT_EQ(m_service.last_failure(), u"not-slides"_s);
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.front().front().toString(),
              u"this job has sources that are not canvas slides; print it through the preview"_s);
    // The writer creates its file only when painting begins, so no file means that the job was
    // refused before the device was touched.
    EXPECT_FALSE(QFile::exists(not_slides));

    m_slides[u"s1"_s] = slide(u"x"_s);
    PrintRequest slides;
    slides.slide_ids = {u"s1"_s};
    // The slide is a good one this time and only the folder is missing, so the refusal can come
    // from nothing but the device.
    EXPECT_EQ(print(slides, pdf_path(u"no/such/folder/out.pdf"_s)), 0);
    EXPECT_EQ(m_service.last_failure(), u"device-unopenable"_s);
    EXPECT_EQ(failed.last().front().toString(), u"could not open the printer for writing"_s);

    // The next call starts clean; an empty job is no refusal.
    PrintRequest empty;
    empty.slide_ids = {u"s1"_s};
    // The job's only slide is left out, so there is nothing to print. The result is 0 as for a
    // refusal, but no reason is recorded and finished is sent with 0.
    empty.excluded = {u"slide:s1"_s};
    EXPECT_EQ(print(empty, pdf_path(u"empty.pdf"_s)), 0);
    EXPECT_EQ(m_service.last_failure(), QString());
    // Just one: neither of the two refusals before sent finished.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.front().front().toInt(), 0);
    EXPECT_EQ(failed.size(), 2);
}

TEST_F(PrintServiceTest, SwitchedOffLayersAreAbsentFromPaperAndBackOnTheCanvas)
{
    m_slides[u"s1"_s] = slide(u"x"_s);
    QGraphicsScene& scene = *m_slides[u"s1"_s];
    auto* highlight = new BoxObject(u"Highlight Box"_s, QRectF(0, 0, 400, 400), Qt::yellow);
    auto* hidden_before = new BoxObject(u"Arrow"_s, QRectF(1400, 0, 400, 400), Qt::blue);
    auto* bates = new BoxObject(u"Bates"_s, QRectF(1400, 600, 400, 400), Qt::green);
    for (QGraphicsItem* item : {static_cast<QGraphicsItem*>(highlight), static_cast<QGraphicsItem*>(hidden_before),
                                static_cast<QGraphicsItem*>(bates)})
        scene.addItem(item);
    // Hidden before the job begins. Showing every item again afterwards would bring this one out
    // too, so the job has to put back the state it found.
    hidden_before->setVisible(false);

    PrintRequest request;
    request.slide_ids = {u"s1"_s};
    request.layout.layers = qh::printing::clean_copy_layers();
    const QString path = pdf_path(u"clean.pdf"_s);
    ASSERT_EQ(print(request, path), 1);
    const QImage page = page_image(path, 1);
    // The slide's corner (0.28125 per unit from 36, 244.125).
    EXPECT_TRUE(near(page.pixelColor(60, 270), Qt::red)) << "the highlight printed";
    // The slide's point (1600, 800) lies in the middle of the Bates box and comes out at pixel
    // (486, 469). This layer stays on in a clean copy.
    EXPECT_TRUE(near(page.pixelColor(36 + 1600 * 0.28125, 244 + 800 * 0.28125), Qt::green)) << "Bates went missing";
    EXPECT_TRUE(highlight->isVisible());
    EXPECT_FALSE(hidden_before->isVisible());

    // A job that fails while painting shows everything again too.
    PrintRequest broken = request;
    // Three to a sheet makes render throw, so the layers have to come back while the exception
    // passes through and not only at a normal end.
    broken.per_sheet = 3;
    EXPECT_THROW(print(broken, pdf_path(u"broken.pdf"_s)), std::invalid_argument);
    EXPECT_TRUE(highlight->isVisible());
}

TEST_F(PrintServiceTest, VideosPrintTheirFramePosterOrAPlateNeverBlack)
{
    m_slides[u"s1"_s] = slide(u"x"_s);
    QGraphicsScene& scene = *m_slides[u"s1"_s];
    // Three videos side by side, each 640 by 360.
    auto* with_frame = new VideoControllerItem;
    auto* with_poster = new VideoControllerItem;
    auto* bare = new VideoControllerItem;
    // With widths of 640 the three stand at 0, 640 and 1280 and fill the slide's 1920 exactly.
    with_poster->setPos(640, 0);
    bare->setPos(1280, 0);
    for (VideoControllerItem* item : {with_frame, with_poster, bare})
        scene.addItem(item);
    QImage poster(64, 36, QImage::Format_RGB32);
    poster.fill(QColor(0, 0, 255));
    with_poster->set_poster(poster);
    QVideoFrame frame(QVideoFrameFormat(QSize(16, 9), QVideoFrameFormat::Format_BGRA8888));
    ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
    // Counts 32-bit words over the mapped bytes, so padding at the end of a row is filled too and
    // the row length does not matter.
    for (int i = 0; i < frame.mappedBytes(0) / 4; ++i)
        reinterpret_cast<quint32*>(frame.bits(0))[i] = 0xff00ff00; // opaque green
    // Writing has to be over before the frame goes to the sink, which hands it on for display.
    frame.unmap();
    with_frame->video_sink()->setVideoFrame(frame);
    // Makes sure that the frame has reached the item. Otherwise the check on the printed frame
    // would be looking at a video that never had one.
    ASSERT_TRUE(with_frame->live_surface()->isVisible());

    PrintRequest request;
    request.slide_ids = {u"s1"_s};
    const QString path = pdf_path(u"video.pdf"_s);
    ASSERT_EQ(print(request, path), 1);
    const QImage page = page_image(path, 1);
    // Turns a point of the slide into a pixel of the sheet. The middle of the first video, (320,
    // 180), gives 36 + 90 = 126 and 244.125 + 50.625 = 294.75, cut to 294.
    const auto at = [&](double x, double y) {
        return page.pixelColor(int(36 + x * 0.28125), int(244.125 + y * 0.28125));
    };
    EXPECT_TRUE(near(at(320, 180), QColor(0, 255, 0))) << "frame";
    EXPECT_TRUE(near(at(960, 180), QColor(0, 0, 255))) << "poster";
    // A narrower tolerance than usual, because 235 is only 20 away from white and blank paper
    // would pass with the default of 24.
    EXPECT_TRUE(near(at(1600, 180), QColor(235, 235, 235), 8)) << "plate";
    // Whatever the print put in the place of the live picture, the canvas has it back.
    EXPECT_TRUE(with_frame->live_surface()->isVisible());
}

TEST_F(PrintServiceTest, ThePreviewIsWhatPrints)
{
    FakePreview preview(2);
    PrintRequest request;
    // Neither key names a slide. Without a preview such a job is refused; with one it prints,
    // because the sheets are already laid out.
    request.source_keys = {u"page:p1"_s, u"image:i1"_s};
    const QString path = pdf_path(u"preview.pdf"_s);
    EXPECT_EQ(print(request, path, &preview), 2);
    EXPECT_EQ(info_field(path, u"Pages"_s), u"2"_s);
    const QImage second = page_image(path, 2);
    // The pixel is counted from the sheet's own corner, though in the preview's scene the second
    // sheet starts at x = 652. Green here shows that the sheet's area was moved to the paper's
    // origin.
    EXPECT_TRUE(near(second.pixelColor(300, 400), QColor(0, 160, 0)));
    // The point (20, 20) lies inside the blue guide, which covers 10 to 112 by 10 to 92.
    EXPECT_TRUE(near(second.pixelColor(20, 20), Qt::white)) << "a guide of the screen printed";
    for (QGraphicsItem* chrome : preview.m_chrome)
        EXPECT_TRUE(chrome->isVisible());
}

TEST_F(PrintServiceTest, ThroughThePreviewLayersAndVideosAreHandledInTheSourceScenes)
{
    // A slide with a highlight and a video that has only a poster.
    m_slides[u"s1"_s] = slide(u"x"_s);
    QGraphicsScene* source = m_slides[u"s1"_s].get();
    // The highlight is put into the slide's scene and not into the preview's, so the layers have
    // to be switched off one scene further back.
    auto* highlight = new BoxObject(u"Highlight"_s, QRectF(0, 0, 600, 300), Qt::yellow);
    source->addItem(highlight);
    auto* video = new VideoControllerItem;
    video->setPos(1200, 600);
    source->addItem(video);
    QImage poster(64, 36, QImage::Format_RGB32);
    poster.fill(QColor(0, 0, 255));
    video->set_poster(poster);

    FakePreview preview(1);
    const QRectF target(36, 244.125, 540, 303.75); // the slide in the sheet's box
    preview.m_scene.addItem(new ThroughItem(source, QRectF(0, 0, 1920, 1080), target));
    preview.m_sources = {source};
    // Says which part of which scene lands where on the sheet: the whole slide, in the box that
    // the item above paints into.
    preview.m_items = {{source, QRectF(0, 0, 1920, 1080), target}};

    PrintRequest request;
    request.source_keys = {u"slide:s1"_s};
    request.layout.layers = qh::printing::clean_copy_layers();
    const QString path = pdf_path(u"through.pdf"_s);
    ASSERT_EQ(print(request, path, &preview), 1);
    const QImage page = page_image(path, 1);
    const auto at = [&](double x, double y) {
        return page.pixelColor(int(36 + x * 0.28125), int(244.125 + y * 0.28125));
    };
    EXPECT_TRUE(near(at(100, 100), Qt::red)) << "the highlight printed";
    // The video is 640 by 360 from (1200, 600), so its middle is (1520, 780). It has no frame, and
    // the blue can only be its poster.
    EXPECT_TRUE(near(at(1520, 780), QColor(0, 0, 255))) << "the poster stands in for the video";
    EXPECT_TRUE(highlight->isVisible());
    EXPECT_TRUE(preview.m_chrome.front()->isVisible());
}

// A page still loading prints whole, through the slides path and through
// the preview, never as its stand-in; one that cannot be drawn, and a
// preview cell whose slide is gone, refuse the job instead of printing a
// plate in their place.
TEST_F(PrintServiceTest, APageStillLoadingPrintsWholeAndOneThatCannotBeDrawnRefusesTheJob)
{
    m_slides[u"s1"_s] = slide(u"x"_s);
    QGraphicsScene* source = m_slides[u"s1"_s].get();
    // Covers the left half of the slide and, added last at the same height as the caption, lies on
    // top of it.
    auto* page = new LoadingPage(QRectF(0, 0, 960, 1080), QColor(0, 0, 255));
    source->addItem(page);
    PrintRequest slides;
    slides.slide_ids = {u"s1"_s};
    const QString direct = pdf_path(u"direct.pdf"_s);
    ASSERT_EQ(print(slides, direct), 1);
    // At least once and not exactly once: how often the job asks for the page is left open.
    EXPECT_GE(page->m_drawn, 1);
    const QImage sheet = page_image(direct, 1);
    // The slide fills the Letter sheet's width: its left quarter is the page.
    EXPECT_TRUE(near(sheet.pixelColor(150, 396), QColor(0, 0, 255))) << "the page, not its stand-in";

    page->set_fill(Qt::lightGray);
    FakePreview preview(1);
    const QRectF target(36, 244.125, 540, 303.75);
    preview.m_scene.addItem(new ThroughItem(source, QRectF(0, 0, 1920, 1080), target));
    preview.m_sources = {source};
    preview.m_items = {{source, QRectF(0, 0, 1920, 1080), target}};
    PrintRequest request;
    request.source_keys = {u"slide:s1"_s};
    const QString through = pdf_path(u"through-loading.pdf"_s);
    ASSERT_EQ(print(request, through, &preview), 1);
    EXPECT_TRUE(near(page_image(through, 1).pixelColor(int(36 + 200 * 0.28125), int(244.125 + 500 * 0.28125)),
                     QColor(0, 0, 255)));

    // From here on make_whole reports failure, and the job has to be refused by both ways, through
    // the preview and by slide ids.
    page->m_can_be_drawn = false;
    EXPECT_EQ(print(request, pdf_path(u"undrawn.pdf"_s), &preview), 0);
    EXPECT_EQ(m_service.last_failure(), u"undrawn"_s);
    EXPECT_EQ(print(slides, pdf_path(u"undrawn-direct.pdf"_s)), 0);
    EXPECT_EQ(m_service.last_failure(), u"undrawn"_s);

    // The slide gone since the job was laid out.
    page->m_can_be_drawn = true;
    // A null scene marks the cell whose slide is gone. The page can be drawn again, so the refusal
    // has this one cause only.
    preview.m_items = {{nullptr, QRectF(0, 0, 1920, 1080), target}};
    EXPECT_EQ(print(request, pdf_path(u"gone.pdf"_s), &preview), 0);
    EXPECT_EQ(m_service.last_failure(), u"undrawn"_s);
}

TEST_F(PrintServiceTest, APreviewForAnotherPaperIsRefused)
{
    // The preview's sheets have the default size, 612 by 792, while the job below asks for A4.
    FakePreview letter(1);
    PrintRequest request;
    request.layout.paper = u"A4"_s;
    const QString path = pdf_path(u"mismatch.pdf"_s);
    QSignalSpy failed(&m_service, &PrintService::failed);
    EXPECT_EQ(print(request, path, &letter), 0);
    EXPECT_EQ(m_service.last_failure(), u"paper-mismatch"_s);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.front().front().toString(),
              u"the preview was laid out for a 612x792pt sheet but the job is 595x842pt — rebuild the preview after "
              "changing the page setup"_s);
    EXPECT_FALSE(QFile::exists(path));

    // Within a point is the same paper.
    FakePreview a4(1, {595.28, 841.89});
    EXPECT_EQ(print(request, path, &a4), 1);
    EXPECT_TRUE(info_field(path, u"Page size"_s).startsWith(u"595 x 842 pts"_s));
}

TEST_F(PrintServiceTest, PrinterOptionsReachThePrinter)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf_path(u"printer.pdf"_s));
    PrintRequest request;
    // Not a usable number of copies; the printer has to receive 1.
    request.copies = 0;
    request.collate = false;
    request.duplex = qh::printing::Duplex::ShortEdge;
    request.grayscale = true;
    request.reverse = true;
    request.doc_name = u"Exhibits"_s;
    request.layout.paper = u"Legal"_s;
    request.layout.orientation = qh::printing::Orientation::Landscape;
    // The three calls are static and paint nothing, so the test reads the settings back from the
    // printer without running a job.
    PrintService::apply_page_setup(&printer, request);
    PrintService::apply_device_options(&printer, request);
    PrintService::apply_metadata(&printer, request);
    EXPECT_EQ(printer.copyCount(), 1);
    EXPECT_FALSE(printer.collateCopies());
    // A printer writing PDF takes no duplex setting; it is skipped, not an error.
    EXPECT_EQ(printer.colorMode(), QPrinter::GrayScale);
    EXPECT_EQ(printer.pageOrder(), QPrinter::LastPageFirst);
    EXPECT_EQ(printer.docName(), u"Exhibits"_s);
    EXPECT_EQ(printer.creator(), u"QuillHarbor"_s);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Legal);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    // Legal is 612 by 1008 points, and landscape swaps the sides.
    EXPECT_EQ(printer.pageLayout().fullRectPoints().size(), QSize(1008, 612));
    // Painting then starts at the paper's corner and not at the printable area's, so positions on
    // the sheet are not shifted by the printer's own margins.
    EXPECT_TRUE(printer.fullPage());
}

// The height in points of each word pdftotext finds on the first sheet.
QList<double> word_heights(const QString& pdf)
{
    static const QRegularExpression word(
        u"<word xMin=\"[^\"]+\" yMin=\"([^\"]+)\" xMax=\"[^\"]+\" yMax=\"([^\"]+)\">"_s);
    QList<double> heights;
    const QString xml = run(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf, u"-"_s});
    for (auto it = word.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        heights.append(m.captured(2).toDouble() - m.captured(1).toDouble());
    }
    return heights;
}

// A printer at its high resolution and the PDF writer print a slide's words
// at the same size on the sheet: the font's points and the sheet's points
// agree on either device.
TEST_F(PrintServiceTest, APrinterPrintsTheWordsAtTheSizeThePdfWriterDoes)
{
    m_slides[u"s1"_s] = slide(u"Caption S1"_s);
    // Adds text painted by an item itself to the caption's text item, so both ways of setting a
    // font are measured.
    m_slides[u"s1"_s]->addItem(new PaintedWords);
    PrintRequest request;
    request.slide_ids = {u"s1"_s};
    const QString written = pdf_path(u"writer.pdf"_s);
    ASSERT_EQ(print(request, written), 1);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = pdf_path(u"printer.pdf"_s);
    printer.setOutputFileName(printed);
    // Calls render directly, since the fixture's print() would make a PDF writer of its own.
    ASSERT_EQ(m_service.render(request, &printer, resolver()), 1);

    const QList<double> on_writer = word_heights(written);
    const QList<double> on_printer = word_heights(printed);
    // Caption, S1, Painted and words: four on either sheet. A word pushed off the paper or cut
    // apart by a wrong font size would change the number.
    ASSERT_EQ(on_writer.size(), 4);
    ASSERT_EQ(on_printer.size(), 4) << "the words fit the sheet";
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(on_printer[i], on_writer[i], 0.5) << "word " << i;
        // The smaller of the two fonts is 40 points, so a word that high has not been shrunk along
        // with its slide.
        EXPECT_LT(on_writer[i], 40.0) << "a slide 1920 pixels wide is printed 612 points wide";
    }
}

TEST(PrintServiceMapping, SceneToPageScalesEachAxis)
{
    // The axes have their own factors, 100 / 200 = 0.5 across and 200 / 100 = 2 down. So (300,
    // 150) becomes 10 + 200 × 0.5 = 110 and 20 + 100 × 2 = 220. Proportions are not kept here;
    // whoever chooses the target has to see to them.
    const QTransform t = PrintService::scene_to_page(QRectF(100, 50, 200, 100), QRectF(10, 20, 100, 200));
    EXPECT_EQ(t.map(QPointF(100, 50)), QPointF(10, 20));
    EXPECT_EQ(t.map(QPointF(300, 150)), QPointF(110, 220));
    // An empty source has no width to divide by, so the result is the identity and not an infinite
    // scale.
    EXPECT_TRUE(PrintService::scene_to_page(QRectF(), QRectF(0, 0, 1, 1)).isIdentity());
}
