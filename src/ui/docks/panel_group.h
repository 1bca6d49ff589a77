#pragma once

#include <QDockWidget>
#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>

#include <optional>

class PanelTabBar;

// A page stack whose size hints follow only the page on show, so a group
// hugs the panel in front.
class CurrentPageStack : public QStackedWidget
{
    Q_OBJECT
public:
    explicit CurrentPageStack(QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
};

// A panel's page in a group: the panel fills it while there is room and
// scrolls once the group is smaller than the panel's minimum, so no panel
// ever makes the window wider or taller than its screen.
class PanelPage : public QScrollArea
{
    Q_OBJECT
public:
    explicit PanelPage(QWidget* parent = nullptr);
    // The panel fills the page from now on; one already under the page's
    // viewport stays where it is, so it is not restyled.
    void hold(QWidget* panel);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

// The group's body: the tab strip over the page stack, outlined while active.
class GroupContent : public QWidget
{
    Q_OBJECT
public:
    GroupContent(PanelTabBar* strip, QWidget* parent = nullptr);
    void set_active(bool active);
    bool is_active() const { return m_active; }
    static QColor outline() { return {0, 120, 255, 150}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<PanelTabBar> m_strip;
    bool m_active = false;
};

// One dock of the main window holding several panels as pages behind a
// painted tab strip. It relays the strip's gestures for the drag controller;
// it never moves itself.
class PanelGroup : public QDockWidget
{
    Q_OBJECT
public:
    explicit PanelGroup(const QString& name, QWidget* parent = nullptr);

    void add_panel(const QString& key, const QString& title, QWidget* widget);
    // The widget leaves the stack without being destroyed; null when absent.
    QWidget* remove_panel(const QString& key);
    QStringList panel_keys() const;
    std::optional<QString> title_for(const QString& key) const;
    int count() const;
    // The widget to build the panel `key` under: the viewport of the page
    // that will show it, made now and kept out of the stack until the panel
    // is added. Under the application's style sheet a panel moved into its
    // page after it is built is restyled with everything inside it.
    QWidget* page_host(const QString& key);
    std::optional<QString> current_panel_key() const;
    void set_current(const QString& key);
    QWidget* panel(const QString& key) const { return m_panels.value(key); }
    void set_active(bool active);
    bool is_active() const;

    PanelTabBar* tab_bar() const { return m_tab_bar; }
    CurrentPageStack* stack() const { return m_stack; }

signals:
    void panel_torn_off(const QString& key, const QPoint& global);
    void panel_drag_moved(const QString& key, const QPoint& global);
    void panel_drag_released(const QString& key, const QPoint& global);
    void group_move_started(const QPoint& global);
    void group_move_moved(const QPoint& global);
    void group_move_released(const QPoint& global);
    void activated();

private:
    void show_page(const QString& key);
    void resize_from_seam(int dy);
    // The group's height while docked above or below the canvas.
    std::optional<int> docked_height() const;
    int m_seam_start_height = 0;
    // The height the group had when each page last left the front.
    QHash<QString, int> m_left_at;

    PanelTabBar* m_tab_bar;
    CurrentPageStack* m_stack;
    GroupContent* m_content;
    QHash<QString, QPointer<QWidget>> m_panels;
    QHash<QString, QPointer<PanelPage>> m_pages;
    // Pages made for panels that are built but not added yet.
    QHash<QString, QPointer<PanelPage>> m_waiting;
};
