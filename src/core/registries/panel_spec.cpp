/*
 * Keeps the catalogue of dock panels and builds the widget for a row. Two tables map class names
 * to code: one to constructors for custom panels, one to setup functions for generated forms. They
 * are filled through the register functions, and build_panel looks up the row's panel_class in the
 * one that custom_setup selects. Registration must therefore come before building;
 * unregistered_panel_classes lists what is still absent.
 */
#include "core/registries/panel_spec.h"

#include "core/diagnostics/logger.h"
#include "core/runtime/translation.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

Logger& logger = get_logger(QStringLiteral("core.registries.panel_spec"));

// Created on first use, so a registration made during static initialisation of another source file
// finds the table ready whatever the order. It is never deleted, so it also outlives static
// destruction at exit.
QHash<QString, PanelConstructor>& constructors()
{
    static auto* table = new QHash<QString, PanelConstructor>();
    return *table;
}

QHash<QString, FormSetup>& forms()
{
    static auto* table = new QHash<QString, FormSetup>();
    return *table;
}

PanelSpec row(const char* id, const char* cls, const char* group, Qt::DockWidgetArea area, bool visible, bool custom,
              QStringList needs = {}, bool safe = false)
{
    return PanelSpec{QString::fromUtf8(id),
                     QString::fromUtf8(cls),
                     QString::fromUtf8(group),
                     area,
                     visible,
                     custom,
                     std::move(needs),
                     safe};
}

} // namespace

const QList<PanelSpec>& PANEL_SPECS()
{
    constexpr auto L = Qt::LeftDockWidgetArea;
    constexpr auto R = Qt::RightDockWidgetArea;
    constexpr auto B = Qt::BottomDockWidgetArea;
    // QT_TRANSLATE_NOOP only marks the titles for extraction and leaves the English text in place,
    // which keeps the ids untranslated. The list is built once and never changed, so pointers into
    // it stay valid.
    static const auto* specs = new QList<PanelSpec>{
        row(QT_TRANSLATE_NOOP("QuillHarbor", "Resource Manager"), "UIResourceManager", "left", L, true, true,
            {QStringLiteral("pdf_manager")}),
        row(QT_TRANSLATE_NOOP("QuillHarbor", "File Shredder"), "UIFileShredder", "purge", L, false, true),
        row(QT_TRANSLATE_NOOP("QuillHarbor", "File Scrubber"), "UIFileScrubber", "purge", L, false, true),
        row(QT_TRANSLATE_NOOP("QuillHarbor", "Projector"), "UIProjector", "left_projector", L, true, true),
        row(QT_TRANSLATE_NOOP("QuillHarbor", "Canvas Stage Selection"), "UICanvasStageSelection", "right_q1", R, true,
            true),
        row(QT_TRANSLATE_NOOP("QuillHarbor", "Selection Properties"), "SelectionProperties", "right_q2", R, true, true),
        row(QT_TRANSLATE_NOOP("QuillHarbor", "Color Picker"), "UI_ColorPicker", "right_q3", R, true, true, {}, true),
        row(QT_TRANSLATE_NOOP("QuillHarbor", "Log Event Viewer"), "LogEventViewer", "right_q4", R, true, true),
        row(QT_TRANSLATE_NOOP("QuillHarbor", "Exhibit Sticker Viewer"), "UIExhibitSticker", "right_q3", R, false, true),
        row(QT_TRANSLATE_NOOP("QuillHarbor", "Paintbrushes"), "PaintbrushesPanel", "right_q3", R, false, true,
            {QStringLiteral("paintbrush_controls")}, true),
        row(QT_TRANSLATE_NOOP("QuillHarbor", "Presentation Timeline"), "UIPresentationTimeline", "bottom", B, true,
            true),
        row(QT_TRANSLATE_NOOP("QuillHarbor", "Video Editor"), "VideoEditorDockPanel", "bottom", B, true, true),
        row(QT_TRANSLATE_NOOP("QuillHarbor", "Flag Timeline"), "FlagTimelineDockPanel", "bottom", B, false, true),
        row(QT_TRANSLATE_NOOP("QuillHarbor", "Timeline Event Editor"), "Ui_Form_TimeLineEventViewer", "bottom", B,
            false, false),
        row(QT_TRANSLATE_NOOP("QuillHarbor", "Transcript Editor"), "Ui_Form_TranscriptEditor", "bottom", B, false,
            false),
        row(QT_TRANSLATE_NOOP("QuillHarbor", "MCP Server"), "McpStatusPanel", "left", L, false, true, {}, true),
    };
    return *specs;
}

