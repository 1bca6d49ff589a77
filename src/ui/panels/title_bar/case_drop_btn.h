#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QToolButton>

#include <functional>
#include <optional>

class DatabaseManager;
class ProjectManager;
class QMenu;

// The title bar's case button: a left click opens the case menu (save, new,
// open, recent cases); a left press dragged more than 6 px moves the window.
// Every choice leaves as one project file path through case_selected.
class CaseDropBtn : public QToolButton
{
    Q_OBJECT
public:
    static constexpr int DRAG_THRESHOLD = 6;

    struct NewCaseAnswer
    {
        QString name;
        QString base_dir;
    };
    // Asks for a new case (the real one runs NewCaseDialog modally).
    using NewCasePrompt = std::function<std::optional<NewCaseAnswer>(const QString& base_dir)>;
    // Asks for a project file to open; empty for none.
    using OpenFilePrompt = std::function<QString()>;

    explicit CaseDropBtn(QWidget* parent = nullptr);

    void set_case_name(const QString& name);
    // Null: the context's database manager.
    void set_database(DatabaseManager* database);
    // Makes new cases; without one "New Case" does nothing.
    void set_project_manager(ProjectManager* projects);
    // While it answers true no menu entry may switch cases (a copy into the
    // open case is running); saving stays possible.
    void set_busy_check(std::function<bool()> busy);
    bool is_busy() const;
    void set_new_case_prompt(NewCasePrompt prompt) { m_new_case_prompt = std::move(prompt); }
    void set_open_file_prompt(OpenFilePrompt prompt) { m_open_file_prompt = std::move(prompt); }

    // Rebuilds the case menu as it is about to show.
    void rebuild_menu();
    QMenu* case_menu() const { return m_menu; }

    // The menu's actions, callable without the menu.
    void new_case();
    void open_case();

    // How many presses turned into a window move.
    int system_moves_requested() const { return m_system_moves; }

signals:
    void case_selected(const QString& path);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    DatabaseManager* db() const;
    void choose(const QString& path);
    void show_menu();

    QMenu* m_menu = nullptr;
    QPointer<DatabaseManager> m_database;
    QPointer<ProjectManager> m_projects;
    std::function<bool()> m_busy;
    NewCasePrompt m_new_case_prompt;
    OpenFilePrompt m_open_file_prompt;
    std::optional<QPoint> m_press_pos;
    bool m_drag_started = false;
    int m_system_moves = 0;
};
