/*
 * Exercises ModeManager, which holds the application mode, and ModeStageManager, which holds the
 * stage mode, with one BatchHost as registry for both. The fixture turns the signals of
 * ModeManager into lines of text in one list, so a test can check their order and what was left
 * out as well as their values. Whether the canvas is locked down depends on both modes, which is
 * why the two managers are set up together. The stage manager freezes the audit on a later turn of
 * the event loop, so tests call processEvents before they look at the recorded freezes.
 */
#include "core/modes/app_mode.h"
#include "core/modes/interaction_host.h"
#include "core/modes/mode_manager.h"
#include "core/modes/mode_stage_manager.h"
#include "core/modes/stage_mode.h"
#include "core/runtime/app_context.h"
#include "wait.h"

#include <QCoreApplication>
#include <QGraphicsRectItem>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The registry as the mode holders see it: a batch flag and the audit freeze.
class BatchHost : public InteractionHost
{
public:
    // While this is true, set_mode on either manager is refused.
    bool batch = false;
    // Keeps repeated values, so a redundant or missing freeze shows up in the comparison.
    QList<bool> freezes;

    bool is_batch_updating() const override { return batch; }
    void set_audit_frozen(bool frozen) override { freezes.append(frozen); }
    std::optional<QVariantMap> get_metadata(const QString&) const override { return std::nullopt; }
    bool request_interaction(const QString&, const QVariantMap&) override { return false; }
    QList<QPointer<QObject>> clones(const QString&) const override { return {}; }
    QSet<QString> selected_ids() const override { return {}; }
    bool is_in_drawing_mode() const override { return false; }
    bool handles_suppressed() const override { return false; }
    bool interactive_lock_active() const override { return false; }
    void store_drawing_mode(bool) override {}
    void store_handles_suppressed(bool) override {}
    void store_interactive_lock(bool) override {}
    void emit_global_interaction_state_changed() override {}
    void emit_metadata_changed(const QString&, const QVariantMap&) override {}
};

class ModesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        modes.set_registry(&host);
        stage.set_registry(&host);
        // Publishes both managers in the shared context. This runs before each test, because gtest
        // builds a new fixture for each one.
        context().mode_manager = &modes;
        context().mode_stage_manager = &stage;
        QObject::connect(&modes, &ModeManager::mode_changed,
                         [this](ApplicationMode m) { events << "mode " + AppMode::to_string(m); });
        QObject::connect(&modes, &ModeManager::subtype_changed, [this](const QString& s) { events << "subtype " + s; });
        // A bool is formatted as a number here, hence "drawing 1" and "drawing 0" in the expected
        // lists.
        QObject::connect(&modes, &ModeManager::drawing_state_changed,
                         [this](bool d) { events << QStringLiteral("drawing %1").arg(d); });
        QObject::connect(&modes, &ModeManager::stage_lockdown_changed,
                         [this](bool l) { events << QStringLiteral("lockdown %1").arg(l); });
        // Losing the focus item is signalled with a null pointer, which must be handled before
        // objectName is read.
        QObject::connect(&modes, &ModeManager::focus_item_changed, [this](QObject* item) {
            events << (item ? "focus " + item->objectName() : QStringLiteral("focus none"));
        });
    }

    void enter_focus()
    {
        modes.set_focus_item(&item);
        modes.set_mode(ApplicationMode::Focus);
        events.clear();
    }

    BatchHost host;
    ModeManager modes;
    ModeStageManager stage;
    QObject item;
    QStringList events;
};

} // namespace

TEST_F(ModesTest, InitialStateAndNames)
{
    EXPECT_EQ(modes.current_mode(), ApplicationMode::Select);
    EXPECT_FALSE(modes.current_subtype());
    EXPECT_EQ(modes.previous_mode(), ApplicationMode::Select);
    EXPECT_FALSE(modes.is_focus_active());
    EXPECT_EQ(stage.current_mode(), StageMode::Canvas);
    EXPECT_EQ(AppMode::values().size(), 13);
    // Yields the upper-case form of a known spelling and an empty string for an unknown one.
    EXPECT_EQ(AppMode::app_mode_name("resource_manager"), "RESOURCE_MANAGER");
    EXPECT_EQ(AppMode::app_mode_name("flagtimeline"), "FLAGTIMELINE");
    EXPECT_EQ(AppMode::app_mode_name("nonsense"), "");
    // Listing the exceptions means that a mode added to values() is expected to be a drawing mode
    // unless it is named here: now 9 of the 13.
    const QStringList not_drawing{"select", "hand", "focus", "resource_manager"};
    for (const QString& m : AppMode::values())
        EXPECT_EQ(AppMode::is_drawing_mode(m), !not_drawing.contains(m)) << m.toStdString();
}

