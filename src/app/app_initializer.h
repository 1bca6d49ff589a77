#pragma once

#include <QPointer>

struct WindowParts;

// Hands what the window has built so far to the panels and services that
// still read it from the context: its services record, and the few parts it
// holds elsewhere (the frame, the undo history, the progress bus, the
// canvas, the designation service, the filmstrips). The window calls it after
// each step that builds one; nothing else fills the context.
void publish_services(const WindowParts& parts);

// Every signal connection that needs managers of two or more subsystems is
// made here, once, after the main window has built and published them. The
// steps run in a fixed order; each returns quietly when a collaborator it
// needs is missing, so a feature that is not built is simply absent.
class AppInitializer
{
public:
    explicit AppInitializer(WindowParts* parts);
    void run();

private:
    void wire_cache_lifecycle();
    void wire_feedback_case_switch();
    void wire_batch_rename();
    void wire_presentation_signals();
    void wire_preload();
    void wire_slide_link_navigator();
    void wire_canvas_signals();
    void wire_selection_observers();
    void wire_designations();
    void bootstrap_initial_slide();
    void wire_canvas_tabs();
    void wire_canvas_compare();
    void wire_transcript_link_refresh();
    void wire_video_overlays();
    void wire_transcript_pick();
    void wire_transcript_singletons();
    void wire_mcp_server();
    void wire_ocr();
    void wire_flag_timeline_dock();
    void wire_printing();
    void wire_snapshot();
    void wire_case_export();
    void wire_usage_analytics();

    WindowParts* app = nullptr;
};
