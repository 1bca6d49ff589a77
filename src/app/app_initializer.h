#pragma once

#include <QPointer>

class AppMainWindow;

// Every signal connection that needs managers of two or more subsystems is
// made here, once, after the main window has built and published them. The
// steps run in a fixed order; each returns quietly when a collaborator it
// needs is missing, so a feature that is not built is simply absent.
class AppInitializer
{
public:
    explicit AppInitializer(AppMainWindow* window);
    void run();

private:
    void _wire_cache_lifecycle();
    void _wire_feedback_case_switch();
    void _wire_batch_rename();
    void _wire_presentation_signals();
    void _wire_preload();
    void _wire_slide_link_navigator();
    void _wire_canvas_signals();
    void _wire_selection_observers();
    void _wire_designations();
    void _bootstrap_initial_slide();
    void _wire_canvas_tabs();
    void _wire_canvas_compare();
    void _wire_transcript_link_refresh();
    void _wire_video_overlays();
    void _wire_transcript_pick();
    void _wire_transcript_singletons();
    void _wire_mcp_server();
    void _wire_ocr();
    void _wire_flag_timeline_dock();
    void _wire_printing();
    void _wire_snapshot();
    void _wire_case_export();
    void _wire_usage_analytics();

    QPointer<AppMainWindow> app;
};
