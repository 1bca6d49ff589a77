#pragma once

#include "core/snackbar_events/snackbar_event_type.h"

#include <QPointer>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;
class TaskRegistry;

// The main window's status bar and the one channel for transient notices:
// a message built from the event type's template, a small bar for work in
// progress, a fade back to "Ready" three seconds after a finished notice
// (an error stays until the next one), and an expandable history of every
// notice, newest first. It also follows the task registry's progress.
class StatusSnackbar : public QStatusBar
{
    Q_OBJECT
public:
    static constexpr int COLLAPSED_HEIGHT = 30;
    static constexpr int EXPANDED_HEIGHT = 180;
    static constexpr int FADE_DELAY_MS = 3000;
    static constexpr int FADE_OUT_MS = 400;
    static constexpr int FADE_IN_MS = 300;

    // Follows tasks' task_progress_updated when given.
    explicit StatusSnackbar(QWidget* parent = nullptr, TaskRegistry* tasks = nullptr);

    void log_event(const QString& name, SnackbarEventType event_type = SnackbarEventType::INFORMATION, int progress = 0,
                   int index = -1);
    // A task's progress: the bar, and `name` with the per cent on the line.
    // An error on the line stays until the next notice: progress ticks move
    // only the bar then and never fade it out.
    void set_progress(double progress, const QString& name = {});

    // What the bar shows, for the window and its tests.
    QString current_text() const;
    bool current_text_is_rich() const;
    bool progress_visible() const;
    int progress_value() const;
    bool is_fade_scheduled() const { return m_fade_timer.isActive(); }
    int fade_generation() const { return m_fade_generation; }
    bool is_expanded() const { return m_expanded; }
    QStringList history() const; // newest first

    // The bar's row drawn dark (the default) or light; the history below it
    // is light in both.
    void set_light_face(bool light);
    bool light_face() const { return m_light_face; }

public slots:
    void on_task_progress_updated(const QString& task_id, double value, const QString& name);
    void toggle_expand();
    void start_fade_out();

private:
    void on_fade_out_done(int generation);
    void fade_bar_row(double from, double to, int duration_ms, std::function<void()> done);
    void show_plain(const QString& text);

    QWidget* m_bar_row = nullptr;
    QLabel* m_current_event_label = nullptr;
    QProgressBar* m_progress_bar = nullptr;
    QPushButton* m_expand_button = nullptr;
    QScrollArea* m_history = nullptr;
    QWidget* m_scroll_content = nullptr;
    QVBoxLayout* m_history_layout = nullptr;
    bool m_expanded = false;
    bool m_light_face = false;
    bool m_showing_error = false; // the line holds a FAILURE notice
    QTimer m_fade_timer;
    int m_fade_generation = 0;
};
