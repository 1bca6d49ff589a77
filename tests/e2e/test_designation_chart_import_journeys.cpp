// Designation files through the real main window, read back through a
// second SQLite connection: a chart another program wrote is imported with
// Deposition > Import Designations…, then the case's designations (one filed
// in the Transcript Editor, two from the chart) are exported as a chart and
// read back into the same case, which meets every row and adds none.
#include "transcript_journey_support.h"
#include "user_driver.h"
#include "file_dialog_journey_support.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_view.h"
#include "core/runtime/app_context.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/global_stage_canvas.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>

using namespace user;

namespace {

constexpr int LINES = 8;

// Gathers the ids into a set, so two readings compare equal whatever order the rows come back in.
QSet<QString> designation_ids(const CaseFile& file)
{
    QSet<QString> ids;
    for (const QVariantMap& row : file.rows(QStringLiteral("SELECT designation_id FROM designations")))
        ids.insert(row.value("designation_id").toString());
    return ids;
}

} // namespace

TEST(Depo3Journey, AnImportedChartIsStoredAndTheCasesOwnChartReadBackAddsNoRow)
{
    // Declared before the case so that it is destroyed after it: the transcript and charts stay on
    // disk for as long as the case is open.
    QTemporaryDir files;
    const QString transcript = write_qa_transcript(files.filePath("Wren deposition.txt"), LINES);
    ASSERT_FALSE(transcript.isEmpty());
    StartedCase started(QStringLiteral("Wren v. Ashdown"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(drop_on_canvas(w, view, {transcript}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<TranscriptControllerItem>(view) != nullptr; }));
    TranscriptControllerItem* item = first_object_of<TranscriptControllerItem>(view);
    const QString source = item->source_id();
    ASSERT_FALSE(source.isEmpty());
    // Read before any chart exists, because the chart written below has to name this deposition by
    // one of these two values.
    const auto keyed = file.rows(
        QStringLiteral("SELECT content_hash, display_name FROM video_sources WHERE source_id='%1'").arg(source));
    ASSERT_EQ(keyed.size(), 1u);

    // One designation filed in the Transcript Editor: the case gives it its own id.
    view->centerOn(item);
    QCoreApplication::processEvents();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
    ASSERT_TRUE(wait_for([&] { return view->property("_transcript_editor_active").toBool(); }));
    QApplication::setActiveWindow(w);
    view->setFocus();
    key(w, Qt::Key_Down);
    key(w, Qt::Key_BracketLeft);
    key(w, Qt::Key_Down);
    key(w, Qt::Key_Down);
    key(w, Qt::Key_BracketRight);
    key(w, Qt::Key_D);
    // Waits for the row to be visible to the second connection, so the designation is stored
    // before Escape closes the editor.
    ASSERT_TRUE(wait_for([&] { return file.count("designations") == 1; }));
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !view->property("_transcript_editor_active").toBool(); }));

    // A chart from the other side, naming the deposition by its key.
    const QString hash = keyed.front().value("content_hash").toString();
    const QByteArray key_text = (hash.isEmpty() ? keyed.front().value("display_name").toString() : hash).toUtf8();
    const QString theirs = files.filePath("their chart.csv");
    {
        // The inner block closes the file, which flushes the buffered text to disk before the
        // import reads it.
        QFile f(theirs);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("witness,source_id,excerpt_no,party,start_page,start_line,end_page,end_line,label\r\n"
                "Wren," +
                key_text + ",1,DEFENDANT,1,5,1,6,Cross on the lease\r\nWren," + key_text +
                ",2,DEFENDANT,1,7,1,8,\"Lease, second part\"\r\n");
    }
    {
        ScriptedChooser chooser(theirs, QStringLiteral("Designation chart (CSV)"));
        ASSERT_TRUE(choose_menu(w, QStringLiteral("Deposition"), QStringLiteral("Import Designations\u2026")));
    }
    // The count after this is read once, without waiting, so it is this notice that holds the test
    // until the import has finished.
    EXPECT_TRUE(wait_for([] { return notice_shown(QStringLiteral("Designations imported: 2 added, 0 updated")); }));
    ASSERT_EQ(file.count("designations"), 3);
    // The party filter leaves out the designation filed in the editor, and the order by start line
    // lets each row be compared with the expected entry of the same index.
    const auto imported = file.rows(
        QStringLiteral("SELECT source_id, party, start_page, start_line, end_page, end_line, label FROM designations"
                       " WHERE party='DEFENDANT' ORDER BY start_line"));
    // Must stop the test on a mismatch, since the loop indexes the two expected entries by the
    // number of rows found.
    ASSERT_EQ(imported.size(), 2u);
    const struct
    {
        int from, to;
        const char* label;
    } expected[] = {{5, 6, "Cross on the lease"}, {7, 8, "Lease, second part"}};
    for (std::size_t i = 0; i < imported.size(); ++i) {
        SCOPED_TRACE(expected[i].label);
        EXPECT_EQ(imported[i].value("source_id").toString(), source);
        // The extra parentheses keep the commas inside the braces from being taken as macro
        // argument separators.
        EXPECT_EQ((std::array{imported[i].value("start_line").toInt(), imported[i].value("end_line").toInt()}),
                  (std::array{expected[i].from, expected[i].to}));
        EXPECT_EQ(imported[i].value("label").toString(), QString::fromLatin1(expected[i].label));
    }
    EXPECT_TRUE(wait_for([&] { return item->reader()->user_highlights().size() == 3; }))
        << "the reader bands the imported designations too";
    // Taken once all three rows exist, as the baseline for the ids after the chart is read back.
    const QSet<QString> ids = designation_ids(file);

    // Deposition > Export Designations… as a chart, then read back into this case.
    const QString ours = files.filePath("our chart.csv");
    {
        // The name is given without .csv while the wait below looks for "our chart.csv", so the
        // export itself has to add the extension.
        ScriptedChooser chooser(files.filePath("our chart"), QStringLiteral("Designation chart (CSV)"));
        ASSERT_TRUE(choose_menu(w, QStringLiteral("Deposition"), QStringLiteral("Export Designations\u2026")));
    }
    ASSERT_TRUE(wait_for([&] { return QFileInfo::exists(ours); })) << "the chart is written with its extension";
    {
        QFile f(ours);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Without ids in the file, the import can only recognise its rows by their other contents.
        EXPECT_FALSE(f.readAll().contains("designation_id")) << "a chart carries no ids";
    }
    {
        ScriptedChooser chooser(ours, QStringLiteral("All designation files"));
        ASSERT_TRUE(choose_menu(w, QStringLiteral("Deposition"), QStringLiteral("Import Designations\u2026")));
    }
    // The three are the editor's row and the two imported ones. The counts differ from the first
    // import's, so that earlier notice cannot satisfy this wait.
    EXPECT_TRUE(wait_for([] { return notice_shown(QStringLiteral("Designations imported: 0 added, 3 updated")); }));
    EXPECT_EQ(file.count("designations"), 3) << "no row is added again";
    // The count alone would also hold if rows were deleted and inserted afresh; equal id sets rule
    // that out.
    EXPECT_EQ(designation_ids(file), ids) << "each row keeps its id, the editor's own included";
    // The label with the comma has now been through an export and a second import, and must still
    // be one whole field on one row.
    EXPECT_EQ(file.count("designations", QStringLiteral("label='Lease, second part'")), 1);
    EXPECT_EQ(item->reader()->user_highlights().size(), 3);
}