TEST_F(ModesTest, SignalsOfEachKindOfChange)
{
    // The cases run in order on one manager, each starting from the state the previous one left,
    // so reordering or removing one changes what the next must expect.
    struct Case
    {
        const char* what;
        ApplicationMode mode;
        std::optional<QString> subtype;
        // An accepted change sends the drawing state first and the lockdown last, even when
        // neither differs from before. Between them come mode and subtype, each only if it
        // changed. Going from pen with "thick" to select without a subtype therefore gives all
        // four.
        QStringList expected;
    } cases[] = {
        {"a drawing tool", ApplicationMode::Pen, std::nullopt, {"drawing 1", "mode pen", "lockdown 0"}},
        {"the same mode again", ApplicationMode::Pen, std::nullopt, {}},
        {"only the subtype", ApplicationMode::Pen, QString("thick"), {"drawing 1", "subtype thick", "lockdown 0"}},
        {"back to select",
         ApplicationMode::Select,
         std::nullopt,
         {"drawing 0", "mode select", "subtype ", "lockdown 0"}},
        {"subtype default on select",
         ApplicationMode::Select,
         QString("default"),
         {"drawing 0", "subtype default", "lockdown 0"}},
        {"an empty subtype is not none", ApplicationMode::Select, QString(""), {"drawing 0", "subtype ", "lockdown 0"}},
        {"resource manager hides the canvas",
         ApplicationMode::ResourceManager,
         QString("Videos"),
         {"drawing 0", "mode resource_manager", "subtype Videos", "lockdown 1"}},
        {"a canvas tool shows the canvas again",
         ApplicationMode::Map,
         std::nullopt,
         {"drawing 1", "mode map", "subtype ", "lockdown 0"}},
    };
    for (const auto& c : cases) {
        events.clear();
        modes.set_mode(c.mode, c.subtype);
        EXPECT_EQ(events, c.expected) << c.what;
        EXPECT_EQ(modes.current_mode(), c.mode) << c.what;
        // The signal carries a plain string, so no subtype and an empty one both read "subtype "
        // in events; only the optional tells them apart.
        EXPECT_EQ(modes.current_subtype(), c.subtype) << c.what;
    }
}

TEST_F(ModesTest, RefusedWhileARegistryBatchRuns)
{
    host.batch = true;
    modes.set_mode(ApplicationMode::Pen);
    stage.set_mode(StageMode::PageViewer);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(modes.current_mode(), ApplicationMode::Select);
    EXPECT_EQ(stage.current_mode(), StageMode::Canvas);

    host.batch = false;
    // Gives a queued retry or freeze the chance to run, so that the checks below would catch it.
    QCoreApplication::processEvents();
    EXPECT_EQ(stage.current_mode(), StageMode::Canvas) << "a refused request is not retried";
    EXPECT_TRUE(host.freezes.isEmpty());
}

