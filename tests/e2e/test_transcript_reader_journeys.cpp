// The transcript reader under the pointer in the Transcript Editor of the
// real main window: a Ctrl drag picks a run of whole lines and scrolls on
// past the page's edge, blank paper below the last line picks nothing, and
// the page keeps to its zoom limits and refits when the window is resized.
// Designations are read from the case file through a separate SQLite connection.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_view.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"

#include <QColor>
#include <QGraphicsProxyWidget>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace user;

namespace {

// `pages` pages of `lines` numbered questions each.
QString write_transcript(const QString& path, int pages, int lines)
{
    QByteArray text;
    for (int p = 1; p <= pages; ++p) {
        text += QByteArray("0000") + QByteArray::number(p) + "\n";
        for (int l = 1; l <= lines; ++l)
            text += "  " + QByteArray::number(l) + "   Q.  Question " + QByteArray::number(l) + " of page " +
                QByteArray::number(p) + "?\n";
    }
    return test_files::write_bytes(path, text);
}

// Where a row of the reader is on the canvas viewport (its middle, a little
// into the text).
QPoint row_on_view(GlobalStageCanvas* view, TranscriptControllerItem* item, int row)
{
    TranscriptView* reader = item->reader();
    QTextCursor cursor(reader->document()->findBlockByNumber(row));
    cursor.movePosition(QTextCursor::EndOfBlock);
    const QRect caret = reader->cursorRect(cursor);
    const QPoint in_reader = reader->viewport()->mapTo(reader, caret.center() - QPoint(8, 0));
    return view->mapFromScene(item->reader_proxy()->mapToScene(QPointF(in_reader)));
}

void mouse(GlobalStageCanvas* view, QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods)
{
    QWidget* port = view->viewport();
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), QPointF(port->mapToGlobal(at)), button, held, mods);
    QCoreApplication::sendEvent(port, &e);
}

