/*
 * Checks the catalogues of panels, surfaces and buttons, the factories that turn their rows into
 * widgets, and the list of usage actions that may be recorded. Tests register factories by class
 * name and do not take them back, so a check for a missing factory uses a name not registered here
 * or runs before the registration. The translator and the usage tracker are also global, and the
 * test that installs one removes it again.
 */
#include "core/registries/button_spec.h"
#include "core/registries/panel_spec.h"
#include "core/registries/surface_spec.h"
#include "core/registries/usage_actions.h"
#include "core/diagnostics/usage_recorder.h"
#include "core/runtime/app_context.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTranslator>
#include <QPushButton>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Counts what the buttons record, as the usage tracker on context would.
class RecordingTracker : public QObject, public UsageRecorder
{
    Q_OBJECT
    Q_INTERFACES(UsageRecorder)
public:
    // Repeats are kept, so a click recorded twice would show.
    void record(const QString& action) override { actions.append(action); }
    QStringList actions;
};

TEST(PanelCatalogue, RowsKeysAndTitles)
{
    const QList<PanelSpec>& specs = PANEL_SPECS();
    ASSERT_EQ(specs.size(), 16);
    EXPECT_EQ(specs.front().id, QStringLiteral("Resource Manager"));
    EXPECT_EQ(specs.front().needs, QStringList{QStringLiteral("pdf_manager")});
    EXPECT_EQ(specs.back().id, QStringLiteral("MCP Server"));
    // A repeated id would make the set smaller than the 16 rows.
    QSet<QString> ids;
    // Filled in catalogue order, so the comparison below also fails when rows are reordered.
    QStringList safe;
    for (const PanelSpec& spec : specs) {
        ids.insert(spec.id);
        if (spec.screenshot_safe)
            safe.append(spec.id);
    }
    EXPECT_EQ(ids.size(), 16);
    EXPECT_EQ(
        safe,
        (QStringList{QStringLiteral("Color Picker"), QStringLiteral("Paintbrushes"), QStringLiteral("MCP Server")}));
    EXPECT_FALSE(panel_spec(QStringLiteral("Transcript Editor"))->custom_setup);
    EXPECT_EQ(panel_spec(QStringLiteral("Video Editor"))->area, Qt::BottomDockWidgetArea);
    EXPECT_EQ(panel_title(QStringLiteral("Flag Timeline")), QStringLiteral("Flag Timeline"));
    // An unknown id comes back as its own title, so a caller has some text to show.
    EXPECT_EQ(panel_title(QStringLiteral("No Such Panel")), QStringLiteral("No Such Panel"));
}

// A language where every text of the program's context gains a prefix.
class PrefixTranslator : public QTranslator
{
public:
    // A QTranslator with no file loaded counts as empty, and installing an empty one reports
    // failure.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // A null result lets Qt go on to other translators and finally to the source text.
        if (qstrcmp(context, "QuillHarbor") != 0)
            return {};
        return QStringLiteral("ES:") + QString::fromUtf8(source);
    }
};

TEST(Catalogues, TitlesAreTranslatedWhenShownAndIdsNever)
{
    PrefixTranslator spanish;
    QCoreApplication::installTranslator(&spanish);
    EXPECT_EQ(panel_title(QStringLiteral("Flag Timeline")), QStringLiteral("ES:Flag Timeline"));
    // Without the prefix, since an unknown id is returned without going through translation.
    EXPECT_EQ(panel_title(QStringLiteral("Unknown")), QStringLiteral("Unknown"));
    EXPECT_EQ(surfaces::title(surface_ids::STARTUP), QStringLiteral("ES:Startup"));
    EXPECT_EQ(PANEL_SPECS().at(12).id, QStringLiteral("Flag Timeline"));
    // Row 2 of the title bar group is titlebar.settings. Its tooltip is translated when the button
    // is built, so the translator must be installed first.
    std::unique_ptr<QAbstractButton> settings(build_button(specs_for_group(QStringLiteral("titlebar")).at(2), {}));
    EXPECT_EQ(settings->toolTip(), QStringLiteral("ES:Preferences"));
    QCoreApplication::removeTranslator(&spanish);
    // The plain title is back at once, so titles are looked up at each call and not remembered.
    EXPECT_EQ(panel_title(QStringLiteral("Flag Timeline")), QStringLiteral("Flag Timeline"));
}

