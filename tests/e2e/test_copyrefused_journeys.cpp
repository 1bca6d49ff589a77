// Files whose copy into the case the disk refuses. A document dropped on the
// canvas: the user is told in plain words, and the case refers to the file
// outside its folder only where that is how the case treats linked files. A
// file imported through IMPORT CASE: named with the reason on the page.
#include "resource_journey_support.h"
#include "user_driver.h"
#include "file_dialog_journey_support.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/runtime/app_context.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/panels/start_screen/dashboard_screen.h"
#include "file_size_limit.h"
#include "test_files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

#include <cerrno>
#include <system_error>

using namespace user;

namespace {

// Below it the case's own files stay; the dropped document is larger.
constexpr qint64 ROOM = 4 << 20;

// The status bar's notices, newest first, without their times.
QStringList notices()
{
    QStringList out;
    if (StatusSnackbar* bar = context().status_snackbar)
        for (const QString& entry : bar->history())
            out << entry.section(QStringLiteral(" - "), 1);
    return out;
}

// The notices newer than `notice` that name `file` (none: `notice` is the
// last word on it); nothing when `notice` was never given.
std::optional<QStringList> after(const QString& notice, const QString& file)
{
    const QStringList all = notices();
    const qsizetype at = all.indexOf(notice);
    if (at < 0)
        return std::nullopt;
    QStringList newer;
    for (qsizetype i = 0; i < at; ++i)
        if (all.at(i).contains(file))
            newer << all.at(i);
    return newer;
}

QStringList everything_in(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A point in the upper left of the canvas, in window coordinates.
QPoint drop_point(QWidget* window, GlobalStageCanvas* view)
{
    const QRect r = view->viewport()->rect();
    return view->viewport()->mapTo(window, QPoint(r.width() / 3, r.height() / 3));
}

QString too_large() { return QString::fromStdString(std::generic_category().message(EFBIG)); }

// The visible label whose text starts with `start`, or null.
QLabel* label_starting(QWidget* root, const QString& start)
{
    for (QLabel* l : root->findChildren<QLabel*>())
        if (l->isVisible() && l->text().startsWith(start))
            return l;
    return nullptr;
}

} // namespace

// A case that links the files it is given: the dropped page still shows the
// document where it lies, as such a page does, but the status bar says in
// red that the case holds no copy and why, after "added to canvas". The
// case file records the page with the outside path and no exhibit; nothing
// is left in Exhibits.
TEST(CopyRefusedJourney, ADroppedPdfTheCaseCannotCopyIsShownFromWhereItLiesAndTheUserIsTold)
{
    QTemporaryDir outside;
    const QString pdf = test_files::write_heavy_pdf(outside.filePath(QStringLiteral("survey.pdf")), 2 * ROOM);
    ASSERT_FALSE(pdf.isEmpty());
    StartedCase started(QStringLiteral("Tollard Weir"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString exhibits = exhibits_folder(project);
    ASSERT_TRUE(QDir().mkpath(exhibits));
    if (!FileSizeLimit::can_reserve_in(exhibits))
        GTEST_SKIP() << "this file system cannot reserve room ahead of the bytes";

    const QString expected =
        QStringLiteral("Error: survey.pdf could not be copied into the case (%1). The slide shows it from where it "
                       "lies, outside the case folder.")
            .arg(too_large());
    {
        const FileSizeLimit limit(ROOM);
        ASSERT_TRUE(limit.is_set());
        ASSERT_TRUE(drop_files(w, drop_point(w, view), {pdf}));
        ASSERT_TRUE(wait_for([&] { return after(expected, QStringLiteral("survey.pdf")).has_value(); }))
            << notices().join('\n').toStdString();
    }
    CanvasObjectItem* page = nullptr;
    ASSERT_TRUE(wait_for([&] { return (page = rendered_page(view)) != nullptr; }));
    EXPECT_EQ(page->file_path(), QFileInfo(pdf).absoluteFilePath());
    EXPECT_EQ(after(expected, QStringLiteral("survey.pdf")), QStringList())
        << "the failure is the last word on the file: " << notices().join('\n').toStdString();

    const QString id = page->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(id).has_value(); }));
    EXPECT_EQ(section_of(*file.object(id), "identity").value(QStringLiteral("file_path")).toString(),
              QFileInfo(pdf).absoluteFilePath())
        << "the case refers to the file where it lies";
    EXPECT_EQ(file.count(QStringLiteral("exhibits")), 0);
    EXPECT_EQ(everything_in(exhibits), QStringList()) << "no part and no copy";
}