const PanelSpec* panel_spec(const QString& id)
{
    for (const PanelSpec& spec : PANEL_SPECS())
        if (spec.id == id)
            return &spec;
    return nullptr;
}

QString panel_title(const QString& id)
{
    const PanelSpec* spec = panel_spec(id);
    if (!spec)
        return id;
    // The named byte array must live until the call returns, since constData points into it.
    const QByteArray source = spec->id.toUtf8();
    return qh::tr(source.constData());
}

void register_panel_class(const QString& panel_class, PanelConstructor constructor)
{
    constructors().insert(panel_class, std::move(constructor));
}

void register_form_class(const QString& form_class, FormSetup setup) { forms().insert(form_class, std::move(setup)); }

// Returns the class names with no entry in the table build_panel would use for them, so a form
// registered as a constructor still counts as missing. An empty list means the catalogue is
// complete.
QStringList unregistered_panel_classes()
{
    QStringList missing;
    for (const PanelSpec& spec : PANEL_SPECS()) {
        const bool known = spec.custom_setup ? constructors().contains(spec.panel_class)
                                             : forms().contains(spec.panel_class);
        if (!known)
            missing.append(spec.panel_class);
    }
    return missing;
}

QWidget* build_panel(const PanelSpec& spec, const WidgetDeps& deps)
{
    // A form row gets its host widget even when the form is unregistered: the panel is then empty
    // but still carries its id. Its needs are not checked.
    if (!spec.custom_setup) {
        auto* host = new QWidget(panel_parent(deps));
        if (const auto it = forms().constFind(spec.panel_class); it != forms().cend())
            (*it)(host);
        else
            logger.warning(QStringLiteral("Panel %1: form %2 is not registered").arg(spec.id, spec.panel_class));
        host->setProperty(PANEL_ID_PROPERTY, spec.id);
        return host;
    }
    const auto it = constructors().constFind(spec.panel_class);
    if (it == constructors().cend()) {
        logger.warning(QStringLiteral("Panel %1: class %2 is not registered").arg(spec.id, spec.panel_class));
        return nullptr;
    }
    // Copies just what the row declares, so a constructor can't come to rely on an undeclared
    // dependency. For Resource Manager, deps holding pdf_manager, paintbrush_controls and parent
    // are cut down to pdf_manager and parent. The test is for the key, so a key present with a
    // null object passes.
    WidgetDeps named;
    for (const QString& need : spec.needs) {
        if (!deps.contains(need)) {
            logger.warning(QStringLiteral("Panel %1 needs %2, which was not given").arg(spec.id, need));
            return nullptr;
        }
        named.insert(need, deps.value(need));
    }
    if (deps.contains(PANEL_PARENT_KEY))
        named.insert(PANEL_PARENT_KEY, deps.value(PANEL_PARENT_KEY));
    QWidget* panel = (*it)(named);
    if (panel)
        panel->setProperty(PANEL_ID_PROPERTY, spec.id);
    return panel;
}

// A missing key yields a null QObject, and qobject_cast turns that, or an object that is not a
// widget, into null.
QWidget* panel_parent(const WidgetDeps& deps) { return qobject_cast<QWidget*>(deps.value(PANEL_PARENT_KEY)); }
