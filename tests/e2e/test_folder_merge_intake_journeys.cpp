// Filing many files at once through the start screen: every document lands
// whole under its own name and is catalogued as landed, with no temporary
// file left in the buckets.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "ui/panels/start_screen/dashboard_screen.h"
#include "core/storage/part_file.h"
#include "test_files.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace user;

// A production folder of more documents than the filing keeps open at once,
// dropped on "Merge to Case": each one is in Exhibits at its full size, each
// has a landed row, and only real names remain.
TEST(Intake4Journey, AFolderOfManyDocumentsMergedIntoACaseLandsWholeAndCatalogued)
{
    QTemporaryDir files;
    const QString production = files.filePath("Production 0042");
    ASSERT_TRUE(QDir().mkpath(production));
    const QString letter = test_files::write_letter_pdf(files.filePath("letter.pdf"), 2);
    const int documents = part_file::DurableSet::WINDOW + 12;
    for (int i = 0; i < documents; ++i)
        ASSERT_TRUE(QFile::copy(
            letter, QDir(production).filePath(QStringLiteral("DOC-%1.pdf").arg(i, 4, 10, QLatin1Char('0')))));
    test_files::write_png(QDir(production).filePath("floor plan.png"), 320, 200);
    const qint64 letter_size = QFileInfo(letter).size();

    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Harbour Freight")));
    const QString project = s.project();
    CaseFile file(project);

    ASSERT_TRUE(go_to_start_screen(s.window.get()));
    QLabel* drag_here = nullptr;
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisible() && l->text() == QStringLiteral("Drag Files Here"))
            drag_here = l;
    ASSERT_NE(drag_here, nullptr);
    ASSERT_TRUE(drop_files_on_label(w, drag_here->mapTo(w, drag_here->rect().center()), QStringLiteral("Merge to Case"),
                                    {production}));
    ASSERT_TRUE(wait_for([&] { return click_row(s.window->parts().dashboard, QStringLiteral("Harbour Freight")); }))
        << "the merge page lists the case";
    QAbstractButton* merge = button(w, QStringLiteral("Merge into Case"));
    ASSERT_NE(merge, nullptr);
    click(merge);

    const QString landed = QStringLiteral("relative_path LIKE '%DOC-%.pdf' AND import_state='landed'");
    ASSERT_TRUE(wait_for([&] { return file.count(QStringLiteral("exhibits"), landed) == documents; }, 60000))
        << "landed rows: " << file.count(QStringLiteral("exhibits"), landed) << " of " << documents;
    EXPECT_EQ(file.count(QStringLiteral("exhibits"), QStringLiteral("import_state='pending'")), 0);

    const QString folder = QFileInfo(project).absolutePath();
    for (int i = 0; i < documents; ++i) {
        const QFileInfo copy(QStringLiteral("%1/Exhibits/DOC-%2.pdf").arg(folder).arg(i, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(copy.size(), letter_size) << copy.fileName().toStdString();
    }
    EXPECT_EQ(QFileInfo(folder + "/Images/floor plan.png").size(),
              QFileInfo(QDir(production).filePath("floor plan.png")).size());
    for (const char* bucket : {"Exhibits", "Images"})
        EXPECT_TRUE(QDir(QDir(folder).filePath(bucket))
                        .entryList({QStringLiteral("*") + QLatin1String(part_file::SUFFIX)}, QDir::Files | QDir::Hidden)
                        .isEmpty())
            << "a temporary file is left in " << bucket;
}
