/*
 * Saves an export profile to the preference store, loads it back and turns it into export options
 * and back again. Each test gets a database in a temporary directory of its own, and the code
 * under test reaches it through the pointer in the application context, not through an argument.
 * That pointer has to be set before a save or load: while it is null, saving fails and loading
 * gives a default-built profile.
 */
#include "core/case/export_defaults.h"

#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace case_export;

namespace {

// A global database of its own, published as the window publishes it.
struct DefaultsFixture : ::testing::Test
{
    // Declared before the database, so it is destroyed after it: the directory is removed only
    // once the database object is gone.
    QTemporaryDir dir;
    std::unique_ptr<DatabaseManager> db;

    void SetUp() override
    {
        db = std::make_unique<DatabaseManager>(dir.filePath("state"));
        context().database_manager = db.get();
    }
    void TearDown() override
    {
        // The shared pointer is cleared before the close, so nothing can reach a closed database
        // through the context.
        context().database_manager = nullptr;
        db->close_all();
    }
};

} // namespace

TEST_F(DefaultsFixture, NothingStoredLoadsTheShippedProfile)
{
    const ExportDefaults loaded = export_defaults::load();
    EXPECT_EQ(loaded, ExportDefaults());
    EXPECT_TRUE(loaded.destination.isEmpty());
    EXPECT_EQ(loaded.folders, DEFAULT_FOLDERS());
    EXPECT_EQ(loaded.enabled, DEFAULT_ENABLED());
}

TEST_F(DefaultsFixture, ASavedProfileLoadsBackExactly)
{
    ExportDefaults profile;
    profile.destination = dir.filePath("gone/away"); // need not exist
    profile.enabled.remove(ExportClass::SCRAP);
    profile.enabled.insert(ExportClass::SLIDES);
    profile.enabled.remove(ExportClass::VIDEOS);
    profile.folders[ExportClass::VIDEOS] = "MyCaseVideos";
    profile.folders[ExportClass::IMAGES] = "";
    profile.folders.remove(ExportClass::REPORTS); // saved as the default name
    ASSERT_TRUE(export_defaults::save(profile));

    // An unticked class reads back as an empty string and a ticked one as "1".
    EXPECT_EQ(db->get_preference("export_default_enabled_videos"), "");
    EXPECT_EQ(db->get_preference("export_default_enabled_slides"), "1");
    EXPECT_EQ(db->get_preference("export_default_folder_manifest"), "");
    EXPECT_EQ(db->get_preference("export_default_folder_reports"), "Reports");

    const ExportDefaults loaded = export_defaults::load();
    EXPECT_EQ(loaded.destination, profile.destination);
    EXPECT_TRUE(loaded.enabled.contains(ExportClass::SLIDES));
    EXPECT_FALSE(loaded.enabled.contains(ExportClass::SCRAP));
    EXPECT_FALSE(loaded.enabled.contains(ExportClass::VIDEOS));
    EXPECT_EQ(loaded.folders.value(ExportClass::VIDEOS), "MyCaseVideos");
    EXPECT_TRUE(loaded.folders.contains(ExportClass::IMAGES));
    // value() gives an empty string for an absent key too, so the contains() check above is what
    // proves the blank was kept. An absent folder would fall back to the default name, while a
    // blank one leaves the class out.
    EXPECT_EQ(loaded.folders.value(ExportClass::IMAGES), ""); // the planner then leaves images out
    EXPECT_FALSE(loaded.as_options().includes(ExportClass::IMAGES));
}

TEST_F(DefaultsFixture, WithoutADatabaseSavingFailsAndLoadingGivesTheShippedProfile)
{
    ExportDefaults profile;
    profile.destination = "/somewhere";
    context().database_manager = nullptr;
    EXPECT_FALSE(export_defaults::save(profile));
    EXPECT_EQ(export_defaults::load(), ExportDefaults());
    // With the pointer back, this load reads the real store, which shows the failed save left
    // nothing behind.
    context().database_manager = db.get();
    EXPECT_EQ(export_defaults::load(), ExportDefaults()); // nothing was written
}

TEST_F(DefaultsFixture, DefaultDestinationFollowsTheBaseCasesFolder)
{
    QDir().mkpath(dir.filePath("cases1"));
    QDir().mkpath(dir.filePath("cases2"));
    db->set_base_cases_dir(dir.filePath("cases1"));
    EXPECT_EQ(export_defaults::default_destination(), dir.filePath("cases1/CaseExports"));
    // Changing the setting between two calls shows that the destination is worked out per call,
    // not remembered.
    db->set_base_cases_dir(dir.filePath("cases2"));
    EXPECT_EQ(export_defaults::default_destination(), dir.filePath("cases2/CaseExports"));
}

TEST_F(DefaultsFixture, OptionsAndProfilesConvertBothWays)
{
    db->set_base_cases_dir(dir.path());
    ExportDefaults profile;
    profile.folders[ExportClass::EXHIBITS] = "Firm Exhibits";
    // Three sources in order of strength: the argument to as_options(), then the stored
    // destination, then the default folder under the base cases directory, used here because the
    // destination is still empty.
    EXPECT_EQ(profile.as_options().destination_root, dir.filePath("CaseExports"));
    profile.destination = "/stored";
    EXPECT_EQ(profile.as_options().destination_root, "/stored");
    const ExportOptions options = profile.as_options("/chosen");
    EXPECT_EQ(options.destination_root, "/chosen");
    EXPECT_EQ(options.folder_for(ExportClass::EXHIBITS), "Firm Exhibits");
    // A profile holds no formats or report kinds, so the options keep their own defaults for
    // these.
    EXPECT_EQ(options.designation_formats, ExportOptions().designation_formats);
    EXPECT_EQ(options.report_kinds, ExportOptions().report_kinds);

    const ExportDefaults back = export_defaults::from_options(options);
    EXPECT_EQ(back.destination, "/chosen");
    EXPECT_EQ(back.folders, options.folders);
    EXPECT_EQ(back.enabled, options.enabled);
}
