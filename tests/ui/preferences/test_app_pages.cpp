/*
 * Exercises the performance, language and privacy preference pages together with the stored
 * settings behind them, plus the graphics adapter name check. The tests change widgets from code,
 * then read the result back from the settings store, the page itself or a live video manager. The
 * settings store, the application context and the forced graphics answer are shared by the whole
 * process, so tests put them back before they end. Values are often written straight into the
 * store, past the setters, to show what the getters make of bad data.
 */
#include "config/config.h"
#include "core/runtime/app_context.h"
#include "core/settings/app_settings.h"
#include "core/settings/language_settings.h"
#include "core/video/performance_settings.h"
#include "core/video/video_manager.h"
#include "core/video/video_memory_manager.h"
#include "ui/preferences/app_pages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Removing a group name drops every key beneath it, so "performance" also takes
// "performance/preview_fps". The sync then pushes the removal out to storage instead of leaving it
// pending.
void clear(const char* group)
{
    auto settings = app_settings();
    settings->remove(QLatin1String(group));
    settings->sync();
}

// Closes the next message box and keeps its text.
QString* close_next_box()
{
    // The caller owns this string and must not delete it until the timer has fired, because the
    // lambda writes through the pointer.
    auto* text = new QString;
    // A zero timer runs on the next pass of an event loop, including the nested loop of a modal
    // box. It must therefore be armed before the action that might open one. With no box active
    // the text stays empty.
    QTimer::singleShot(0, [text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *text = box->windowTitle() + " | " + box->text();
            box->accept();
        }
    });
    return text;
}

} // namespace

TEST(PerformanceSettings, StoredValuesFallBackAndApplyToTheVideoManager)
{
    clear("performance");
    performance_settings::restore_defaults();
    EXPECT_EQ(performance_settings::get_canvas_mode(), "adaptive");
    EXPECT_EQ((std::vector<int>{performance_settings::get_preview_fps(), performance_settings::get_adapt_ceiling(),
                                performance_settings::get_adapt_floor(), performance_settings::get_adapt_high(),
                                performance_settings::get_adapt_low(), performance_settings::get_adapt_interval()}),
              (std::vector<int>{15, 30, 15, 85, 55, 2}));
    app_settings()->setValue("performance/canvas_mode", "60");
    EXPECT_EQ(performance_settings::get_canvas_mode(), "adaptive");
    performance_settings::set_canvas_mode("60");
    EXPECT_EQ(app_settings()->value("performance/canvas_mode").toString(), "60") << "an unknown mode is not stored";
    // Zero is a valid number but below the range, so it is raised to 1; text that is no number,
    // such as "fast" below, gives the default of 15 instead.
    app_settings()->setValue("performance/adapt_interval_s", 0);
    EXPECT_EQ(performance_settings::get_adapt_interval(), 1);
    app_settings()->setValue("performance/preview_fps", "fast");
    EXPECT_EQ(performance_settings::get_preview_fps(), 15);

    VideoMemoryManager pool(1);
    VideoManager videos(pool);
    // 24 and the preview rate of 20 differ from the defaults, so a value left alone can be told
    // from one that was reset.
    videos.set_editor_fps(24);
    performance_settings::set_canvas_mode("full");
    performance_settings::set_preview_fps(20);
    performance_settings::apply_to(&videos);
    EXPECT_TRUE(videos.is_immediate());
    EXPECT_EQ(videos.editor_fps(), 24) << "full rate leaves the editor rate as it was";
    EXPECT_EQ(videos.preview_frame_rate(), 20);
    performance_settings::set_canvas_mode("15");
    performance_settings::apply_to(&videos);
    EXPECT_FALSE(videos.is_immediate());
    EXPECT_EQ(videos.editor_fps(), 15);
    // A null manager must be accepted; the check is simply that the call returns.
    performance_settings::apply_to(nullptr);
    clear("performance");
}

TEST(GraphicsProbe, OnlyRecognisedAdaptersAreCapable)
{
    // A vendor name alone is not enough: "AMD Radeon Graphics" fails while "AMD Radeon RX 6700 XT"
    // passes. "Bigarc Search" guards against finding "arc" inside a longer word.
    const std::pair<const char*, bool> names[] = {
        {"NVIDIA GeForce RTX 3060", true},
        {"AMD Radeon RX 6700 XT", true},
        {"NVIDIA RTX A2000", true},
        {"NVIDIA T1000", true},
        {"Intel(R) UHD Graphics 630", false},
        {"Microsoft Basic Display Adapter", false},
        {"AMD Radeon Graphics", false},
        {"Intel Arc A770", true},
        {"Apple M2", true},
        {"Bigarc Search", false},
    };
    for (const auto& [name, capable] : names)
        EXPECT_EQ(graphics_probe::name_is_capable(name), capable) << name;
    graphics_probe::set_capable(true);
    EXPECT_TRUE(graphics_probe::is_capable());
    graphics_probe::set_capable(false);
    EXPECT_FALSE(graphics_probe::is_capable());
    // Drops the forced answer, so that later tests do not inherit false.
    graphics_probe::set_capable(std::nullopt);
}

