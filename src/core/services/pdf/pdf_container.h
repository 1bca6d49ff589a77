#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class AnnotationManager;
class CanvasObjectItem;
class ModeManager;
class PDFManager;
class PDFPagesRegistry;
class QGraphicsItem;
class QGraphicsScene;
class QGraphicsView;

// The relay between the PDF manager and the canvas: follows the manager's
// page, document, annotation and resolution changes, knows the active page
// item (the focused page in focus mode), re-renders it when the resolution
// changes, runs the canvas's annotation visibility pass and drives the one
// attached canvas view. GUI thread only; nothing here throws.
class PDFContainer : public QObject
{
    Q_OBJECT

public:
    // What the container asks of the attached view. A missing function is
    // an offer the view does not make; the call is then skipped.
    struct ViewHooks
    {
        std::function<void(int page, int count)> update_page_navigator;
        std::function<void()> refresh_page_items;
        std::function<void()> refit_focused_item;
        // While the view enters focus mode it places the item itself: no refit.
        std::function<bool()> focus_entry_in_progress;
    };
    // Whether a visible item is settled (the scene sync service's test).
    using StabilityTest = std::function<bool(const QGraphicsItem*)>;

    // A missing collaborator is a feature the container goes without: no
    // focus mode, no annotation switches, no page identities.
    explicit PDFContainer(PDFManager* manager, ModeManager* modes = nullptr, AnnotationManager* annotations = nullptr,
                          PDFPagesRegistry* pages = nullptr, QObject* parent = nullptr);

    PDFManager* pdf_manager() const;
    void set_mode_manager(ModeManager* modes);
    void set_annotation_manager(AnnotationManager* annotations);
    void set_stability_test(StabilityTest test) { m_stable = std::move(test); }

    // The focused page item in focus mode, else the explicitly set item.
    CanvasObjectItem* active_item() const;
    // Copies the item's file, page and annotation presence into the
    // container and marks its container as a PDF item named "PDF".
    void set_active_item(CanvasObjectItem* item);
    void refresh_active_item();
    // Renders the item's page at the manager's resolution and hands it the
    // image; nothing changes when no image comes back.
    void update_pdf_item_pixmap(CanvasObjectItem* item, std::optional<int> page = std::nullopt,
                                std::optional<QString> book_id = std::nullopt,
                                std::optional<bool> show_annotations = std::nullopt);
    // The visibility pass: only shows and hides, never renders. Answers
    // whether the current page carries annotations; none when it did not run
    // (no scene, or a drag holds the mouse).
    std::optional<bool> refresh_page_items(QGraphicsScene* scene);

    void set_page(int page, bool force = false);
    void next_page();
    void previous_page();
    int current_page() const { return m_current_page; }
    QString file_path() const { return m_file_path; }
    bool annotations_shown() const { return m_annotations_shown; }
    // file_path, page_number, has_annotations, is_visible.
    QVariantMap get_current_state() const;

    // Attaching the view already attached does nothing.
    void attach_view(QGraphicsView* view, ViewHooks hooks);

signals:
    void page_updated(int page);
    void document_updated(const QString& path);
    void annotations_updated(bool visible);
    void active_item_refreshed(CanvasObjectItem* item);
    // A visibility pass showed or hid something: what the slide shows changed.
    void page_items_shown_changed();

private:
    void on_page_changed(int page);
    void on_document_changed(const QString& path);
    void on_annotations_toggled(bool visible);
    void view_page_updated(int page);
    void view_active_item_refreshed(CanvasObjectItem* item);
    // The current document's path and whether it has embedded annotations
    // on a page.
    QString current_document_path() const;
    bool document_has_annotations(int page) const;
    ModeManager* modes() const;
    AnnotationManager* annotations() const;
    PDFPagesRegistry* pages() const;

    QPointer<PDFManager> m_manager;
    QPointer<ModeManager> m_modes;
    QPointer<AnnotationManager> m_annotations;
    QPointer<PDFPagesRegistry> m_pages;
    QPointer<CanvasObjectItem> m_explicit_item;
    QString m_file_path;
    int m_current_page = 0;
    bool m_has_annotations = false;
    bool m_annotations_shown = true;
    QPointer<QGraphicsView> m_view;
    ViewHooks m_hooks;
    QList<QMetaObject::Connection> m_view_connections;
    StabilityTest m_stable;
    // A pass leaves items still settling as they are (a page without its
    // picture yet, a copy just rebuilt by an open); it comes back for them.
    QTimer m_settle_retry;
    int m_settle_retries = 0;
    bool m_in_settle_retry = false;
    QPointer<QGraphicsScene> m_settle_scene;
    static constexpr int SETTLE_RETRY_MS = 250;
    static constexpr int MAX_SETTLE_RETRIES = 40;
};
