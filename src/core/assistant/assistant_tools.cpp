/*
 * Answers questions about the program's declared catalogues and its present state as JSON, and
 * carries out guide actions. The list functions walk the static spec tables, while get_ui_state
 * gathers a snapshot from whichever managers the application context holds, with a neutral value
 * for each one absent. The guide actions share one course: audit first, then check the id against
 * the catalogues, then answer through guide_result, with std::exception turned into a failed
 * answer. Shortcuts are reported through sequence_in_force wherever they appear, so the listing,
 * the panel description and show_shortcut agree on the binding.
 */
#include "core/assistant/assistant_tools.h"
#include "core/presentation/slide_list_model.h"

#include "config/env_switches.h"
#include "core/assistant/knowledge.h"
#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/input/keybinding_registry.h"
#include "core/input/shortcut_def.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/document/case_document.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/registries/button_spec.h"
#include "core/registries/dock_facade.h"
#include "core/registries/panel_spec.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"

#include <QJsonDocument>
#include <QMetaEnum>
#include <QRegularExpression>

#include <algorithm>
#include <exception>

namespace assistant_tools {

namespace {

Logger& logger = get_logger(QStringLiteral("mcp"));

QJsonObject panel_object(const PanelSpec& spec)
{
    // valueToKey gives null for a value that matches no single enumerator, hence the test below
    // that turns it into an empty string.
    const char* area = QMetaEnum::fromType<Qt::DockWidgetArea>().valueToKey(int(spec.area));
    return QJsonObject{{QStringLiteral("id"), spec.id},
                       {QStringLiteral("title"), spec.id},
                       {QStringLiteral("group"), spec.group},
                       {QStringLiteral("area"), area ? QString::fromLatin1(area) : QString()},
                       {QStringLiteral("visible_default"), spec.visible_default}};
}

// The binding in force: the user's, else the catalogue default.
QString sequence_in_force(const ShortcutDef& def)
{
    // With a registry its answer is final: an empty sequence means the shortcut is unbound and is
    // not replaced by the default. The default is used only when there is no registry.
    if (KeybindingRegistry* registry = context().keybinding_registry)
        return registry->sequence_for(def.id);
    return shortcuts::normalize_seq(def.default_seq);
}

QJsonObject shortcut_object(const ShortcutDef& def)
{
    return QJsonObject{{QStringLiteral("id"), def.id},
                       {QStringLiteral("label"), def.label},
                       {QStringLiteral("sequence"), sequence_in_force(def)}};
}

// Splits an id or phrase into lower-case search words and drops those of one or two letters, which
// would match inside far too many labels. "Go_to/Side-Panel" gives "side" and "panel".
QStringList words_of(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s_/\\-]+"));
    QStringList words;
    for (const QString& word : text.toLower().split(separators, Qt::SkipEmptyParts))
        if (word.size() > 2)
            words.append(word);
    return words;
}

QJsonObject guide_result(bool ok, const QString& detail)
{
    return QJsonObject{{QStringLiteral("ok"), ok}, {QStringLiteral("detail"), detail}};
}

QString quoted(const QString& id) { return QLatin1Char('\'') + id + QLatin1Char('\''); }

bool is_declared_button(const QString& id)
{
    const QList<ButtonSpec>& buttons = BUTTON_SPECS();
    return std::any_of(buttons.begin(), buttons.end(), [&](const ButtonSpec& b) { return b.id == id; });
}

struct ModeText
{
    const char* mode;
    const char* description;
};

// list_modes takes its modes from AppMode::values(), not from this table, so a mode without a row
// here is still listed, with an empty description.
constexpr ModeText MODE_TEXTS[] = {
    {AppMode::SELECT, "Default pointer mode: select, move, and resize canvas objects."},
    {AppMode::HAND, "Navigation-only: left-drag pans the canvas, no key held."},
    {AppMode::HIGHLIGHT, "Draw highlight annotations."},
    {AppMode::LINE, "Draw line annotations."},
    {AppMode::FOCUS, "Edit a single object full-screen via its per-type focus bar."},
    {AppMode::PAINTBRUSH, "Freehand paintbrush drawing."},
    {AppMode::PEN, "Freehand pen drawing."},
    {AppMode::SHAPE, "Draw shape annotations."},
    {AppMode::TEXT, "Add or edit text annotations."},
    {AppMode::CALLOUT, "Add callout annotations."},
    {AppMode::FLAGTIMELINE, "Flag timeline editing mode."},
    {AppMode::MAP, "Map/graphics editing mode."},
    {AppMode::RESOURCE_MANAGER, "Browsing the Resource Manager; canvas is hidden."},
};

} // namespace

QString mode_description(const QString& mode)
{
    for (const ModeText& text : MODE_TEXTS)
        if (mode == QLatin1String(text.mode))
            return QString::fromUtf8(text.description);
    return {};
}