TEST(PanelCatalogue, BuildsWithNamedDependenciesOrForms)
{
    QObject controls;
    QStringList seen;
    // The factory keeps a reference to seen, so it may run only while this test does.
    register_panel_class(QStringLiteral("PaintbrushesPanel"), [&seen](const WidgetDeps& deps) {
        seen = deps.keys();
        auto* label = new QLabel();
        // Copying the dependency's object name onto the label proves that the right object arrived
        // under the right key.
        label->setObjectName(deps.value(QStringLiteral("paintbrush_controls"))->objectName());
        return label;
    });
    register_form_class(QStringLiteral("Ui_Form_TranscriptEditor"),
                        [](QWidget* host) { host->setObjectName(QStringLiteral("transcript_form")); });
    controls.setObjectName(QStringLiteral("controls"));

    // The extra entry is not among the panel's needs, so it must be filtered out before the
    // factory runs.
    const WidgetDeps deps{{QStringLiteral("paintbrush_controls"), &controls}, {QStringLiteral("extra"), &controls}};
    std::unique_ptr<QWidget> panel(build_panel(*panel_spec(QStringLiteral("Paintbrushes")), deps));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->objectName(), QStringLiteral("controls"));
    EXPECT_EQ(seen, QStringList{QStringLiteral("paintbrush_controls")}); // only what it needs

    // The class is registered by now, so the null result comes from the missing dependency alone.
    EXPECT_EQ(build_panel(*panel_spec(QStringLiteral("Paintbrushes")), {}), nullptr); // missing need
    EXPECT_EQ(build_panel(*panel_spec(QStringLiteral("Projector")), {}), nullptr); // not registered
    // This panel has no class factory registered here; its registered form is applied to a host
    // widget instead, and no dependencies are needed.
    std::unique_ptr<QWidget> form(build_panel(*panel_spec(QStringLiteral("Transcript Editor")), {}));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->objectName(), QStringLiteral("transcript_form"));
    EXPECT_TRUE(unregistered_panel_classes().contains(QStringLiteral("UIProjector")));
    EXPECT_FALSE(unregistered_panel_classes().contains(QStringLiteral("PaintbrushesPanel")));
}

TEST(SurfaceCatalogue, FlagsAndIdLists)
{
    using namespace surfaces;
    ASSERT_EQ(SURFACE_SPECS().size(), 7);
    const QString slide = QStringLiteral("slide_1234");
    // A slide tab can be torn off but does not outlive its case, while the startup page below does
    // outlive it.
    EXPECT_TRUE(is_tearable(slide));
    EXPECT_FALSE(survives_case_switch(slide));
    EXPECT_FALSE(is_tearable(surface_ids::HELP));
    EXPECT_TRUE(survives_case_switch(surface_ids::STARTUP));
    EXPECT_FALSE(survives_case_switch(surface_ids::PRINT));
    EXPECT_EQ(utility_ids(),
              (QStringList{QStringLiteral("__startup__"), QStringLiteral("__feedback__"), QStringLiteral("__print__"),
                           QStringLiteral("__export__"), QStringLiteral("__batch_rename__"),
                           QStringLiteral("__help__")}));
    // The first five of the six utility ids, which leaves out help.
    EXPECT_EQ(buildable_ids(), utility_ids().mid(0, 5));
    // Positions 1 to 4, from feedback to batch rename: startup and help have no placeholder.
    EXPECT_EQ(placeholder_ids(), utility_ids().mid(1, 4));
    for (const SurfaceSpec& spec : SURFACE_SPECS())
        EXPECT_EQ(captures_on_open(spec.id), spec.id == surface_ids::FEEDBACK) << spec.id.toStdString();
    EXPECT_TRUE(surface(surface_ids::EXPORT)->masks_case_content);
    EXPECT_EQ(title(surface_ids::BATCH_RENAME), QStringLiteral("Batch Rename"));
    // A slide has no title in the catalogue, so its id is returned.
    EXPECT_EQ(title(slide), slide);
}

