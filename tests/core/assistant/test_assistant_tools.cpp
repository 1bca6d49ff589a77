/*
 * Calls the assistant tools directly and checks the JSON they return, together with their effects
 * on a fake dock system and on the log. The fixture publishes the fake through the shared
 * application context, which the tools consult, and redirects log lines into a static list. Both
 * are undone after each test, because the context and the log sink outlive the fixture. Tests that
 * need a keybinding registry, a knowledge source or an active slide supply it themselves before
 * calling a tool.
 */
#include "core/assistant/assistant_tools.h"
#include "core/assistant/knowledge.h"

#include "core/diagnostics/logger.h"
#include "core/input/keybinding_registry.h"
#include "core/modes/app_mode.h"
#include "core/document/case_document.h"
#include "core/registries/dock_facade.h"
#include "core/runtime/app_context.h"

#include <QJsonArray>
#include <QMutex>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A dock system that holds the panels it is told and records what is shown.
class FakeDocks : public QObject, public DockFacade
{
    Q_OBJECT
    Q_INTERFACES(DockFacade)
public:
    // A test fills held and hidden to set the scene. The order of held matters, since dock_ids
    // returns it unchanged.
    QStringList held;
    QStringList hidden;
    // Appended to on every show_dock call, so a repeated or unwanted call is visible to the test.
    QStringList shown;

    QWidget* get_dock(const QString&) const override { return nullptr; }
    void show_dock(const QString& id) override { shown.append(id); }
    void hide_dock(const QString&) override {}
    void toggle_dock(const QString&) override {}
    void set_dock_layout() override {}
    QStringList dock_ids() const override { return held; }
    // An id must be held and not hidden. With held {A, B} and hidden {B}, only A is visible.
    bool is_dock_visible(const QString& id) const override { return held.contains(id) && !hidden.contains(id); }
    bool is_dock_hidden(const QString& id) const override { return hidden.contains(id); }
};

class RecordingKnowledge : public KnowledgeProvider
{
public:
    // Mutable because search is const in the interface yet has to record its query.
    mutable QStringList queries;
    QList<KnowledgeSnippet> search(const QString& query) const override
    {
        queries.append(query);
        // The same two results come back for every query, so a missing document in a tool's answer
        // can't be put down to an empty search.
        return {{QStringLiteral("projector-guide"), QStringLiteral("projector-guide"), QStringLiteral("F5 shows"), 7},
                {QStringLiteral("other"), QStringLiteral("other"), QStringLiteral("x"), 1}};
    }
    QString get(const QString&) const override { return {}; }
};

// The log sink is a plain function with no access to the fixture, so the lines go to this static
// list. It lives across tests and has to be cleared for each one.
QStringList& captured()
{
    static QStringList lines;
    return lines;
}

void capture(const QByteArray& line) { captured().append(QString::fromUtf8(line)); }

// Collects one field from each object, in array order. An element without the key still adds an
// empty string, so an index found in the result is valid for the array too; several tests look up
// an object that way.
QStringList strings(const QJsonArray& array, const char* key)
{
    QStringList out;
    for (const QJsonValue& v : array)
        out.append(v.toObject().value(QLatin1String(key)).toString());
    return out;
}

// Holds the shared setup. The docks and the document are members, so each test gets fresh ones.
class AssistantTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        context().dock_manager = &docks;
        // Emptied before the sink is installed, so lines from an earlier test don't count in this
        // one.
        captured().clear();
        set_log_sink_for_tests(&capture);
    }
    void TearDown() override
    {
        // Runs while docks still exists, so the context never keeps a pointer to a destroyed fake.
        // The registry pointer is cleared here as well, because a test sets it to a local object
        // that ends with the test body.
        set_log_sink_for_tests(nullptr);
        context().dock_manager = nullptr;
        context().keybinding_registry = nullptr;
    }

    FakeDocks docks;
    CaseDocument document;
};

} // namespace