QJsonArray list_panels()
{
    QJsonArray out;
    for (const PanelSpec& spec : PANEL_SPECS())
        out.append(panel_object(spec));
    return out;
}

QJsonArray list_commands()
{
    QJsonArray out;
    for (const ButtonSpec& spec : BUTTON_SPECS()) {
        // The presence of a command is tested before it is dereferenced. Buttons left out here for
        // lack of a command or label still count as declared for highlight_widget.
        if (!spec.command || spec.command->isEmpty() || spec.label.isEmpty())
            continue;
        out.append(QJsonObject{{QStringLiteral("id"), spec.id},
                               {QStringLiteral("label"), spec.label},
                               {QStringLiteral("command"), *spec.command},
                               {QStringLiteral("tooltip"), spec.tooltip}});
    }
    return out;
}

QJsonArray list_shortcuts()
{
    QJsonArray out;
    for (const ShortcutDef& def : shortcuts::SHORTCUTS())
        out.append(shortcut_object(def));
    return out;
}

QJsonArray list_modes()
{
    QJsonArray out;
    for (const QString& mode : AppMode::values())
        out.append(
            QJsonObject{{QStringLiteral("mode"), mode}, {QStringLiteral("description"), mode_description(mode)}});
    return out;
}

// Works for an unknown id too: panel and doc are then null, but the words of the given text are
// still matched against the shortcuts, so the caller may get a useful hint.
QJsonObject describe_capability(const QString& panel_id, const KnowledgeProvider* knowledge)
{
    const PanelSpec* spec = panel_spec(panel_id);
    QStringList words = words_of(panel_id);
    QString query = panel_id;
    if (spec) {
        // When the id given equals the spec's id the words are simply doubled, which costs a few
        // repeated tests but adds no shortcut twice, since any_of yields one answer for each
        // shortcut.
        words += words_of(spec->id);
        query = spec->id;
    }
    QJsonArray related;
    for (const ShortcutDef& def : shortcuts::SHORTCUTS()) {
        const QString id = def.id.toLower();
        const QString label = def.label.toLower();
        // One matching word is enough, and it may sit inside a longer one: "note" finds "Add
        // footnote". A common word such as "panel" therefore brings in each shortcut that mentions
        // it.
        if (std::any_of(words.begin(), words.end(),
                        [&](const QString& w) { return id.contains(w) || label.contains(w); }))
            related.append(shortcut_object(def));
    }
    QJsonValue doc = QJsonValue::Null;
    if (spec && knowledge) {
        // Only the first snippet is used, so the result depends on the order in which the search
        // returns its hits.
        const QList<KnowledgeSnippet> hits = knowledge->search(query);
        if (!hits.isEmpty())
            doc = hits.first().to_json();
    }
    return QJsonObject{{QStringLiteral("panel"), spec ? QJsonValue(panel_object(*spec)) : QJsonValue(QJsonValue::Null)},
                       {QStringLiteral("shortcuts"), related},
                       {QStringLiteral("doc"), doc}};
}

// Must tolerate a partly built program: the document and each manager are tested for null before
// use. Absent values become null, an empty list or false, so the keys of the answer stay the same
// in each case.
QJsonObject get_ui_state(const CaseDocument* document)
{
    ModeManager* modes = context().mode_manager;

    QJsonValue slide_id = QJsonValue::Null;
    QJsonValue slide_title = QJsonValue::Null;
    if (const SlidePtr slide = document ? document->active_slide_record() : SlidePtr()) {
        slide_id = slide->id;
        QString title = slide->title;
        // An untitled slide is named as the timeline shows it: by its place
        // in its deck, counted from one.
        const int place = document->slides() ? document->slides()->position_in_deck(slide->id) : -1;
        // The slide's own title wins. Otherwise position 2 in the deck gives "Slide 3"; with no
        // position (-1) the friendly name is used, and failing that the page number, which is
        // taken as it stands without adding one.
        if (title.isEmpty())
            title = place >= 0 ? QStringLiteral("Slide %1").arg(place + 1)
                               : (slide->friendly_name.isEmpty() ? QStringLiteral("Slide %1").arg(slide->page_number)
                                                                 : slide->friendly_name);
        slide_title = title;
    }

    QJsonArray open;
    if (DockFacade* docks = dock_facade()) {
        const QStringList held = docks->dock_ids();
        // Walking the specs rather than the docks gives the declared order and leaves out docks
        // that are no declared panel. Whether a dock is hidden is asked only for ids the facade
        // holds.
        for (const PanelSpec& spec : PANEL_SPECS())
            if (held.contains(spec.id) && !docks->is_dock_hidden(spec.id))
                open.append(spec.id);
    }

    QStringList types;
    QJsonArray ids;
    int count = 0;
    if (SelectionManager* selection = context().selection_manager) {
        for (CanvasObjectItem* item : selection->get_selected_items()) {
            if (!item)
                continue;
            // Counted before the id is looked at, so the count can exceed the number of ids. Three
            // items, two of type A and one of type B, one of them without an object id, give two
            // types, two ids and a count of 3.
            ++count;
            QString type = item->element_name();
            if (type.isEmpty())
                type = QString::fromLatin1(item->metaObject()->className());
            if (!types.contains(type))
                types.append(type);
            if (!item->object_id().isEmpty())
                ids.append(item->object_id());
        }
    }
    // Sorted so that the answer does not change with the order in which the items were selected.
    types.sort();

    GlobalStageCanvas* canvas = context().canvas;
    ProjectorManager* projector = context().projector_manager;
    return QJsonObject{
        // Without a mode manager nothing is armed: the plain select mode.
        {QStringLiteral("mode"), AppMode::to_string(modes ? modes->current_mode() : ApplicationMode::Select)},
        {QStringLiteral("active_slide_id"), slide_id},
        {QStringLiteral("active_slide_title"), slide_title},
        {QStringLiteral("open_panels"), open},
        {QStringLiteral("selection"),
         QJsonObject{{QStringLiteral("types"), QJsonArray::fromStringList(types)},
                     {QStringLiteral("ids"), ids},
                     {QStringLiteral("count"), count}}},
        {QStringLiteral("dock_system"),
         env_switches::panel_dock_enabled() ? QStringLiteral("panel_dock") : QStringLiteral("legacy_dock_manager")},
        {QStringLiteral("zoom"), canvas ? QJsonValue(canvas->zoom_factor()) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("projector_active"), projector && projector->is_showing()},
    };
}

