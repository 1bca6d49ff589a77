// A designation chart naming a deposition the case does not hold yet,
// imported through the real main window: its rows are kept, without a
// deposition and waiting for their times, and the same chart read again once
// the transcript is in the case attaches them to it. The case file is read
// through a second SQLite connection.
#include "file_dialog_journey_support.h"
#include "transcript_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_view.h"
#include "core/stage/global_stage_canvas.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace user;

TEST(DesignationImportJourney, RowsOfAnUnknownDepositionAreKeptAndAttachOnceItIsAdded)
{
    QTemporaryDir files;
    StartedCase started(QStringLiteral("Wren v. Ashdown"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;

    const QString chart = files.filePath("their chart.csv");
    {
        QFile f(chart);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("witness,source_id,excerpt_no,party,start_page,start_line,end_page,end_line,label\r\n"
                "Wren,Wren deposition,1,DEFENDANT,1,2,1,3,Cross on the lease\r\n"
                "Wren,Wren deposition,2,DEFENDANT,1,5,1,6,Lease second part\r\n");
    }
    {
        ScriptedChooser chooser(chart, QStringLiteral("Designation chart (CSV)"));
        ASSERT_TRUE(choose_menu(w, QStringLiteral("Deposition"), QStringLiteral("Import Designations\u2026")));
    }
    EXPECT_TRUE(wait_for([] {
        return notice_shown(QStringLiteral("Designations imported: 2 added, 0 updated")) &&
            notice_shown(QStringLiteral("their designations are kept until that deposition is added"));
    }));
    const auto kept = file.rows(QStringLiteral("SELECT * FROM designations ORDER BY start_line"));
    ASSERT_EQ(kept.size(), 2u) << "nothing of the chart is lost";
    for (const QVariantMap& row : kept) {
        EXPECT_EQ(row.value("source_id").toString(), "");
        EXPECT_EQ(row.value("sync_status").toString(), "pending_sync");
        EXPECT_EQ(row.value("source_key").toString(), "Wren deposition");
    }

    // The deposition's transcript comes into the case; the chart read again
    // attaches the kept rows to it instead of adding copies.
    const QString transcript = write_qa_transcript(files.filePath("Wren deposition.txt"), 8);
    ASSERT_TRUE(drop_on_canvas(w, view, {transcript}));
    TranscriptControllerItem* item = nullptr;
    ASSERT_TRUE(wait_for([&] { return (item = first_object_of<TranscriptControllerItem>(view)) != nullptr; }));
    const QString source = item->source_id();
    ASSERT_FALSE(source.isEmpty());
    {
        ScriptedChooser chooser(chart, QStringLiteral("Designation chart (CSV)"));
        ASSERT_TRUE(choose_menu(w, QStringLiteral("Deposition"), QStringLiteral("Import Designations\u2026")));
    }
    EXPECT_TRUE(wait_for([] { return notice_shown(QStringLiteral("Designations imported: 0 added, 2 updated")); }));
    EXPECT_EQ(file.count("designations"), 2) << "no copies";
    EXPECT_EQ(file.count("designations", QStringLiteral("source_id='%1'").arg(source)), 2);
    EXPECT_EQ(file.count("designations", QStringLiteral("source_id=''")), 0);
    EXPECT_TRUE(wait_for([&] { return item->reader()->user_highlights().size() == 2; }))
        << "the reader bands the attached designations";
}
