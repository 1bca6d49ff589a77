#pragma once

#include "core/modes/mode_manager.h"
#include "core/selection/selection_manager.h"
#include "core/stage/canvas_event_router.h"

#include "core/canvas/viewport/live_view.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class CanvasEventRouter;
class DensityGrid;
class DefaultBtnDropdown;
class ModeManager;
class QGraphicsScene;
class SelectionManager;
class UiRegistry;

// The labelled tool groups with which the user arms a drawing tool or runs
// a one-off canvas action. It shows nothing itself: it builds the
// annotation strip and the canvas-ops strip and hands them out. Every pick
// leaves as one tool_selected(tool, subtype).
class CanvasToolMenu : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char* TEXT_BADGE_SVG = "svg_icon_T-Text";

    // When the tool groups are made: at once, or when either strip is first
    // shown (or ensure_built asks), so a start that shows no canvas builds
    // and styles none of the buttons.
    enum class Build { Now, WhenShown };

    // The canvas operations strip and the annotation grid are built under
    // `ops_host` and `grid_host` when given (the palettes that show them),
    // else under the menu.
    explicit CanvasToolMenu(QWidget* parent = nullptr, QWidget* ops_host = nullptr, QWidget* grid_host = nullptr,
                            Build when = Build::Now);

    // Makes the tool groups if they wait for a first show; `buttons` and the
    // group lists stay empty until then.
    void ensure_built();
    bool is_built() const { return m_built; }
    // One step of ensure_built's work, for a caller that makes the menu
    // ahead while nothing waits (the buttons, their glyphs, then the rest);
    // true while steps remain.
    bool build_ahead_step();

    QWidget* canvas_ops_widget() const { return m_canvas_ops; }
    // Equalises the annotation group widths first (a grid of identical tiles).
    QWidget* annotations_widget();
    DensityGrid* density_grid() const { return m_annotations; }

    // Button key ("Select", "Highlight", ...) to its control: a DefaultButton
    // or a DefaultBtnDropdown.
    QHash<QString, QWidget*> buttons;
    QList<QWidget*> canvas_ops_groups;
    QList<QWidget*> annotation_groups;

    void set_mode_manager(ModeManager* manager);
    void set_selection_manager(SelectionManager* manager);
    // The current and tool colours its swatches show; redrawn as they change.
    void set_ui_registry(UiRegistry* registry);
    void set_mouse_router(CanvasEventRouter* router) { m_mouse_router = router; }
    // The tools the window can run. A button none of whose picks names one of
    // them (or that has no pick at all) is disabled and says it is not
    // available yet.
    void set_available_tools(const QStringList& tools);
    // The text-object editors that act on a live range or on whole objects;
    // each answers whether it changed something. Set by whoever owns the
    // text objects; without them the Highlight press arms the box tool.
    using RangeHighlighter = std::function<bool(const live_view_rules::LiveTextRange& range)>;
    using ObjectHighlighter = std::function<bool(const QList<QObject*>& targets)>;
    void set_range_highlighter(RangeHighlighter highlighter) { m_range_highlighter = std::move(highlighter); }

    // Tab reaches the tool buttons (the canvas operations, then the
    // annotation tools, in the column's order) right after the last Tab
    // stop of `bar`: the window's bar above the canvas comes first.
    void follow_in_tab_order(QWidget* bar);

    void update_all_icons();
    // The Highlight button's swatch alone (the only glyph drawn in a tool
    // colour); redrawn only when its colour or text badge differs from what
    // it shows. True when it was redrawn.
    bool update_highlight_icon();
    void on_mode_changed(ApplicationMode mode);
    void on_highlight_clicked();
    void on_highlight_color_picked(const QColor& color);
    // The scene being typed in: the first view above the focus widget.
    static QGraphicsScene* typing_scene();

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void tool_selected(const QString& tool, const QString& subtype);
    // The groups now exist: the strips' hosts measure them again.
    void tools_built();

private:
    struct Entry
    {
        QString text;
        QString tool;
        QString subtype;
        bool separator = false;
    };
    struct ButtonSpec
    {
        QString key;
        QString text;
        QString tooltip;
        bool split = false;
        bool checkable = false;
        QString tool; // the main click; empty: nothing
        QString subtype;
        QList<Entry> entries;
        bool translate_entries = true;
    };
    void build_tools();
    void mark_unavailable(const QStringList& tools);
    QWidget* build_group(QWidget* parent, const QString& label, const QList<ButtonSpec>& specs);
    void add_group(bool canvas_ops, const QString& label, const QList<ButtonSpec>& specs);
    void set_pressed(const QString& key, bool pressed);
    QList<QObject*> highlight_targets() const;
    void make_focus_neutral();
    void pick(const QString& tool, const QString& subtype);

    QWidget* m_canvas_ops = nullptr;
    DensityGrid* m_annotations = nullptr;
    QPointer<ModeManager> m_mode_manager;
    QPointer<SelectionManager> m_selection_manager;
    QPointer<UiRegistry> m_ui;
    QPointer<CanvasEventRouter> m_mouse_router;
    RangeHighlighter m_range_highlighter;
    ObjectHighlighter m_object_highlighter;
    bool m_swallow_release = false;
    bool m_built = false;
    bool m_buttons_made = false;
    bool m_icons_drawn = false;
    std::optional<QStringList> m_available_tools;
    // Button key to the tools its picks arm, and to the name its tooltip uses.
    QHash<QString, QStringList> m_button_tools;
    QHash<QString, QString> m_button_names;
    // What the Highlight swatch shows now ("#rrggbb" and the text badge).
    QString m_drawn_highlight;
    bool m_drawn_text_badge = false;
};
