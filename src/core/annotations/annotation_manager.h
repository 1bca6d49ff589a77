#pragma once

#include "core/engines/annotation_sync/visibility_rules.h"

#include <QObject>
#include <QPointer>

#include <functional>

class CanvasObjectItem;
class MatrixSlideObjects;
class ModeManager;
class ModeStageManager;
class PDFPagesRegistry;
class QGraphicsItem;
class QGraphicsScene;

// The one place that decides whether a canvas item is shown: page filter,
// the page and book switches of the PDF pages registry, a page item's own
// flag, the object's own flag and focus mode (rules in
// engines/annotation_sync). Keeps no state of its own; relays the registry's
// switch changes to page items, re-render requests and the canvas pass.
// GUI thread only; nothing here throws.
class AnnotationManager : public QObject
{
    Q_OBJECT

public:
    using PdfContext = visibility_rules::PdfContext;

    // The shell builds one over its registry; tests build their own.
    explicit AnnotationManager(PDFPagesRegistry* registry, QObject* parent = nullptr);

    // Collaborators set after construction; each falls back to its context
    // slot (or single instance) when not set.
    void set_matrix(MatrixSlideObjects* matrix);
    void set_mode_managers(ModeManager* modes, ModeStageManager* stages);
    // The canvas visibility pass (the canvas view's refresh_page_items).
    void set_visibility_pass(std::function<void()> pass) { m_pass = std::move(pass); }
    // Whether a visible item is settled (not being built, dragged, just made).
    void set_stability_test(std::function<bool(const QGraphicsItem*)> test) { m_stable = std::move(test); }

    PDFPagesRegistry* registry() const;

    void set_page_visibility(const QString& page_id, bool visible, const QString& file_path = {}, int page_number = -1);
    void set_book_visibility(const QString& book_id, bool visible, bool active = true);
    void toggle_pdf_item_annotations(CanvasObjectItem* item, bool visible, bool all_pages = false);
    void update_presence(bool has_annotations) { emit presence_changed(has_annotations); }

    // Whether the item shows; `in_focus` false answers as if no item were in
    // focus mode.
    bool resolve_visibility(const QGraphicsItem* item, int current_page = -1, bool in_focus = true);
    PdfContext get_item_pdf_context(const QGraphicsItem* item);

    void apply_canvas_annotations_visibility(CanvasObjectItem* page_item, bool visible = true);
    void ensure_annotations_visible_for_item(CanvasObjectItem* page_item, bool confirmed = false);
    void cancel_ensure_annotations_visible(CanvasObjectItem* page_item);
    void set_item_visibility(CanvasObjectItem* item, bool visible);

    // Sets Qt visibility with the item's visibility guard raised, so the
    // derived change is not recorded as the user's.
    static void apply_shown(QGraphicsItem* item, bool shown);

    // Focus mode hides every page, picture and page annotation outside the
    // focused item on the canvas only: a picture of the slide (the courtroom
    // frame, the slide's thumbnail) shows them. Shows them in `scene` until
    // the answer is called; none when nothing is in focus.
    std::function<void()> show_what_focus_hides(QGraphicsScene* scene);

signals:
    void visibility_changed(const QString& page_id, bool visible);
    void book_visibility_changed(const QString& book_id, bool visible);
    void presence_changed(bool has_annotations);

private:
    void on_page_switch(const QString& page_id, bool visible);
    void on_book_switch(const QString& book_id, bool visible);
    void run_pass();
    void request_redraw(const QString& page_id, const QString& book_id);
    MatrixSlideObjects* matrix() const;
    bool own_visible(const QGraphicsItem* item) const;

    QPointer<PDFPagesRegistry> m_registry;
    QPointer<MatrixSlideObjects> m_matrix;
    QPointer<ModeManager> m_modes;
    QPointer<ModeStageManager> m_stages;
    std::function<void()> m_pass;
    std::function<bool(const QGraphicsItem*)> m_stable;
};