// One change stores all seven values; a fixed rate turns the adaptive box
// off; Restore defaults writes and shows the shipped values.
TEST(PerformancePage, AChangeStoresEverythingAndFollowsTheMode)
{
    clear("performance");
    // Forced before the page is built, so the "(throttled)" ending of the label does not depend on
    // the machine running the test.
    graphics_probe::set_capable(false);
    VideoMemoryManager pool(1);
    VideoManager videos(pool);
    context().video_manager = &videos;
    PerformancePage page;
    EXPECT_FALSE(app_settings()->contains("performance/canvas_mode")) << "building the page writes nothing";
    EXPECT_TRUE(page.adaptive_group->isEnabled());
    EXPECT_TRUE(page.gpu_label->text().startsWith("Detected GPU: ")) << page.gpu_label->text().toStdString();
    EXPECT_TRUE(page.gpu_label->text().endsWith("  (throttled)")) << page.gpu_label->text().toStdString();

    // 40 is above the default ceiling of 30. This single edit must also write the six settings
    // that were not touched.
    page.floor_box->setValue(40);
    for (const char* key : {"performance/canvas_mode", "performance/preview_fps", "performance/adapt_ceiling",
                            "performance/adapt_high", "performance/adapt_low", "performance/adapt_interval_s"})
        EXPECT_TRUE(app_settings()->contains(key)) << key;
    EXPECT_EQ(performance_settings::get_adapt_floor(), 40) << "a floor above the ceiling is stored as entered";

    page.mode_box->setCurrentIndex(page.mode_box->findData("30"));
    EXPECT_EQ(app_settings()->value("performance/canvas_mode").toString(), "30");
    EXPECT_FALSE(page.adaptive_group->isEnabled());
    EXPECT_EQ(videos.editor_fps(), 30) << "applied to the running video manager";
    page.preview_box->setValue(24);
    EXPECT_EQ(videos.preview_frame_rate(), 24);

    page.restore_defaults();
    EXPECT_EQ(page.mode_box->currentData().toString(), "adaptive");
    EXPECT_TRUE(page.adaptive_group->isEnabled());
    EXPECT_EQ(page.floor_box->value(), 15);
    EXPECT_EQ(performance_settings::get_adapt_floor(), 15);
    EXPECT_EQ(videos.preview_frame_rate(), 15);
    // The context holds a plain pointer to a local object, so it is reset before that object goes
    // out of scope.
    context().video_manager = nullptr;
    graphics_probe::set_capable(std::nullopt);
    clear("performance");
}

// An unknown stored language shows the system row and is kept; picking the
// stored language again says nothing; another one is stored and the page
// says when it applies.
TEST(LanguagePage, StoresAPickAndKeepsAnUnknownCode)
{
    language_settings::set_language("fr");
    LanguagePage page;
    EXPECT_EQ(page.list->currentItem()->text(), "System default");
    EXPECT_EQ(language_settings::get_language(), "fr");

    const QString before = page.note()->text();
    QString* box = close_next_box();
    page.list->setCurrentRow(2);
    EXPECT_EQ(language_settings::get_language(), "es");
    EXPECT_EQ(page.note()->text(), "QuillHarbor will switch to Español after you restart.");
    // Lets the timer run now that no box has opened; deleting the string first would leave the
    // lambda with a dangling pointer.
    QApplication::processEvents();
    EXPECT_TRUE(box->isEmpty()) << "the page says it; no box waits for an OK";
    delete box;

    LanguagePage again;
    // Stored after the page was built on "es", so moving to row 1 is a real selection change, yet
    // its code already matches the store. In the reverse order the page would open on that row and
    // nothing would change.
    language_settings::set_language("en");
    again.list->setCurrentRow(1);
    EXPECT_EQ(language_settings::get_language(), "en");
    EXPECT_EQ(again.note()->text(), before) << "no notice for the language already stored";
    clear("ui");
}

// The stored consent reads leniently; turning usage off deletes the counts
// not yet sent. Both controls are live.
TEST(PrivacyPage, ConsentReadsLenientlyAndUsageOffDeletesTheCounts)
{
    clear("diagnostics");
    app_settings()->setValue("diagnostics/crash_reporting_mode", " AUTO ");
    app_settings()->setValue("diagnostics/usage_enabled", "Yes");
    PrivacyPage page;
    EXPECT_EQ(page.crash_box->currentText(), "Send automatically");
    EXPECT_TRUE(page.usage_box->isChecked());
    EXPECT_TRUE(page.crash_box->isEnabled());
    EXPECT_TRUE(page.usage_box->isEnabled());
    EXPECT_FALSE(page.crash_box->toolTip().contains("not available yet"));

    // QFile does not create missing directories, so opening the file would fail without this.
    QDir().mkpath(config::STATE_DIR());
    QFile counts(diagnostics_settings::usage_json_path());
    // Stops the test on failure, since the later check that the file is gone would pass even if it
    // had never existed.
    ASSERT_TRUE(counts.open(QIODevice::WriteOnly));
    counts.close();
    page.usage_box->setChecked(false);
    EXPECT_FALSE(diagnostics_settings::usage_enabled());
    EXPECT_FALSE(QFileInfo::exists(diagnostics_settings::usage_json_path()));
    page.crash_box->setCurrentIndex(0);
    EXPECT_EQ(app_settings()->value("diagnostics/crash_reporting_mode").toString(), "never");
    app_settings()->setValue("diagnostics/crash_reporting_mode", "sometimes");
    EXPECT_EQ(diagnostics_settings::crash_reporting_mode(), "ask");
    clear("diagnostics");
}
