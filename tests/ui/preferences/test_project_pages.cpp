#include "core/case/export_defaults.h"
#include "core/settings/app_settings.h"
#include "core/storage/database_manager.h"
#include "ui/preferences/project_pages.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Nothing stored: the default folder with Reset off, the first two boxes
// ticked. An unticked box stores "", ticked ones "1", the hidden fourth flag
// goes back unchanged, and Reset stores and makes the default folder.
TEST(ProjectSetupPage, FlagsAndTheCasesFolderAreStoredAsTheyChange)
{
    QTemporaryDir dir;
    DatabaseManager db(dir.filePath("global"));
    db.set_preference("case_default_future_autocopy", "1");
    ProjectSetupPage page(&db);
    EXPECT_TRUE(page.auto_sort_box->isChecked());
    EXPECT_TRUE(page.copy_linked_box->isChecked());
    EXPECT_FALSE(page.ocr_box->isChecked());
    EXPECT_FALSE(page.reset_button->isEnabled()) << page.folder_label->text().toStdString();
    EXPECT_FALSE(db.get_preference("case_default_auto_sort").has_value()) << "building the page writes nothing";

    page.copy_linked_box->setChecked(false);
    EXPECT_EQ(db.get_preference("case_default_copy_linked"), "");
    EXPECT_EQ(db.get_preference("case_default_auto_sort"), "1");
    EXPECT_EQ(db.get_preference("case_default_ocr"), "");
    EXPECT_EQ(db.get_preference("case_default_future_autocopy"), "1");
    EXPECT_TRUE(page.current_defaults().future_autocopy);

    const QString other = dir.filePath("cases");
    QDir().mkpath(other);
    db.set_base_cases_dir(other);
    ProjectSetupPage moved(&db);
    EXPECT_TRUE(moved.reset_button->isEnabled());
    EXPECT_FALSE(moved.copy_linked_box->isChecked());
    moved.reset_button->click();
    EXPECT_EQ(db.get_preference("base_cases_dir"), ProjectSetupPage::default_folder());
    EXPECT_TRUE(QFileInfo(ProjectSetupPage::default_folder()).isDir());
    EXPECT_FALSE(moved.reset_button->isEnabled());
}

// Inside the home folder the home part shows as ~; a sibling that merely
// shares the home path as a prefix shows in full.
TEST(ProjectSetupPage, TheFolderShowsTheHomePartAsTilde)
{
    QTemporaryDir dir;
    DatabaseManager db(dir.filePath("global"));
    const QString inside = QDir::homePath() + "/Matters";
    const QString sibling = QDir::homePath() + "-other/Matters";
    QDir().mkpath(inside);
    QDir().mkpath(sibling);
    db.set_base_cases_dir(inside);
    EXPECT_EQ(ProjectSetupPage(&db).folder_label->text(), QDir::toNativeSeparators("~/Matters"));
    db.set_base_cases_dir(sibling);
    EXPECT_EQ(ProjectSetupPage(&db).folder_label->text(), QDir::toNativeSeparators(sibling));
    QDir(QDir::homePath() + "-other").removeRecursively();
}

// Names as typed, the destination trimmed, the manifest enabled and
// nameless; a flag other than "1" reads as unticked.
TEST(ExportLayoutPage, SaveWritesTheWholeProfile)
{
    QTemporaryDir dir;
    DatabaseManager db(dir.filePath("global"));
    db.set_preference("export_default_enabled_reports", "yes");
    ExportLayoutPage page(&db);
    EXPECT_FALSE(page.row("reports").box->isChecked());
    EXPECT_FALSE(page.row("reports").name->isEnabled());
    EXPECT_FALSE(page.row("scrap").box->isChecked());
    EXPECT_EQ(page.row("videos").name->text(), "Videos");
    EXPECT_EQ(page.row("videos").box->text(), "Other video");
    EXPECT_EQ(page.destination_edit->placeholderText(), export_defaults::default_destination());

    page.destination_edit->setText("  " + dir.filePath("out") + " ");
    page.row("exhibits").name->setText(" Exh ");
    page.row("images").name->clear();
    page.row("scrap").box->setChecked(true);
    ASSERT_TRUE(page.save());
    EXPECT_EQ(db.get_preference("export_default_destination"), dir.filePath("out"));
    EXPECT_EQ(db.get_preference("export_default_folder_exhibits"), " Exh ");
    EXPECT_EQ(db.get_preference("export_default_folder_images"), "");
    EXPECT_EQ(db.get_preference("export_default_enabled_scrap"), "1");
    EXPECT_EQ(db.get_preference("export_default_enabled_reports"), "");
    EXPECT_EQ(db.get_preference("export_default_enabled_manifest"), "1");
    EXPECT_EQ(db.get_preference("export_default_folder_manifest"), "");
    const case_export::ExportDefaults read = export_defaults::load(&db);
    EXPECT_EQ(read.folders.value(case_export::ExportClass::EXHIBITS), " Exh ");
    EXPECT_TRUE(read.enabled.contains(case_export::ExportClass::SCRAP));
}

TEST(ExportLayoutPage, WithoutADatabaseNothingIsSaved)
{
    ExportLayoutPage page;
    EXPECT_FALSE(page.save());
}

// The folder's light grey is for the dark sheet; on the light one it would
// all but vanish.
TEST(ProjectSetupPage, TheFolderStaysReadableInTheLightTheme)
{
    QTemporaryDir dir;
    DatabaseManager db(dir.filePath("global"));
    for (const auto& [theme, colour] : {std::pair<QString, QString>{"dark", "#d0d0d0"}, {"light", "#303030"}}) {
        app_settings()->setValue("appearance/theme", theme);
        ProjectSetupPage page(&db);
        EXPECT_TRUE(page.folder_label->styleSheet().contains(colour)) << theme.toStdString();
    }
    app_settings()->remove("appearance/theme");
}