TEST_F(AssistantTools, PanelsReportOnlyTheirFiveKeysInCatalogueOrder)
{
    const QJsonArray panels = assistant_tools::list_panels();
    ASSERT_FALSE(panels.isEmpty());
    const QJsonObject first = panels.first().toObject();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical. Comparing the
    // whole list also rules out any extra key.
    EXPECT_EQ(first.keys(),
              QStringList({QStringLiteral("area"), QStringLiteral("group"), QStringLiteral("id"),
                           QStringLiteral("title"), QStringLiteral("visible_default")}));
    EXPECT_EQ(first.value(QStringLiteral("id")).toString(), QStringLiteral("Resource Manager"));
    EXPECT_EQ(first.value(QStringLiteral("area")).toString(), QStringLiteral("LeftDockWidgetArea"));
    EXPECT_TRUE(first.value(QStringLiteral("visible_default")).toBool());
    const QStringList ids = strings(panels, "id");
    // Stops the test if the panel is absent, since indexOf would then give -1 and the lookups
    // below would mean nothing.
    ASSERT_TRUE(ids.contains(QStringLiteral("MCP Server")));
    const QJsonObject mcp = panels.at(ids.indexOf(QStringLiteral("MCP Server"))).toObject();
    EXPECT_EQ(mcp.value(QStringLiteral("title")).toString(), QStringLiteral("MCP Server"));
    EXPECT_EQ(mcp.value(QStringLiteral("group")).toString(), QStringLiteral("left"));
    EXPECT_FALSE(mcp.value(QStringLiteral("visible_default")).toBool());
}

TEST_F(AssistantTools, CommandsLeaveOutButtonsBuiltByAFactory)
{
    const QJsonArray commands = assistant_tools::list_commands();
    const QStringList ids = strings(commands, "id");
    EXPECT_FALSE(ids.contains(QStringLiteral("titlebar.case")));
    EXPECT_TRUE(ids.contains(QStringLiteral("titlebar.print")));
    for (const QJsonValue& v : commands) {
        EXPECT_FALSE(v.toObject().value(QStringLiteral("command")).toString().isEmpty());
        EXPECT_FALSE(v.toObject().value(QStringLiteral("label")).toString().isEmpty());
    }
}

TEST_F(AssistantTools, ModesComeInDeclarationOrderWithTheirDescriptions)
{
    const QJsonArray modes = assistant_tools::list_modes();
    // Equality of the full lists checks order and completeness at once: a missing, added or moved
    // mode fails.
    EXPECT_EQ(strings(modes, "mode"), AppMode::values());
    EXPECT_EQ(modes.first().toObject().value(QStringLiteral("description")).toString(),
              QStringLiteral("Default pointer mode: select, move, and resize canvas objects."));
    EXPECT_EQ(modes.last().toObject().value(QStringLiteral("description")).toString(),
              QStringLiteral("Browsing the Resource Manager; canvas is hidden."));
}