TEST(SurfaceCatalogue, FactoriesResolveOnlyWhenRegistered)
{
    using namespace surfaces;
    EXPECT_FALSE(factory_for(surface_ids::HELP));
    EXPECT_FALSE(factory_for(surface_ids::CANVAS));
    EXPECT_FALSE(factory_for(QStringLiteral("slide_1")));
    // Must be asked before the registration below, which would make it succeed.
    EXPECT_FALSE(factory_for(surface_ids::PRINT)); // declared, not registered: placeholder
    register_surface_class(QStringLiteral("PrintSurface"), [](const QString& tab_id, QWidget* parent) {
        auto* page = new QWidget(parent);
        page->setObjectName(tab_id);
        return page;
    });
    const SurfaceFactory factory = factory_for(surface_ids::PRINT);
    ASSERT_TRUE(factory);
    // With no parent given, the page belongs to the unique_ptr.
    std::unique_ptr<QWidget> page(factory(surface_ids::PRINT, nullptr));
    EXPECT_EQ(page->objectName(), surface_ids::PRINT);
}

TEST(ButtonCatalogue, RowsAndClicks)
{
    // Six of the seven rows belong to the title bar, as the list of ids below shows.
    ASSERT_EQ(BUTTON_SPECS().size(), 7);
    const QList<ButtonSpec> bar = specs_for_group(QStringLiteral("titlebar"));
    QStringList ids;
    for (const ButtonSpec& spec : bar)
        ids.append(spec.id);
    EXPECT_EQ(ids,
              (QStringList{QStringLiteral("titlebar.case"), QStringLiteral("titlebar.print"),
                           QStringLiteral("titlebar.settings"), QStringLiteral("titlebar.min"),
                           QStringLiteral("titlebar.max"), QStringLiteral("titlebar.close")}));

    RecordingTracker tracker;
    context().usage_tracker = &tracker;
    const ButtonSpec& print = bar.at(1);
    // A button whose action has no handler is still built, with its name and tooltip.
    std::unique_ptr<QAbstractButton> silent(build_button(print, {}));
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->objectName(), QStringLiteral("btn_print"));
    EXPECT_EQ(silent->toolTip(), QStringLiteral("Print what is on the canvas"));
    silent->click();
    EXPECT_TRUE(tracker.actions.isEmpty()); // no handler: nothing recorded

    int opened = 0;
    ButtonDeps deps;
    deps.actions.insert(QStringLiteral("print.open"), [&opened] { ++opened; });
    std::unique_ptr<QAbstractButton> wired(build_button(print, deps));
    wired->click();
    EXPECT_EQ(opened, 1);
    // The recorded text is the action id behind the "tool:" prefix, not the id of the button.
    EXPECT_EQ(tracker.actions, QStringList{QStringLiteral("tool:print.open")});

    std::unique_ptr<QAbstractButton> close(build_button(bar.last(), {}));
    EXPECT_EQ(close->size(), QSize(46, 32));
    EXPECT_EQ(close->text(), QString(QChar(0x2715)));
    EXPECT_EQ(build_button(bar.first(), {}), nullptr); // case button factory not registered
    // The tracker is a local variable, so the global pointer must be cleared before it goes. The
    // usage action test also expects to find no tracker.
    context().usage_tracker = nullptr;
}

TEST(UsageActions, AllowlistComesFromTheCatalogues)
{
    using namespace usage_actions;
    EXPECT_EQ(MENU_COMMANDS().size(), 10);
    struct Case
    {
        const char* action;
        bool ok;
    };
    // The prefix and the exact spelling both count: "panel:Projector" is accepted and
    // "panel:projector" is not. A well-formed name that is in no catalogue, such as
    // "menu:file.save", is refused.
    for (const Case& c :
         {Case{"panel:Projector", true}, Case{"tool:export.open", true}, Case{"tool:window.close", true},
          Case{"menu:zorder.send_back", true}, Case{"menu:print.open", true}, Case{"menu:file.save", false},
          Case{"panel:projector", false}, Case{"tool:titlebar.case", true}})
        EXPECT_EQ(is_recordable(QString::fromLatin1(c.action)), c.ok) << c.action;
    EXPECT_EQ(menu_action(QStringLiteral("snapshot.window")), QStringLiteral("menu:snapshot.window"));
    // A command outside the menu list gives an empty string instead of a prefixed name.
    EXPECT_EQ(menu_action(QStringLiteral("object.rotate")), QString());
    // The same action passed the allowlist above, so only the missing tracker makes this false.
    EXPECT_FALSE(record(QStringLiteral("panel:Projector"))); // no tracker
}

} // namespace

#include "test_catalogues.moc"
