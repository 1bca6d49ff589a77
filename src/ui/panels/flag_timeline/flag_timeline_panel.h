#pragma once

#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "ui/palettes/tool_palette_dock.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class FlagLegendItem;
class ModeManager;
class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QMainWindow;
class QPushButton;
class SelectionManager;

// The "Flag Timeline" tool palette's content while a timeline is open in its
// editor: the flag types to place, the timeline's flags, the case's groups
// with what the timeline shows of them, swimlanes and a legend. It keeps no
// state beyond the bound timeline; every change goes through the timeline.
class FlagTimelinePanel : public QWidget
{
    Q_OBJECT

public:
    // (parent, title, label, prefill) -> the typed text, none when cancelled.
    using TextChooser = std::function<std::optional<QString>(QWidget*, const QString&, const QString&, const QString&)>;
    // (parent, initial, title) -> the chosen colour, invalid when cancelled.
    using ColorChooser = std::function<QColor(QWidget*, const QColor&, const QString&)>;

    explicit FlagTimelinePanel(QWidget* parent = nullptr);

    void bind(FlagTimelineItem* timeline);
    void unbind();
    FlagTimelineItem* timeline() const { return m_timeline.data(); }
    // The flag list again from the timeline.
    void refresh();
    void on_focus_changed(QObject* item);
    // A flag of the type at the content x, else at the timeline's suggestion;
    // recorded, listed and selected. Null without a timeline.
    FlagItem* place_type(const QString& type_name, std::optional<double> content_x = std::nullopt);
    FlagItem* current_flag() const;
    FlagLegendItem* insert_legend();

    void set_text_chooser(TextChooser chooser) { m_text_chooser = std::move(chooser); }
    void set_color_chooser(ColorChooser chooser) { m_color_chooser = std::move(chooser); }

    QPushButton* exit_button() const { return m_exit; }
    QList<QWidget*> type_buttons() const { return m_type_buttons; }
    QWidget* type_button(const QString& type_name) const;
    QListWidget* flag_list() const { return m_flags; }
    QPushButton* remove_flag_button() const { return m_remove_flag; }
    QListWidget* group_list() const { return m_groups; }
    QPushButton* add_group_button() const { return m_add_group; }
    QPushButton* rename_group_button() const { return m_rename_group; }
    QPushButton* colour_group_button() const { return m_colour_group; }
    QPushButton* remove_group_button() const { return m_remove_group; }
    QCheckBox* swimlane_box() const { return m_swimlanes; }
    QPushButton* legend_button() const { return m_legend; }

signals:
    void show_requested(bool show);
    void place_requested(const QString& type_name);
    void flag_selected(FlagItem* flag);
    void exit_requested();

private:
    void refresh_groups();
    void update_remove_flag();
    std::optional<QString> current_group() const;
    void on_row_changed(int row);
    void on_remove_flag();
    void on_add_group();
    void on_rename_group();
    void on_colour_group();
    void on_remove_group();
    void on_group_item_changed(QListWidgetItem* item);

    QPointer<FlagTimelineItem> m_timeline;
    QList<QPointer<FlagItem>> m_rows;
    QList<QMetaObject::Connection> m_links;
    bool m_rebuilding_flags = false;
    bool m_rebuilding_groups = false;
    TextChooser m_text_chooser;
    ColorChooser m_color_chooser;

    QPushButton* m_exit = nullptr;
    QList<QWidget*> m_type_buttons;
    QListWidget* m_flags = nullptr;
    QPushButton* m_remove_flag = nullptr;
    QListWidget* m_groups = nullptr;
    QPushButton* m_add_group = nullptr;
    QPushButton* m_rename_group = nullptr;
    QPushButton* m_colour_group = nullptr;
    QPushButton* m_remove_group = nullptr;
    QCheckBox* m_swimlanes = nullptr;
    QPushButton* m_legend = nullptr;
};

// Ties the palette to the editor: shown and bound while a timeline is the
// focus item, a listed flag selected on the canvas, the exit button leaving
// the editor.
class FlagTimelinePanelController : public QObject
{
    Q_OBJECT

public:
    FlagTimelinePanelController(FlagTimelinePanel* panel, ToolPaletteDock* dock, ModeManager* modes,
                                SelectionManager* selection, QObject* parent = nullptr);

    QPointer<FlagTimelinePanel> panel_widget;
    QPointer<ToolPaletteDock> dock_widget;

private:
    QPointer<ModeManager> m_modes;
    QPointer<SelectionManager> m_selection;
};

// Builds the palette dock into the window (left area unless told), hidden.
FlagTimelinePanelController* mount_flag_timeline_panel(QMainWindow* window, ModeManager* modes,
                                                       SelectionManager* selection = nullptr,
                                                       std::optional<Qt::DockWidgetArea> area = std::nullopt);
// The palette dock under the window, hidden and not docked yet: the caller
// places it (a saved layout may hold its place).
FlagTimelinePanelController* build_flag_timeline_palette(QMainWindow* window, ModeManager* modes,
                                                         SelectionManager* selection = nullptr);

// "2020-03-01 14:30  Name", the name else "Anchor" else the given fallback.
QString flag_row_text(const QDateTime& moment, const QString& name, bool is_anchor, const QString& unnamed);