TEST_F(AssistantTools, ShortcutsReportTheBindingInForce)
{
    KeybindingRegistry registry;
    context().keybinding_registry = &registry;
    registry.assign(QStringLiteral("file.save"), QStringLiteral("Ctrl+Shift+S"));
    // An empty sequence removes the binding. The action stays known, and show_shortcut reports it
    // as "(unbound)" rather than as an unknown id.
    registry.assign(QStringLiteral("file.print"), QString());
    const QJsonArray all = assistant_tools::list_shortcuts();
    const QStringList ids = strings(all, "id");
    EXPECT_EQ(all.at(ids.indexOf(QStringLiteral("file.save"))).toObject().value(QStringLiteral("sequence")).toString(),
              QStringLiteral("Ctrl+Shift+S"));
    // This action was not reassigned, so its default sequence must still be reported beside the
    // changed one.
    EXPECT_EQ(all.at(ids.indexOf(QStringLiteral("edit.undo"))).toObject().value(QStringLiteral("sequence")).toString(),
              QStringLiteral("Ctrl+Z"));

    EXPECT_EQ(assistant_tools::show_shortcut(QStringLiteral("file.print")).value(QStringLiteral("detail")).toString(),
              QStringLiteral("Print: (unbound)"));
    const QJsonObject save = assistant_tools::show_shortcut(QStringLiteral("file.save"));
    EXPECT_TRUE(save.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(save.value(QStringLiteral("detail")).toString(), QStringLiteral("Save Presentation: Ctrl+Shift+S"));
    const QJsonObject unknown = assistant_tools::show_shortcut(QStringLiteral("file.nothing"));
    EXPECT_FALSE(unknown.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(unknown.value(QStringLiteral("detail")).toString(),
              QStringLiteral("Unknown shortcut id: 'file.nothing'"));
}

TEST_F(AssistantTools, ACapabilityRelatesShortcutsByTheWordsOfThePanel)
{
    RecordingKnowledge knowledge;
    const QJsonObject projector = assistant_tools::describe_capability(QStringLiteral("Projector"), &knowledge);
    EXPECT_EQ(projector.value(QStringLiteral("panel")).toObject().value(QStringLiteral("id")).toString(),
              QStringLiteral("Projector"));
    // An exact list: no other shortcut may be related to this panel.
    EXPECT_EQ(strings(projector.value(QStringLiteral("shortcuts")).toArray(), "id"),
              QStringList({QStringLiteral("projector.toggle")}));
    EXPECT_EQ(projector.value(QStringLiteral("doc")).toObject().value(QStringLiteral("doc_id")).toString(),
              QStringLiteral("projector-guide"));
    // One search, made with the name as it was passed in.
    EXPECT_EQ(knowledge.queries, QStringList({QStringLiteral("Projector")}));

    // No word longer than two characters and no panel: nothing, no search.
    knowledge.queries.clear();
    const QJsonObject none = assistant_tools::describe_capability(QStringLiteral("xy"), &knowledge);
    EXPECT_TRUE(none.value(QStringLiteral("panel")).isNull());
    EXPECT_TRUE(none.value(QStringLiteral("shortcuts")).toArray().isEmpty());
    EXPECT_TRUE(none.value(QStringLiteral("doc")).isNull());
    EXPECT_TRUE(knowledge.queries.isEmpty());

    // Not a panel, but its words still relate shortcuts; no document.
    const QJsonObject words = assistant_tools::describe_capability(QStringLiteral("zoom_in/view"), &knowledge);
    // A null panel must not end the lookup early, because the shortcuts are matched on words and
    // not on the panel.
    EXPECT_TRUE(words.value(QStringLiteral("panel")).isNull());
    EXPECT_TRUE(
        strings(words.value(QStringLiteral("shortcuts")).toArray(), "id").contains(QStringLiteral("view.zoom_in")));
    // The knowledge source would have answered, so the null shows that a document is given only
    // when a panel was found.
    EXPECT_TRUE(words.value(QStringLiteral("doc")).isNull());
}

TEST_F(AssistantTools, OpenPanelShowsOnlyADeclaredPanel)
{
    struct Case
    {
        const char* id;
        bool ok;
        const char* detail;
    };
    // The id has to match exactly: a different case or a path in front is refused, and the refusal
    // quotes the id as received.
    const Case cases[] = {
        {"Projector", true, "Opened panel 'Projector'."},
        {"projector", false, "Unknown panel id: 'projector'"},
        {"../Projector", false, "Unknown panel id: '../Projector'"},
    };
    for (const Case& c : cases) {
        // The fake is shared by all the cases, so a panel shown in the previous round has to be
        // forgotten first.
        docks.shown.clear();
        const QJsonObject result = assistant_tools::open_panel(QString::fromUtf8(c.id));
        EXPECT_EQ(result.value(QStringLiteral("ok")).toBool(), c.ok) << c.id;
        EXPECT_EQ(result.value(QStringLiteral("detail")).toString(), QString::fromUtf8(c.detail)) << c.id;
        // A refused id must leave the list empty, so the check comes before the dock system is
        // touched.
        EXPECT_EQ(docks.shown, c.ok ? QStringList{QString::fromUtf8(c.id)} : QStringList{}) << c.id;
    }
    // The id is a valid one here, so the failure can only come from the missing manager. TearDown
    // sets the pointer to null anyway, so nothing needs restoring.
    context().dock_manager = nullptr;
    EXPECT_EQ(assistant_tools::open_panel(QStringLiteral("Projector")).value(QStringLiteral("detail")).toString(),
              QStringLiteral("No dock manager available."));
}

TEST_F(AssistantTools, HighlightAcceptsPanelsAndButtonsOnly)
{
    EXPECT_TRUE(assistant_tools::highlight_widget(QStringLiteral("Color Picker")).value(QStringLiteral("ok")).toBool());
    EXPECT_TRUE(
        assistant_tools::highlight_widget(QStringLiteral("titlebar.print")).value(QStringLiteral("ok")).toBool());
    // A known shortcut id, but neither a panel nor a button, so it is refused as a widget.
    const QJsonObject refused = assistant_tools::highlight_widget(QStringLiteral("file.save"));
    EXPECT_FALSE(refused.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(refused.value(QStringLiteral("detail")).toString(), QStringLiteral("Unknown widget id: 'file.save'"));
}

TEST_F(AssistantTools, EveryGuideActionLeavesOneAuditLineAlsoWhenRefused)
{
    // The id holds a real line break. Written as JSON it becomes a backslash and an n, so the
    // audit entry stays on one line and the text after the break can't pass for an entry of its
    // own.
    assistant_tools::open_panel(QStringLiteral("nope\nINFO quillharbor.fake: forged"));
    assistant_tools::show_shortcut(QStringLiteral("file.save"));
    assistant_tools::highlight_widget(QStringLiteral("x"));
    // Three calls, three lines, though the first and third name unknown ids. The assertion ends
    // the test on any other count, which keeps the indexes below in range.
    ASSERT_EQ(captured().size(), 3) << captured().join(QString()).toStdString();
    EXPECT_EQ(captured().at(0).trimmed(),
              QStringLiteral("INFO quillharbor.mcp: guide action: open_panel {\"panel_id\":\"nope\\nINFO "
                             "quillharbor.fake: forged\"}"));
    EXPECT_TRUE(captured().at(1).contains(QStringLiteral("guide action: show_shortcut {\"action_id\":\"file.save\"}")));
    EXPECT_TRUE(captured().at(2).contains(QStringLiteral("guide action: highlight_widget {\"target_id\":\"x\"}")));
}

TEST_F(AssistantTools, TheStateNamesTheSlideAndTheOpenDeclaredPanels)
{
    const QJsonObject empty = assistant_tools::get_ui_state(&document);
    EXPECT_TRUE(empty.value(QStringLiteral("active_slide_id")).isNull());
    EXPECT_TRUE(empty.value(QStringLiteral("active_slide_title")).isNull());
    const QJsonObject selection = empty.value(QStringLiteral("selection")).toObject();
    EXPECT_TRUE(selection.value(QStringLiteral("types")).toArray().isEmpty());
    EXPECT_TRUE(selection.value(QStringLiteral("ids")).toArray().isEmpty());
    // The fallback of -1 differs from the expected 0, so a missing count fails. The fallback of
    // true for projector_active serves the same purpose.
    EXPECT_EQ(selection.value(QStringLiteral("count")).toInt(-1), 0);
    EXPECT_TRUE(empty.value(QStringLiteral("zoom")).isNull());
    EXPECT_FALSE(empty.value(QStringLiteral("projector_active")).toBool(true));
    EXPECT_EQ(empty.value(QStringLiteral("mode")).toString(), QStringLiteral("select"));

    // Held out of catalogue order, one hidden, one that is no declared panel.
    docks.held = {QStringLiteral("Projector"), QStringLiteral("Undeclared"), QStringLiteral("Resource Manager"),
                  QStringLiteral("MCP Server")};
    // Of the four held ids, this one drops out as hidden and "Undeclared" as not in the catalogue.
    // The remaining two come back as Resource Manager, Projector, the reverse of their order in
    // held.
    docks.hidden = {QStringLiteral("MCP Server")};
    // With no title set, the slide's number supplies one: 3 becomes "Slide 3".
    auto slide = std::make_shared<SlideModel>(3, QByteArray(), CanvasStateNode{}, QString(), QStringLiteral("s-3"));
    document.set_active_slide(slide);
    const QJsonObject state = assistant_tools::get_ui_state(&document);
    EXPECT_EQ(state.value(QStringLiteral("open_panels")).toArray(),
              QJsonArray({QStringLiteral("Resource Manager"), QStringLiteral("Projector")}));
    EXPECT_EQ(state.value(QStringLiteral("active_slide_id")).toString(), QStringLiteral("s-3"));
    EXPECT_EQ(state.value(QStringLiteral("active_slide_title")).toString(), QStringLiteral("Slide 3"));

    // The document shares this slide object, so the new title must appear in the next state
    // without setting the active slide again.
    slide->title = QStringLiteral("Opening");
    EXPECT_EQ(assistant_tools::get_ui_state(&document).value(QStringLiteral("active_slide_title")).toString(),
              QStringLiteral("Opening"));
}

#include "test_assistant_tools.moc"
