#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

// The painted tab strip of a panel group: its switcher and its handle. A
// press on a tab selects it; dragging a tab DRAG_THRESHOLD pixels (Manhattan)
// tears it off, dragging the empty strip moves the group. The strip only
// reports the gestures; the drag controller acts on them.
class PanelTabBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int HEIGHT = 28;
    static constexpr int TAB_HEIGHT = 22;
    static constexpr int TAB_MIN_WIDTH = 84;
    static constexpr int TAB_PADDING = 14;
    static constexpr int TIGHT_PADDING = 6;
    static constexpr int CORNER_RADIUS = 6;
    static constexpr int DRAG_THRESHOLD = 8;
    static constexpr int GLOW_WIDTH = 1;
    static QColor glow() { return {0, 120, 255, 150}; }
    // The strip's colours under the dark and the light theme.
    struct Face
    {
        QColor bg;
        QColor tab_bg;
        QColor tab_bg_selected;
        QColor text;
        QColor text_selected;
        QColor divider;
    };
    static Face face(bool light);

    explicit PanelTabBar(QWidget* parent = nullptr);

    void set_active(bool active);
    bool is_active() const { return m_active; }
    void add_tab(const QString& key, const QString& title);
    void remove_tab(const QString& key);
    QStringList keys() const;
    std::optional<QString> title_for(const QString& key) const;
    int count() const { return int(m_tabs.size()); }
    std::optional<QString> current_key() const { return m_current; }
    void set_current(const QString& key);
    // The tab's rectangle in strip coordinates; empty for an absent key.
    QRect tab_rect(const QString& key) const;
    std::optional<QString> tab_at(const QPoint& point) const;
    bool is_dragging() const { return m_dragging; }
    // Takes over a tab drag another strip started (a tab torn into this
    // strip's new group): the moves and the release come here now.
    void adopt_drag(const QString& key, const QPoint& global);

    QSize sizeHint() const override;
    // Wide enough for the widest title in bold, the way the tab in front draws it.
    QSize minimumSizeHint() const override;

signals:
    void pressed();
    void tab_selected(const QString& key);
    void tab_drag_started(const QString& key, const QPoint& global);
    void tab_drag_moved(const QString& key, const QPoint& global);
    void tab_drag_released(const QString& key, const QPoint& global);
    void group_drag_started(const QPoint& global);
    void group_drag_moved(const QPoint& global);
    void group_drag_released(const QPoint& global);
    // The band above the tabs continues the seam over the group: dragging
    // it by `dy` pixels (down positive) since the press resizes the group.
    void seam_pressed();
    void seam_dragged(int dy);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Mode { None, Tab, Group, Seam };
    // Ends the gesture as its release at `global`.
    void finish(const QPoint& global);
    struct Tab
    {
        QString key;
        QString title;
    };
    int tab_width(const QString& title) const;
    QFont title_font(bool in_front) const;
    // Each tab at its width; on a strip too narrow for them all, the tab in
    // front keeps its width and the others share what is left.
    QList<QRect> tab_rects() const;
    QList<QRect> natural_rects() const;

    QList<Tab> m_tabs;
    std::optional<QString> m_current;
    bool m_light = false;
    bool m_active = false;
    Mode m_mode = Mode::None;
    QString m_pressed_key;
    QPoint m_press_global;
    QPoint m_last_global;
    bool m_dragging = false;
};
