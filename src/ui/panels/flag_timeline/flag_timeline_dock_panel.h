#pragma once

#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_timeline_item.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QDateEdit;
class QDateTimeEdit;
class QListWidget;
class QPushButton;
class QScrollArea;

// The wide scrubber of the editor's dock: the whole range as a track with
// day ticks, the visible window as a thumb to pan, whose edges stretch it.
class TimelinePannerBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr double EDGE_GRAB = 6.0;

    explicit TimelinePannerBar(QWidget* parent = nullptr);

    void bind(FlagTimelineItem* timeline);
    FlagTimelineItem* timeline() const { return m_timeline.data(); }
    void pan_by_widget_dx(double dx);
    // The thumb's true left and right x (it is drawn at least 12 wide).
    std::pair<double, double> thumb_edges() const;
    // How many day ticks a paint draws.
    int tick_count() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF track() const;

    QPointer<FlagTimelineItem> m_timeline;
    QMetaObject::Connection m_pan_link;
    std::optional<double> m_pan_last_x;
    std::optional<double> m_stretch_fixed_x;
};

// The "Flag Timeline" bottom dock panel: while a timeline is open in the
// editor, its scrubber, range, backdrop, flag types and flags with the
// selected flag's date and time; empty and disabled otherwise.
class FlagTimelineDockPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QObject* timeline READ timeline_object)

public:
    // (parent, initial, title) -> the chosen colour, invalid when cancelled.
    using ColorChooser = std::function<QColor(QWidget*, const QColor&, const QString&)>;

    explicit FlagTimelineDockPanel(QWidget* parent = nullptr);

    void bind(FlagTimelineItem* timeline);
    FlagTimelineItem* timeline() const { return m_timeline.data(); }
    FlagItem* current_flag() const;
    // A non-empty colour name becomes the editor's backdrop.
    void set_background(const QString& color);
    void set_color_chooser(ColorChooser chooser) { m_color_chooser = std::move(chooser); }

    TimelinePannerBar* panner() const { return m_panner; }
    QDateEdit* start_edit() const { return m_start; }
    QDateEdit* end_edit() const { return m_end; }
    QPushButton* background_button() const { return m_background; }
    QCheckBox* grid_box() const { return m_grid; }
    QScrollArea* type_strip() const { return m_types; }
    QList<QWidget*> type_buttons() const { return m_type_buttons; }
    QListWidget* flag_list() const { return m_flags; }
    QDateTimeEdit* when_edit() const { return m_when; }

private:
    QObject* timeline_object() const;
    void refresh();
    void write_range();
    void sync_when();
    void follow_canvas_selection();
    void on_range_edited();
    void on_when_edited();
    void on_type_clicked(const QString& type_name);

    QPointer<FlagTimelineItem> m_timeline;
    QList<QPointer<FlagItem>> m_rows;
    QMetaObject::Connection m_flags_link;
    bool m_writing_range = false;
    bool m_writing_grid = false;
    bool m_writing_list = false;
    ColorChooser m_color_chooser;

    TimelinePannerBar* m_panner = nullptr;
    QDateEdit* m_start = nullptr;
    QDateEdit* m_end = nullptr;
    QPushButton* m_background = nullptr;
    QCheckBox* m_grid = nullptr;
    QScrollArea* m_types = nullptr;
    QList<QWidget*> m_type_buttons;
    QListWidget* m_flags = nullptr;
    QDateTimeEdit* m_when = nullptr;
};
