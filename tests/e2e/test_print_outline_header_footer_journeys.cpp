// Printing what the canvas shows: a rectangle restyled to an 8 px dashed
// outline prints with its width and dashes scaled to the paper, and no
// header or footer text (the case's name, the date, a page count) lands on
// the exhibit, whether the Header and Footer boxes are ticked or not.
// The PDF in the case's Exports folder is read back by Qt Pdf and pdftotext.
#include "flag_journey_support.h"
#include "shown_widgets.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/engines/printing/layers.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/panels/print_panel/print_panel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPdfDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>

using namespace user;

namespace {

PrintPanel* visible_print_panel(AppMainWindow* w)
{
    for (PrintPanel* panel : w->findChildren<PrintPanel*>())
        if (panel->isVisible())
            return panel;
    return nullptr;
}

bool pick_entry(QComboBox* combo, const QString& text)
{
    const int row = combo->findText(text);
    if (row < 0)
        return false;
    click(combo);
    QAbstractItemView* list = combo->view();
    if (!wait_for([&] { return list->isVisible(); }))
        return false;
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    return wait_for([&] { return !list->isVisible() && combo->currentText() == text; });
}

QStringList printed_pdfs(const QDir& folder)
{
    return folder.entryList({QStringLiteral("print-*.pdf")}, QDir::Files, QDir::Name);
}

QString pdf_text(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool inked(QRgb c) { return qRed(c) + qGreen(c) + qBlue(c) < 450; }

// A tick box clicked on its box, as the pointer does (the rest of a wide
// row takes no click).
void tick(QCheckBox* box) { click_at(box, QPoint(box->height() / 2, box->height() / 2)); }

// The runs of rows of `page` holding ink, top to bottom. Runs apart by
// fewer than `gap` blank rows are one: where the dashes of a rectangle's
// left and right edges leave a gap in the same rows, the outline is still
// one band.
QList<std::pair<int, int>> ink_bands(const QImage& page, int gap)
{
    QList<std::pair<int, int>> bands;
    for (int y = 0; y < page.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < page.width() && !ink; ++x)
            ink = inked(page.pixel(x, y));
        if (!ink)
            continue;
        if (bands.isEmpty() || y - bands.last().second > gap)
            bands.append({y, y});
        bands.last().second = y;
    }
    return bands;
}

// How many separate runs of ink row `y` crosses.
int runs_along(const QImage& page, int y)
{
    int runs = 0;
    bool in_run = false;
    for (int x = 0; x < page.width(); ++x) {
        const bool ink = inked(page.pixel(x, y));
        if (ink && !in_run)
            ++runs;
        in_run = ink;
    }
    return runs;
}

// The outline's left edge on a page rendered at `px_per_pt`: the longest
// run of inked pixels from the left in the rows of the page's middle band,
// and where the rectangle's outer left and right edges lie.
struct Outline
{
    double stroke_pt = 0;
    double width_pt = 0;
    int dashes = 0; // inked runs along the top edge
};

Outline measure(const QImage& page, double px_per_pt)
{
    Outline out;
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (inked(page.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < left)
        return out;
    out.width_pt = (right - left + 1) / px_per_pt;
    int longest = 0;
    // Rows of the middle half only: nearer the corners a row runs along the
    // top or bottom edge.
    const int quarter = (bottom - top) / 4;
    for (int y = top + quarter; y <= bottom - quarter; ++y) {
        int run = 0;
        for (int x = left; x < page.width() && inked(page.pixel(x, y)); ++x)
            ++run;
        longest = std::max(longest, run);
    }
    out.stroke_pt = longest / px_per_pt;
    // Along the middle of the top edge's band.
    const int y = top + std::max(1, longest / 2);
    bool in_run = false;
    for (int x = left; x <= right; ++x) {
        const bool ink = inked(page.pixel(x, y));
        if (ink && !in_run)
            ++out.dashes;
        in_run = ink;
    }
    return out;
}

// The first sheet of the PDF at `path` rendered at `px_per_pt` on white
// paper, without the header and footer bands.
QImage sheet_body(const QString& path, double px_per_pt)
{
    QPdfDocument pdf;
    if (pdf.load(path) != QPdfDocument::Error::None)
        return {};
    const QSizeF size = pdf.pagePointSize(0);
    const QImage rendered = pdf.render(0, (size * px_per_pt).toSize());
    pdf.close();
    if (rendered.isNull())
        return {};
    // Rendered on transparency; laid on white paper.
    QImage page(rendered.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter(&page).drawImage(0, 0, rendered);
    const int band = int(0.09 * page.height());
    return page.copy(0, band, page.width(), page.height() - 2 * band);
}

// Ctrl and one turn of the wheel over the middle of the canvas.
void zoom_in_by_wheel(QGraphicsView* view)
{
    const QPoint at = view->viewport()->rect().center();
    QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
}

} // namespace

// An 8 px dashed outline prints 8 px wide at the slide's scale onto the
// sheet, in dashes; with the Header and Footer boxes ticked, as they start,
// the sheet carries neither the case's name nor a page count, and unticking
// Header changes nothing on paper.
TEST(Print3Journey, ADashedOutlinePrintsAsDrawnAndNoCaseNameOrPageCountIsPrinted)
{
    StartedCase started(QStringLiteral("Juniper Hollis"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;

    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    // Drawn inside the slide as the view shows it, whatever the window's
    // room leaves the canvas.
    const QRect slide = view->mapFromScene(view->canvas_rect()).boundingRect().intersected(view->viewport()->rect());
    ASSERT_GT(slide.width(), 100);
    const auto on_page = [&slide](double x, double y) {
        return QPoint(slide.left() + int(x * slide.width()), slide.top() + int(y * slide.height()));
    };
    drag_on_view(view, on_page(0.2, 0.15), on_page(0.8, 0.45));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")).size() == 1; }));
    const QString rect_id =
        file.objects(QStringLiteral("object_type = 'Rectangle'")).front().value("object_id").toString();
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    auto visuals = [&] { return section_of(*file.object(rect_id), "visuals"); };
    ASSERT_TRUE(restyle(view, find_object(view, rect_id), QStringLiteral("Stroke Width"), QStringLiteral("8 px")));
    ASSERT_TRUE(wait_for([&] { return visuals().value("pen_width").toDouble() == 8; }));
    ASSERT_TRUE(restyle(view, find_object(view, rect_id), QStringLiteral("Line Style"), QStringLiteral("Dashed")));
    ASSERT_TRUE(wait_for([&] { return visuals().value("pen_style").toInt() == int(Qt::DashLine); }));
    // A straight line under it, restyled the same way.
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Line"), QStringLiteral("Line")));
    drag_on_view(view, on_page(0.2, 0.75), on_page(0.8, 0.75));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Line'")).size() == 1; }));
    const QString line_id = file.objects(QStringLiteral("object_type = 'Line'")).front().value("object_id").toString();
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    auto line_visuals = [&] { return section_of(*file.object(line_id), "visuals"); };
    ASSERT_TRUE(restyle(view, find_object(view, line_id), QStringLiteral("Stroke Width"), QStringLiteral("8 px")));
    ASSERT_TRUE(wait_for([&] { return line_visuals().value("pen_width").toDouble() == 8; }));
    ASSERT_TRUE(restyle(view, find_object(view, line_id), QStringLiteral("Line Style"), QStringLiteral("Dashed")));
    ASSERT_TRUE(wait_for([&] { return line_visuals().value("pen_style").toInt() == int(Qt::DashLine); }));
    click_at(view->viewport(), QPoint(5, 5)); // nothing selected: no frame or handles on paper
    // The outline's own width on the slide, without the pen.
    auto* outline_item = qobject_cast<SelectablePathItem*>(find_object(view, rect_id));
    ASSERT_NE(outline_item, nullptr);
    double min_x = 1e9, max_x = -1e9;
    for (const PathPoint& p : outline_item->points()) {
        const QPointF at_scene = outline_item->mapToScene(p.anchor);
        min_x = std::min(min_x, at_scene.x());
        max_x = std::max(max_x, at_scene.x());
    }
    const double scene_width = max_x - min_x;
    ASSERT_GT(scene_width, 100);

    QAbstractButton* print = button(w, QStringLiteral("Print what is on the canvas"));
    ASSERT_NE(print, nullptr);
    click(print);
    PrintPanel* panel = nullptr;
    ASSERT_TRUE(wait_for([&] { return (panel = visible_print_panel(w)) != nullptr; })) << "the Print tab shows";
    ASSERT_TRUE(pick_entry(panel->destination_picker(), QStringLiteral("Print to PDF")));
    for (const auto layer : {qh::printing::Layer::Header, qh::printing::Layer::Footer}) {
        QCheckBox* box = panel->layer_check(layer);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isChecked()) << "the Header and Footer boxes start ticked";
    }
    const QDir exports(QDir(QFileInfo(project).absolutePath()).filePath(QStringLiteral("Exports")));
    QAbstractButton* go = button(panel, QStringLiteral("Print"));
    ASSERT_NE(go, nullptr);
    click(go);
    ASSERT_TRUE(wait_for([&] { return printed_pdfs(exports).size() == 1; })) << "one PDF in Exports";
    const QString first = exports.filePath(printed_pdfs(exports).first());

    const QString text = pdf_text(first);
    EXPECT_FALSE(text.contains(QStringLiteral("Juniper Hollis"))) << "the case's name is on the exhibit:\n"
                                                                  << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("1/1"))) << "a page count is on the exhibit:\n" << text.toStdString();
    EXPECT_TRUE(text.trimmed().isEmpty()) << "text the slide does not hold was printed:\n" << text.toStdString();

    const double px_per_pt = 2.0;
    const QImage page = sheet_body(first, px_per_pt);
    ASSERT_FALSE(page.isNull());
    // Dash gaps are a few points; the line lies far below the rectangle.
    const QList<std::pair<int, int>> bands = ink_bands(page, int(12 * px_per_pt));
    ASSERT_GE(bands.size(), 2) << "the rectangle, and the line under it";
    const auto [rect_top, rect_bottom] = bands.front();
    const Outline outline = measure(page.copy(0, rect_top - 2, page.width(), rect_bottom - rect_top + 5), px_per_pt);
    ASSERT_GT(outline.width_pt, 100) << "the rectangle is on the sheet";
    // The 8 px pen at the scale the rectangle itself was printed at.
    const double expected = 8.0 * outline.width_pt / (scene_width + 8.0);
    EXPECT_NEAR(outline.stroke_pt, expected, std::max(1.0, expected * 0.35))
        << "stroke " << outline.stroke_pt << " pt, the rectangle " << outline.width_pt << " pt wide";
    EXPECT_GE(outline.dashes, 4) << "the edge prints in dashes";
    const auto [line_top, line_bottom] = bands.back();
    EXPECT_NEAR((line_bottom - line_top + 1) / px_per_pt, expected, std::max(1.0, expected * 0.35))
        << "the line prints as wide as the outline";
    EXPECT_GE(runs_along(page, (line_top + line_bottom) / 2), 4) << "the line prints in dashes";

    // The canvas zoomed closer prints the same slide: paper does not follow
    // the view.
    const double zoom_before = view->transform().m11();
    zoom_in_by_wheel(view);
    zoom_in_by_wheel(view);
    ASSERT_TRUE(wait_for([&] { return view->transform().m11() > zoom_before * 1.2; }))
        << "the wheel zoomed the canvas from " << zoom_before;
    // The Header box unticked: the sheet is the same.
    tick(panel->layer_check(qh::printing::Layer::Header));
    ASSERT_FALSE(panel->layer_check(qh::printing::Layer::Header)->isChecked());
    click(go);
    ASSERT_TRUE(wait_for([&] { return printed_pdfs(exports).size() == 2; }));
    QStringList both = printed_pdfs(exports);
    both.removeAll(QFileInfo(first).fileName());
    const QString second = pdf_text(exports.filePath(both.first()));
    EXPECT_EQ(sheet_body(exports.filePath(both.first()), px_per_pt), page)
        << "the slide printed at another zoom of the canvas differs";
    EXPECT_TRUE(second.trimmed().isEmpty()) << second.toStdString();
}

namespace {

// The height in points of each word pdftotext finds in the PDF.
QList<std::pair<QString, double>> word_heights(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="[^"]+" yMin="([^"]+)" xMax="[^"]+" yMax="([^"]+)">([^<]*)</word>)re"));
    QList<std::pair<QString, double>> found;
    for (auto it = word.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        found.append({m.captured(3), m.captured(2).toDouble() - m.captured(1).toDouble()});
    }
    return found;
}

} // namespace

// A flag timeline's dates and its flag's words print at the size the slide
// gives them on the paper, not many times larger.
TEST(Print3Journey, AFlagTimelinesWordsPrintAtTheirSize)
{
    StartedCase started(QStringLiteral("Tamsin Reach"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_FALSE(draw_timeline(w, view, file).isEmpty());
    click_at(view->viewport(), QPoint(5, 5));

    QAbstractButton* print = button(w, QStringLiteral("Print what is on the canvas"));
    ASSERT_NE(print, nullptr);
    click(print);
    PrintPanel* panel = nullptr;
    ASSERT_TRUE(wait_for([&] { return (panel = visible_print_panel(w)) != nullptr; })) << "the Print tab shows";
    ASSERT_TRUE(pick_entry(panel->destination_picker(), QStringLiteral("Print to PDF")));
    const QDir exports(QDir(QFileInfo(project).absolutePath()).filePath(QStringLiteral("Exports")));
    QAbstractButton* go = button(panel, QStringLiteral("Print"));
    ASSERT_NE(go, nullptr);
    click(go);
    ASSERT_TRUE(wait_for([&] { return printed_pdfs(exports).size() == 1; })) << "one PDF in Exports";

    const QList<std::pair<QString, double>> words = word_heights(exports.filePath(printed_pdfs(exports).first()));
    ASSERT_FALSE(words.isEmpty()) << "the timeline's dates are printed as text";
    // The 1920-pixel slide on a page 612 points wide: a label of a dozen
    // pixels is a few points tall.
    for (const auto& [text, height] : words)
        EXPECT_LT(height, 8.0) << "\"" << text.toStdString() << "\" is " << height << " pt tall";
}
