#pragma once

#include <QColor>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class QSettings;
class ThemeManager;
namespace Ui { class MainWindow; }

// The one main window. Its constructor builds every process-wide manager and
// service in a fixed order, publishing each in its context slot as soon as it
// exists; later steps read earlier slots, and the order of connections to one
// signal is the order in which its receivers run.
class AppMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit AppMainWindow(QWidget* parent = nullptr);
    ~AppMainWindow() override;

    QColor _current_fill_color{Qt::white};
    QColor _current_line_color{Qt::black};

    std::unique_ptr<Ui::MainWindow> ui;
    QPointer<ThemeManager> theme_manager;

private:
    void _build_before_milestones();
    void _build_databases();      // milestone 5
    void _build_registries();     // milestone 15
    void _build_core_models();    // milestone 32
    void _build_managers();       // milestone 40
    void _build_panels();         // milestone 52
    void _build_canvas();         // milestone 62
    void _build_presentation();   // milestone 72
    void _build_video_engine();   // milestone 82
    void _arrange_workspace();    // milestone 90
    void _finalize();             // milestone 96

    std::unique_ptr<QSettings> _tool_palette_settings;
};