// Called by each guide action before its id is checked, so requests that end in a refusal are on
// record as well.
void audit(const QString& action, const QJsonObject& parameters)
{
    // The parameters come from outside: encoded as JSON they stay on one line.
    const QString params = QString::fromUtf8(QJsonDocument(parameters).toJson(QJsonDocument::Compact));
    // The two-argument form of arg() fills both places in one pass, so a "%1" or "%2" inside the
    // parameters is left as text.
    logger.info(QStringLiteral("guide action: %1 %2").arg(action, redact_text(params)));
}

QJsonObject open_panel(const QString& panel_id)
{
    audit(QStringLiteral("open_panel"), QJsonObject{{QStringLiteral("panel_id"), panel_id}});
    try {
        // The id is checked before the facade is fetched, so an unknown panel is reported as such
        // even when there is no dock manager.
        if (!panel_spec(panel_id))
            return guide_result(false, QStringLiteral("Unknown panel id: ") + quoted(panel_id));
        DockFacade* docks = dock_facade();
        if (!docks)
            return guide_result(false, QStringLiteral("No dock manager available."));
        docks->show_dock(panel_id);
        return guide_result(true, QStringLiteral("Opened panel ") + quoted(panel_id) + QLatin1Char('.'));
    } catch (const std::exception& e) {
        return guide_result(
            false, QStringLiteral("Failed to open panel %1: %2").arg(quoted(panel_id), QString::fromUtf8(e.what())));
    }
}

QJsonObject highlight_widget(const QString& target_id)
{
    audit(QStringLiteral("highlight_widget"), QJsonObject{{QStringLiteral("target_id"), target_id}});
    try {
        // Panels and buttons share one space of names here: an id found in either catalogue is
        // accepted.
        if (!panel_spec(target_id) && !is_declared_button(target_id))
            return guide_result(false, QStringLiteral("Unknown widget id: ") + quoted(target_id));
        return guide_result(true, QStringLiteral("Highlighted ") + quoted(target_id) + QLatin1Char('.'));
    } catch (const std::exception& e) {
        return guide_result(
            false, QStringLiteral("Failed to highlight %1: %2").arg(quoted(target_id), QString::fromUtf8(e.what())));
    }
}

QJsonObject show_shortcut(const QString& action_id)
{
    audit(QStringLiteral("show_shortcut"), QJsonObject{{QStringLiteral("action_id"), action_id}});
    try {
        const ShortcutDef* def = shortcuts::by_id(action_id);
        if (!def)
            return guide_result(false, QStringLiteral("Unknown shortcut id: ") + quoted(action_id));
        const QString sequence = sequence_in_force(*def);
        // A known shortcut without a binding is still a success and reads "(unbound)" after its
        // label; only an unknown id or an exception makes ok false.
        return guide_result(
            true, def->label + QStringLiteral(": ") + (sequence.isEmpty() ? QStringLiteral("(unbound)") : sequence));
    } catch (const std::exception& e) {
        return guide_result(
            false,
            QStringLiteral("Failed to look up shortcut %1: %2").arg(quoted(action_id), QString::fromUtf8(e.what())));
    }
}

} // namespace assistant_tools
