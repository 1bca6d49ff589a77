#pragma once

#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_legend_item.h"
#include "core/flag_timeline/flag_timeline_item.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class FocusModeColorPick;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

// A wrapping row of colour chips: its label, the six presets and "…".
class FlagSwatchRow;

// The inspector's rows for the flag timeline family: a flag's date, pole,
// colours, group, body rows and the format of its selected part; a flag's
// reference copy as a note; a timeline's date range; a legend's title,
// background and swatch shape. Every edit goes through the object, which
// stores it at once; nothing here is put on the undo stack.
class InspectorFlagSection : public QObject
{
    Q_OBJECT

public:
    // (parent, initial, title) -> the chosen colour, invalid when cancelled.
    using ColorChooser = std::function<QColor(QWidget*, const QColor&, const QString&)>;
    // (parent, title, label) -> the typed text, none when cancelled.
    using TextChooser = std::function<std::optional<QString>(QWidget*, const QString&, const QString&)>;
    // What the panel shows in its Name box: text, and whether it edits.
    using NameShower = std::function<void(const QString& text, bool editable)>;
    using ColorsShower = std::function<void(const std::optional<QColor>& line, const std::optional<QColor>& fill,
                                            bool supports_fill, bool supports_line)>;

    // The three row groups are children of `host`, placed by the panel.
    InspectorFlagSection(QWidget* host, NameShower show_name, ColorsShower show_colors);

    // Hides the rows and forgets the held objects.
    void clear();
    void show_flag(FlagItem* flag);
    void show_timeline(FlagTimelineItem* timeline);
    void show_legend(FlagLegendItem* legend);

    FlagItem* flag() const { return m_flag.data(); }
    FlagTimelineItem* timeline() const { return m_timeline.data(); }
    FlagLegendItem* legend() const { return m_legend.data(); }
    // A reference flag, a timeline or a legend is shown: no colour row.
    bool hides_colour_row() const;

    void set_color_chooser(ColorChooser chooser) { m_color_chooser = std::move(chooser); }
    void set_text_chooser(TextChooser chooser) { m_text_chooser = std::move(chooser); }

    QWidget* flag_rows() const { return m_flag_rows; }
    QWidget* timeline_rows() const { return m_timeline_rows; }
    QWidget* legend_rows() const { return m_legend_rows; }
    QLabel* reference_note() const { return m_note; }
    QWidget* when_row() const { return m_when_row; }
    QDateTimeEdit* when_edit() const { return m_when; }
    QSpinBox* pole_box() const { return m_pole; }
    QWidget* end_row() const { return m_end_row; }
    QDateTimeEdit* end_edit() const { return m_end; }
    QWidget* palette_row() const { return m_palette_row; }
    FocusModeColorPick* palette_pair() const { return m_pair; }
    FlagSwatchRow* header_row() const { return m_header_colors; }
    FlagSwatchRow* background_row() const { return m_body_colors; }
    QWidget* group_row() const { return m_group_row; }
    QComboBox* group_combo() const { return m_group; }
    QToolButton* new_group_button() const { return m_new_group; }
    QToolButton* add_body_button() const { return m_add_body; }
    QWidget* part_editor() const { return m_part_editor; }
    QLabel* part_label() const { return m_part_label; }
    FlagSwatchRow* part_colors() const { return m_part_colors; }
    QToolButton* bold_button() const { return m_bold; }
    QToolButton* italic_button() const { return m_italic; }
    QSpinBox* size_box() const { return m_size; }
    QToolButton* align_button(FlagTextAlign align) const;
    QToolButton* remove_body_button() const { return m_remove_body; }
    QDateEdit* range_start() const { return m_range_start; }
    QDateEdit* range_end() const { return m_range_end; }
    QLineEdit* legend_title() const { return m_title; }
    FlagSwatchRow* legend_background() const { return m_legend_colors; }
    QComboBox* legend_shape() const { return m_shape; }

private:
    void show_moment(const FlagItem& flag);
    void build_flag_rows(QWidget* host);
    void build_timeline_rows(QWidget* host);
    void build_legend_rows(QWidget* host);
    void show_reference(FlagItem* flag);
    FlagTimelineItem* flag_timeline() const;
    void fill_groups();
    void on_group_chosen(int index);
    void on_new_group();
    void on_when_changed();
    void on_end_changed();
    void on_pole_changed(int slot);
    void apply_header(const std::optional<QString>& color);
    void apply_body(const std::optional<QString>& color);
    void pick_flag_colour(bool header);
    void refresh_part_editor();
    void refresh_flag_colors();
    void apply_part_format(const FlagFormatOverrides& change);
    void apply_part_color(const std::optional<QString>& color);
    void pick_part_colour();
    void on_add_body();
    void on_remove_body();
    void on_part_selected(FlagItem* flag);
    void fill_range();
    void on_range_changed();
    void on_legend_title();
    void apply_legend_bg(const std::optional<QString>& color);
    void pick_legend_colour();
    // A valid choice as its #rrggbb name; none when cancelled.
    std::optional<QString> choose_colour(const std::optional<QString>& current, const QString& title);