TEST_F(ModesTest, FocusModeRemembersAndRestores)
{
    item.setObjectName("page");
    // The id comes from a dynamic property of the item, not from its object name.
    item.setProperty("object_id", "pdf_0123456789ab");
    modes.set_mode(ApplicationMode::Shape, QString("star"));
    modes.set_focus_item(&item);
    EXPECT_EQ(modes.focused_item_id(), "pdf_0123456789ab");
    modes.set_mode(ApplicationMode::Focus);
    // Entering focus saves the mode and subtype that were active, here shape with "star".
    EXPECT_EQ(modes.previous_mode(), ApplicationMode::Shape);
    EXPECT_EQ(modes.previous_subtype(), "star");
    EXPECT_TRUE(modes.is_focus_active());

    // The resource manager suspends focus mode; any canvas tool resumes it.
    events.clear();
    // Unlike a move to a canvas mode, this keeps the focus item and starts no cooldown.
    modes.set_mode(ApplicationMode::ResourceManager, QString("Exhibits"));
    EXPECT_EQ(modes.focused_item(), &item);
    EXPECT_FALSE(modes.is_exit_cooldown_active());
    events.clear();
    // With focus suspended, the request for pen is answered with focus mode. The subtype
    // "Exhibits" is dropped on the way, hence the empty subtype event.
    modes.set_mode(ApplicationMode::Pen);
    EXPECT_EQ(modes.current_mode(), ApplicationMode::Focus);
    EXPECT_EQ(events, (QStringList{"drawing 1", "mode focus", "subtype ", "lockdown 0"}));
    EXPECT_EQ(modes.focused_item(), &item);
    EXPECT_EQ(modes.previous_mode(), ApplicationMode::Shape) << "resuming is not a new entry";

    // Leaving for a canvas mode ends focus and starts the cooldown.
    events.clear();
    modes.set_mode(ApplicationMode::Select);
    // The focus item is given up before the new mode is announced. No subtype event follows, since
    // focus mode had none.
    EXPECT_EQ(events, (QStringList{"drawing 0", "focus none", "mode select", "lockdown 0"}));
    EXPECT_FALSE(modes.is_focus_active());
    EXPECT_TRUE(modes.is_exit_cooldown_active());

    // Leaving focus dropped the item, so it is set again to make the cooldown the reason for the
    // refusal. Setting it sends an event of its own, so the list is cleared afterwards.
    modes.set_focus_item(&item);
    events.clear();
    modes.set_mode(ApplicationMode::Focus);
    EXPECT_TRUE(events.isEmpty()) << "re-entry is refused during the cooldown";
    EXPECT_EQ(modes.current_mode(), ApplicationMode::Select);

    // Polls for up to five seconds instead of assuming how long the cooldown lasts.
    WAIT_TRUE_WITHIN(!modes.is_exit_cooldown_active(), 5000);
    // The item is not set again: the one given during the cooldown survived the refused request.
    modes.set_mode(ApplicationMode::Focus);
    EXPECT_EQ(modes.current_mode(), ApplicationMode::Focus);
}

TEST_F(ModesTest, FocusItemChangesAreAnnouncedOnce)
{
    modes.set_focus_item(&item);
    modes.set_focus_item(&item);
    EXPECT_EQ(events.size(), 1);
    EXPECT_FALSE(modes.focused_item_id()) << "an item without object_id has no id";
    {
        // The inner scope destroys the item while it is the focus, without telling the manager.
        QObject gone;
        modes.set_focus_item(&gone);
    }
    EXPECT_FALSE(modes.is_focus_active()) << "a deleted item is no focus";
    EXPECT_EQ(modes.focused_item(), nullptr);

    int bates = 0;
    // The manager does no removal here; the call is passed on as a signal, once per call.
    QObject::connect(&modes, &ModeManager::remove_all_bates_requested, [&] { ++bates; });
    modes.remove_all_bates();
    EXPECT_EQ(bates, 1);
}

TEST_F(ModesTest, StageModeLocksDownAndFreezesOnTheNextTurn)
{
    QStringList stage_events;
    QObject::connect(&stage, &ModeStageManager::mode_changed,
                     [&](StageMode m) { stage_events << stage_mode::to_string(m); });
    stage.set_mode(StageMode::PageViewer);
    // The repeat is ignored: it sends no second signal and, as the single freeze below shows,
    // queues nothing.
    stage.set_mode(StageMode::PageViewer);
    EXPECT_EQ(stage_events, QStringList{"page_viewer"});
    EXPECT_TRUE(stage.is_page_viewer_mode());
    EXPECT_TRUE(host.freezes.isEmpty()) << "queued for the next turn";
    QCoreApplication::processEvents();
    EXPECT_EQ(host.freezes, QList<bool>{true});

    modes.set_mode(ApplicationMode::Pen);
    EXPECT_EQ(events.last(), "lockdown 1") << "page viewer hides the canvas in any mode";

    modes.set_mode(ApplicationMode::ResourceManager);
    // The stage alone would now show the canvas, but the resource manager still hides it, so the
    // queued value is true again. This setter queues a freeze just as set_mode does.
    stage.set_current_mode(StageMode::Canvas);
    QCoreApplication::processEvents();
    EXPECT_EQ(host.freezes, (QList<bool>{true, true})) << "the resource manager keeps the canvas hidden";
    modes.set_mode(ApplicationMode::Select);
    // Two changes within one turn give two freezes, true then false. The value is settled when the
    // mode is set; worked out when the queue runs, both would be false.
    stage.set_mode(StageMode::PageViewer);
    stage.set_mode(StageMode::Canvas);
    QCoreApplication::processEvents();
    EXPECT_EQ(host.freezes, (QList<bool>{true, true, true, false}));
}