// A case made to copy linked files in: a page of a document the case could
// not copy would refer outside the case against that choice, so nothing is
// placed and the user is told why. No page, no row, no exhibit, no file.
TEST(CopyRefusedJourney, ADroppedPdfACopyingCaseCannotCopyIsNotPlacedAndTheUserIsTold)
{
    QTemporaryDir outside;
    const QString pdf = test_files::write_heavy_pdf(outside.filePath(QStringLiteral("ledger.pdf")), 2 * ROOM);
    ASSERT_FALSE(pdf.isEmpty());
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Marrow Sound"), LinkedFiles::CopiedIntoTheCase));
    const QString project = s.project();
    CaseFile file(project);
    GlobalStageCanvas* view = s.view();
    const QString exhibits = exhibits_folder(project);
    ASSERT_TRUE(QDir().mkpath(exhibits));
    if (!FileSizeLimit::can_reserve_in(exhibits))
        GTEST_SKIP() << "this file system cannot reserve room ahead of the bytes";
    const int rows_before = file.count(QStringLiteral("canvas_objects"));

    const QString expected = QStringLiteral(
                                 "Error: ledger.pdf could not be copied into the case (%1). Nothing was placed.")
                                 .arg(too_large());
    {
        const FileSizeLimit limit(ROOM);
        ASSERT_TRUE(limit.is_set());
        drop_files(w, drop_point(w, view), {pdf});
        ASSERT_TRUE(wait_for([&] { return after(expected, QStringLiteral("ledger.pdf")).has_value(); }))
            << notices().join('\n').toStdString();
    }
    EXPECT_EQ(after(expected, QStringLiteral("ledger.pdf")), QStringList()) << notices().join('\n').toStdString();
    for (CanvasObjectItem* item : canvas_objects(view))
        EXPECT_FALSE(item->is_pdf_page()) << "a page was placed";
    EXPECT_EQ(file.count(QStringLiteral("canvas_objects")), rows_before);
    EXPECT_EQ(file.count(QStringLiteral("exhibits")), 0);
    EXPECT_EQ(everything_in(exhibits), QStringList()) << "no part and no copy";
}

// IMPORT CASE with a file larger than the room left: the page's summary
// counts it as failed and the line below names it with the system's reason.
// Nothing of it is in the case or its catalogue.
TEST(CopyRefusedJourney, AnImportCaseFileTheDiskCannotTakeIsNamedWithItsReason)
{
    QTemporaryDir outside;
    const QString records = outside.filePath(QStringLiteral("records.pdf"));
    {
        QFile f(records);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(4 * ROOM));
    }
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Holt Grange")));
    const QString project = s.project();
    CaseFile file(project);
    const QString exhibits = exhibits_folder(project);
    ASSERT_TRUE(QDir().mkpath(exhibits));
    if (!FileSizeLimit::can_reserve_in(exhibits))
        GTEST_SKIP() << "this file system cannot reserve room ahead of the bytes";

    ASSERT_TRUE(go_to_start_screen(w));
    click(button(w, QStringLiteral("IMPORT CASE")));
    // Copied in, not linked where it lies.
    QCheckBox* copy_in = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (QCheckBox* box : w->findChildren<QCheckBox*>())
            if (box->isVisible() && box->text() == QStringLiteral("Copy files into the case folder"))
                copy_in = box;
        return copy_in != nullptr;
    }));
    if (!copy_in->isChecked()) {
        // On the box or its words: the row may stretch past them.
        QStyleOptionButton option;
        option.initFrom(copy_in);
        click_at(copy_in, copy_in->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, copy_in).center());
    }
    ASSERT_TRUE(copy_in->isChecked());
    QAbstractButton* add_files = nullptr;
    ASSERT_TRUE(wait_for([&] { return (add_files = button(w, QStringLiteral("Add Files…"))) != nullptr; }));
    answer_file_question(records);
    click(add_files);
    QAbstractButton* import = nullptr;
    ASSERT_TRUE(wait_for([&] { return (import = button(w, QStringLiteral("Import"))) != nullptr; }, 15000))
        << "the plan is ready to import";
    QLabel* summary = nullptr;
    {
        const FileSizeLimit limit(ROOM);
        ASSERT_TRUE(limit.is_set());
        click(import);
        ASSERT_TRUE(wait_for([&] { return (summary = label_starting(w, QStringLiteral("Imported 0 files"))); }, 15000));
    }
    EXPECT_TRUE(summary->text().contains(QStringLiteral("1 failed"))) << summary->text().toStdString();
    EXPECT_NE(label_starting(w, QStringLiteral("Not imported:\nrecords.pdf — %1").arg(too_large())), nullptr)
        << "the failed file is named with its reason";
    EXPECT_TRUE(wait_for([&] { return file.count(QStringLiteral("exhibits")) == 0; }))
        << "no row, not even one still awaited";
    EXPECT_EQ(everything_in(exhibits), QStringList()) << "no part and no copy";
}