    NameShower m_show_name;
    ColorsShower m_show_colors;
    ColorChooser m_color_chooser;
    TextChooser m_text_chooser;

    QPointer<FlagItem> m_flag;
    QPointer<FlagTimelineItem> m_timeline;
    QPointer<FlagLegendItem> m_legend;
    QPointer<FlagItem> m_part_signal_flag;
    QMetaObject::Connection m_part_connection;
    QMetaObject::Connection m_moved_connection;
    bool m_reference = false;
    bool m_suppress_date_signal = false;
    bool m_suppress_range = false;
    bool m_refreshing_part_editor = false;

    QWidget* m_flag_rows = nullptr;
    QLabel* m_note = nullptr;
    QWidget* m_when_row = nullptr;
    QDateTimeEdit* m_when = nullptr;
    QSpinBox* m_pole = nullptr;
    QWidget* m_end_row = nullptr;
    QDateTimeEdit* m_end = nullptr;
    QWidget* m_palette_row = nullptr;
    FocusModeColorPick* m_pair = nullptr;
    FlagSwatchRow* m_header_colors = nullptr;
    FlagSwatchRow* m_body_colors = nullptr;
    QWidget* m_group_row = nullptr;
    QComboBox* m_group = nullptr;
    QToolButton* m_new_group = nullptr;
    QToolButton* m_add_body = nullptr;
    QWidget* m_part_editor = nullptr;
    QLabel* m_part_label = nullptr;
    FlagSwatchRow* m_part_colors = nullptr;
    QToolButton* m_bold = nullptr;
    QToolButton* m_italic = nullptr;
    QSpinBox* m_size = nullptr;
    QToolButton* m_align_left = nullptr;
    QToolButton* m_align_center = nullptr;
    QToolButton* m_align_right = nullptr;
    QToolButton* m_remove_body = nullptr;

    QWidget* m_timeline_rows = nullptr;
    QDateEdit* m_range_start = nullptr;
    QDateEdit* m_range_end = nullptr;

    QWidget* m_legend_rows = nullptr;
    QLineEdit* m_title = nullptr;
    FlagSwatchRow* m_legend_colors = nullptr;
    QComboBox* m_shape = nullptr;
};

class FlagSwatchRow : public QWidget
{
    Q_OBJECT

public:
    FlagSwatchRow(const QString& label, QWidget* parent);

    // The chip of a preset by its English name; null when unknown.
    QToolButton* chip(const QString& name) const;
    QToolButton* custom_button() const { return m_custom; }

signals:
    // None for the "None" chip.
    void preset_chosen(const std::optional<QString>& color);
    void custom_requested();

private:
    QList<QToolButton*> m_chips;
    QToolButton* m_custom = nullptr;
};