void ctrl_wheel(GlobalStageCanvas* view, QPoint at, int delta)
{
    QWidget* port = view->viewport();
    QWheelEvent e(QPointF(at), QPointF(port->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(port, &e);
}

// The rows of the picked lines.
QList<int> picked_rows(TranscriptView* reader)
{
    QList<int> rows;
    for (const qh::transcript::LineKey& k : reader->picked_lines())
        rows.append(*reader->row_of(k.page, k.line));
    return rows;
}

struct Opened
{
    TranscriptControllerItem* item = nullptr;
    QString source;
};

// The transcript dropped on the canvas and opened in its editor by a
// double-click, with the window large enough for a page of rows.
Opened open_in_editor(AppMainWindow* w, GlobalStageCanvas* view, const QString& transcript)
{
    w->resize(2200, 1500);
    if (!drop_on_canvas(w, view, {transcript}))
        return {};
    TranscriptControllerItem* item = nullptr;
    if (!wait_for([&] { return (item = first_object_of<TranscriptControllerItem>(view)) != nullptr; }))
        return {};
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
    if (!wait_for([&] { return view->property("_transcript_editor_active").toBool() && item->reader(); }))
        return {};
    // The editor's bar takes its room and the page refits to what is left.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return {item, item->source_id()};
}

} // namespace

TEST(TranscriptReaderJourney, ACtrlDragPicksARunScrollingPastTheEdgeAndFilesItAsOneDesignation)
{
    QTemporaryDir files;
    const QString transcript = write_transcript(files.filePath("Quay deposition.txt"), 4, 25);
    StartedCase started(QStringLiteral("Quay v. Harlan"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const Opened opened = open_in_editor(w, view, transcript);
    ASSERT_TRUE(opened.item);
    TranscriptView* reader = opened.item->reader();
    QScrollBar* bar = reader->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 20) << "the testimony is longer than the page";
    const int top = bar->value(); // the first row shown

    // Over five rows and back over two: the three from where it began.
    const QPoint first = row_on_view(view, opened.item, top + 1);
    mouse(view, QEvent::MouseButtonPress, first, Qt::ControlModifier);
    mouse(view, QEvent::MouseMove, row_on_view(view, opened.item, top + 5), Qt::ControlModifier);
    mouse(view, QEvent::MouseMove, row_on_view(view, opened.item, top + 3), Qt::ControlModifier);
    mouse(view, QEvent::MouseButtonRelease, row_on_view(view, opened.item, top + 3), Qt::ControlModifier);
    EXPECT_EQ(picked_rows(reader), (QList<int>{top + 1, top + 2, top + 3}));
    EXPECT_FALSE(reader->textCursor().hasSelection()) << "a pick selects no text";

    // From a row of its own, held below the canvas: the page scrolls on and
    // the pick follows the rows coming into view.
    const int start = top + 6;
    mouse(view, QEvent::MouseButtonPress, row_on_view(view, opened.item, start), Qt::ControlModifier);
    const QPoint below(first.x(), view->viewport()->height() + 40);
    mouse(view, QEvent::MouseMove, below, Qt::ControlModifier);
    const int visible_end = start + 1 + reader->viewport()->height() / reader->fontMetrics().height();
    ASSERT_TRUE(wait_for([&] { return bar->value() >= 6 && picked_rows(reader).constLast() > visible_end; }))
        << "scrolled to " << bar->value() << ", last pick at row " << picked_rows(reader).constLast();
    mouse(view, QEvent::MouseButtonRelease, below, Qt::ControlModifier);
    const QList<int> rows = picked_rows(reader);
    const int last = rows.constLast();
    ASSERT_EQ(rows.size(), 3 + last - start + 1);

    // D files one designation per run: 1:2..1:4, and the scrolled run.
    QApplication::setActiveWindow(w);
    view->setFocus();
    key(w, Qt::Key_D);
    const QString designations = QStringLiteral(
                                     "SELECT * FROM designations WHERE source_id='%1' ORDER BY start_page, start_line")
                                     .arg(opened.source);
    ASSERT_TRUE(wait_for([&] { return file.rows(designations).size() == 2; })) << "one designation per run";
    const auto stored = file.rows(designations);
    const auto line = [&](int row) { return *reader->line_of_row(row); };
    EXPECT_EQ(stored[0].value("start_line").toInt(), line(top + 1).line);
    EXPECT_EQ(stored[0].value("end_line").toInt(), line(top + 3).line);
    EXPECT_EQ(stored[1].value("start_page").toInt(), line(start).page);
    EXPECT_EQ(stored[1].value("start_line").toInt(), line(start).line);
    EXPECT_EQ(stored[1].value("end_page").toInt(), line(last).page);
    EXPECT_EQ(stored[1].value("end_line").toInt(), line(last).line);
    EXPECT_TRUE(reader->picked_lines().isEmpty()) << "filing spends the pick";
}

TEST(TranscriptReaderJourney, BlankPaperBelowTheLastLinePicksNothingAndTheLinesAboveItDo)
{
    QTemporaryDir files;
    const QString transcript = write_transcript(files.filePath("Short deposition.txt"), 1, 6);
    StartedCase started(QStringLiteral("Quay v. Harlan"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const Opened opened = open_in_editor(w, view, transcript);
    ASSERT_TRUE(opened.item);
    TranscriptView* reader = opened.item->reader();
    const QPoint last = row_on_view(view, opened.item, 5);
    const QPoint blank(last.x(), last.y() + 6 * (last.y() - row_on_view(view, opened.item, 4).y()));
    ASSERT_LT(blank.y(), view->viewport()->height()) << "the paper under the last line is on screen";

    mouse(view, QEvent::MouseButtonPress, blank, Qt::ControlModifier);
    mouse(view, QEvent::MouseButtonRelease, blank, Qt::ControlModifier);
    EXPECT_TRUE(reader->picked_lines().isEmpty()) << "the blank paper is no line";
    QApplication::setActiveWindow(w);
    view->setFocus();
    key(w, Qt::Key_D);
    const QString designations = QStringLiteral("SELECT * FROM designations WHERE source_id='%1'").arg(opened.source);
    QCoreApplication::processEvents();
    EXPECT_TRUE(file.rows(designations).empty()) << "nothing picked, nothing filed";

    mouse(view, QEvent::MouseButtonPress, last, Qt::ControlModifier);
    mouse(view, QEvent::MouseButtonRelease, last, Qt::ControlModifier);
    EXPECT_EQ(picked_rows(reader), (QList<int>{5}));
    key(w, Qt::Key_D);
    ASSERT_TRUE(wait_for([&] { return file.rows(designations).size() == 1; }));
    EXPECT_EQ(file.rows(designations).front().value("start_line").toInt(), 6);
}

TEST(TranscriptReaderJourney, ThePageZoomsBetweenItsFitAndFourTimesItAndRefitsWhenTheWindowChanges)
{
    QTemporaryDir files;
    const QString transcript = write_transcript(files.filePath("Quay deposition.txt"), 2, 25);
    StartedCase started(QStringLiteral("Quay v. Harlan"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    // The slide's own view, before the editor opens.
    w->resize(2200, 1500);
    ASSERT_TRUE(wait_for([&] { return view->viewport()->width() > 600; }));
    const Opened opened = open_in_editor(w, view, transcript);
    ASSERT_TRUE(opened.item);
    auto fit = [&] {
        return (view->viewport()->width() - 200.0) / opened.item->mapRectToScene(opened.item->bounding_rect()).width();
    };
    const double fitted = fit();
    EXPECT_NEAR(view->transform().m11(), fitted, 1e-6) << "the page fills the column right of the gutter";

    const QPoint gutter(40, view->viewport()->height() / 2);
    EXPECT_EQ(view->viewport()->grab().toImage().pixelColor(gutter), QColor(24, 26, 30))
        << "the rest of the stage is dark behind the page";
    for (int i = 0; i < 30; ++i)
        ctrl_wheel(view, gutter, 120);
    EXPECT_NEAR(view->transform().m11(), 4 * fitted, 1e-6) << "no closer than four times the fit";
    for (int i = 0; i < 30; ++i)
        ctrl_wheel(view, gutter, -120);
    EXPECT_NEAR(view->transform().m11(), fitted, 1e-6) << "no farther than the fit";

    // A narrower window: the page is fitted to the new column.
    w->resize(1700, 1500);
    ASSERT_TRUE(wait_for([&] { return std::abs(view->transform().m11() - fit()) < 1e-6; }))
        << view->transform().m11() << " against " << fit();
    EXPECT_LT(view->transform().m11(), fitted);
    const QPointF page_top = view->mapFromScene(opened.item->mapToScene(opened.item->bounding_rect().topLeft()));
    EXPECT_NEAR(page_top.y(), 0.0, 2.0) << "the page's top at the top of the canvas";
    EXPECT_NEAR(page_top.x(), 200.0, 2.0) << "the page right of the gutter";
}