TEST_F(ModesTest, BackgroundFollowsTheStageMode)
{
    QGraphicsRectItem background(0, 0, 10, 10);
    // A new QGraphicsRectItem has no brush, so the white fill must come from this call.
    stage.sync_background(&background);
    EXPECT_EQ(background.brush().color(), QColor(Qt::white));
    EXPECT_EQ(background.brush().style(), Qt::SolidPattern);
    // The mode change alone is not relied on to repaint the item; the test syncs it again before
    // looking.
    stage.set_mode(StageMode::PageViewer);
    stage.sync_background(&background);
    EXPECT_EQ(background.brush().style(), Qt::NoBrush);
    // Passing no item must simply do nothing; the test passes if the call returns.
    stage.sync_background(nullptr);
}

// Every mode has one spelling, and the spelling reads back as that mode; the
// stored texts stay what they were.
TEST(ModeSpellings, EachModeReadsBackFromItsText)
{
    // The order matters as well: the collected texts are compared with AppMode::values() as a
    // list, so a new mode must go at the same place in both.
    const std::pair<ApplicationMode, const char*> app_modes[] = {
        {ApplicationMode::Select, "select"},
        {ApplicationMode::Hand, "hand"},
        {ApplicationMode::Highlight, "highlight"},
        {ApplicationMode::Line, "line"},
        {ApplicationMode::Focus, "focus"},
        {ApplicationMode::Paintbrush, "paintbrush"},
        {ApplicationMode::Pen, "pen"},
        {ApplicationMode::Shape, "shape"},
        {ApplicationMode::Text, "text"},
        {ApplicationMode::Callout, "callout"},
        {ApplicationMode::FlagTimeline, "flagtimeline"},
        {ApplicationMode::Map, "map"},
        {ApplicationMode::ResourceManager, "resource_manager"},
    };
    QStringList texts;
    for (const auto& [mode, text] : app_modes) {
        EXPECT_EQ(AppMode::to_string(mode), QString::fromLatin1(text));
        EXPECT_EQ(AppMode::from_string(QString::fromLatin1(text)), mode);
        // Ties the two ways of asking together, by enum value and by text, so that they cannot
        // drift apart.
        EXPECT_EQ(AppMode::is_drawing(mode), AppMode::DRAWING_MODES().contains(QString::fromLatin1(text)));
        texts << QString::fromLatin1(text);
    }
    EXPECT_EQ(texts, AppMode::values());
    EXPECT_FALSE(AppMode::from_string("eraser").has_value());
    EXPECT_FALSE(AppMode::from_string("Select").has_value()) << "spellings are exact";

    EXPECT_EQ(stage_mode::to_string(StageMode::Canvas), "canvas");
    EXPECT_EQ(stage_mode::to_string(StageMode::PageViewer), "page_viewer");
    EXPECT_EQ(stage_mode::from_string("page_viewer"), StageMode::PageViewer);
    EXPECT_EQ(stage_mode::from_string("canvas"), StageMode::Canvas);
    EXPECT_FALSE(stage_mode::from_string("").has_value());

    // Shows that a manager can start in a mode other than select and that it accepts changes with
    // no registry set.
    ModeManager modes(nullptr, ApplicationMode::Hand);
    EXPECT_EQ(modes.current_mode(), ApplicationMode::Hand);
    modes.set_mode(ApplicationMode::Highlight);
    EXPECT_EQ(modes.current_mode(), ApplicationMode::Highlight);
}
