#include "app/app_main_window.h"

#include "core/runtime/app_context.h"
#include "core/runtime/app_paths.h"
#include "core/runtime/startup_reporter.h"
#include "core/runtime/translation.h"
#include "core/settings/app_settings.h"
#include "core/settings/theme_manager.h"

#include "ui_main_window.h"

AppMainWindow::AppMainWindow(QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::MainWindow>()), _tool_palette_settings(app_settings())
{
    _build_before_milestones();
    report_startup(5, qh::tr("Starting QuillHarbor…"));
    _build_databases();
    report_startup(15, qh::tr("Opening database…"));
    _build_registries();
    report_startup(32, qh::tr("Applying theme…"));
    _build_core_models();
    report_startup(40, qh::tr("Initializing managers…"));
    _build_managers();
    report_startup(52, qh::tr("Building panels…"));
    _build_panels();
    report_startup(62, qh::tr("Preparing canvas…"));
    _build_canvas();
    report_startup(72, qh::tr("Setting up presentation…"));
    _build_presentation();
    report_startup(82, qh::tr("Loading video engine…"));
    _build_video_engine();
    report_startup(90, qh::tr("Arranging workspace…"));
    _arrange_workspace();
    report_startup(96, qh::tr("Finalizing…"));
    _finalize();
}

AppMainWindow::~AppMainWindow() = default;

void AppMainWindow::_build_before_milestones()
{
    ui->setupUi(this);
    ui->retranslateUi(this);
    setWindowTitle(qh::tr("MainWindow"));
#ifdef Q_OS_WIN
    setWindowFlag(Qt::FramelessWindowHint, true);
#endif
    _current_fill_color = Qt::white;
    _current_line_color = Qt::black;
    context().main_window = this;
}

void AppMainWindow::_build_databases()
{
}

void AppMainWindow::_build_registries()
{
    theme_manager = new ThemeManager(app_paths::app_root(), this);
    context().theme_manager = theme_manager;
    theme_manager->load_saved_theme();
}

void AppMainWindow::_build_core_models()
{
}

void AppMainWindow::_build_managers()
{
}

void AppMainWindow::_build_panels()
{
}

void AppMainWindow::_build_canvas()
{
}

void AppMainWindow::_build_presentation()
{
}

void AppMainWindow::_build_video_engine()
{
}

void AppMainWindow::_arrange_workspace()
{
}

void AppMainWindow::_finalize()
{
}
