#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class AnimationManager;
class CaseDropBtn;
class DatabaseManager;
class ElidingLabel;
class QAbstractButton;

namespace start_screen {
class CaseBusyGuard;
}

// The top row of the main window: the case button, the open case's project
// path, and the settings and window buttons. Every case choice leaves as one
// project file path through switch_case_requested.
class CaseTitleBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int HEIGHT = 32;
    static constexpr int NOT_FOUND_HOLD_MS = 3500;
    static constexpr int NOT_FOUND_FADE_OUT_MS = 600;
    static constexpr int NOT_FOUND_FADE_IN_MS = 300;

    // `database` null: the context's manager.
    explicit CaseTitleBar(QWidget* main_window, QWidget* parent = nullptr, DatabaseManager* database = nullptr);

    // The case switch could not open `path`.
    void show_not_found(const QString& path);
    // The open case at `path` takes no edits; stays until the next case.
    void show_read_only(const QString& path);
    // The shared case-busy test; while it answers true the case menu offers
    // no case switch.
    void set_busy_check(std::function<bool()> busy);
    // The same through the shared guard (held weakly: a guard that is gone
    // counts as idle).
    void set_busy_guard(start_screen::CaseBusyGuard* guard);
    // Where the notice's fades are registered.
    void set_animations(AnimationManager* animations);

    ElidingLabel* path_label() const { return m_path_label; }
    CaseDropBtn* case_button() const { return m_case_button; }
    QAbstractButton* button(const QString& id) const;

    // Registers the "case_drop_button" factory of the button catalogue.
    static void register_factories();

signals:
    void switch_case_requested(const QString& path);

public slots:
    void on_project_opened(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void toggle_maximize();
    void open_preferences();
    void fade_notice(quint64 generation);

    QPointer<QWidget> m_main_window;
    QPointer<DatabaseManager> m_database;
    QPointer<AnimationManager> m_animations;
    ElidingLabel* m_path_label = nullptr;
    CaseDropBtn* m_case_button = nullptr;
    QHash<QString, QAbstractButton*> m_buttons;
    // Bumped by every notice and every case opened: a notice's timer acts
    // only while it is still the latest thing shown.
    quint64 m_notice_generation = 0;
};
