#pragma once

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/item_abilities.h"

#include <QImage>
#include <QSizeF>

#include <memory>
#include <optional>

class AnnotationLinkEngine;
class PDFManager;
class PDFPagesRegistry;

// One page of a PDF exhibit on the canvas. It carries the durable book and
// page ids of the case, renders at the application's resolution (its `dpi`),
// keeps a crop of the page in render pixels, and holds the page's annotations
// as its children. The crop is stored with the object, so a reopened case
// shows the same part of the page.
class SelectablePDFItem : public CanvasObjectItem, public CroppableItem, public WakeableItem
{
    Q_OBJECT

public:
    explicit SelectablePDFItem(const QImage& image = {}, CanvasItemOptions options = pdf_options(),
                               QGraphicsItem* parent = nullptr);
    ~SelectablePDFItem() override;
    static CanvasItemOptions pdf_options();

    // Binds the item to a page (from 0). A page size in points, when given,
    // lays the item out before any image exists.
    void set_pdf_info(const QString& path, int page, std::optional<QSizeF> page_size = std::nullopt,
                      bool provisional = false, bool defer_render = false);
    // Adopts a page size in points measured elsewhere (an exhibit row) for a
    // page still waiting for its picture; sizes not above 1 x 1 are ignored.
    void apply_known_page_size(const QSizeF& size, bool provisional = false) { adopt_page_size(size, provisional); }
    // Shows the page when still dormant: at once from the render cache, else
    // a stand-in now and the sharp page from the render worker when it is done.
    void wake_up() override;
    // The sharp page now, rendered here when it is not shown yet.
    bool make_whole() override;
    // Renders the bound page through the PDF manager on this thread; false
    // when no image came.
    bool refresh_from_manager();
    // Asks for the bound page without waiting: true when it was shown at once
    // (cached), false when a render is under way (render_settled follows) or
    // the item is bound to no page.
    bool request_render();
    // Asks the render worker for the stored pages of a slide not yet built,
    // as its page items will: they join those renders when they attach.
    // Returns how many renders were asked for; none for a slide of over
    // READ_AHEAD_MAX_OBJECTS objects.
    static constexpr qsizetype READ_AHEAD_MAX_OBJECTS = 1000;
    static int request_stored_pages(const QString& slide_id);
    bool is_render_pending() const { return render_ticket != 0; }
    // Whether a render with this ticket is, or was last, this item's.
    bool answers(quint64 ticket) const { return ticket != 0 && (render_ticket == ticket || taken_ticket == ticket); }
    void set_pixmap(const QImage& image);
    bool crop(const QRectF& scene_crop) override;
    void reset_crop_to_full_page() override;

    bool is_dormant() const { return m_dormant; }
    int dpi() const { return m_dpi; }
    QImage original_image() const { return m_image; }
    QImage original_picture() const override { return m_image; }
    QRectF crop_rect() const { return m_crop; }
    QImage displayed_image() const { return m_display; }

    QString file_path() const override { return m_file_path; }
    bool is_pdf_page() const override { return true; }
    QRectF bounding_rect() const override;
    std::optional<QRectF> item_rect() const override { return bounding_rect(); }
    QRectF norm_reference_rect() const override;
    QRectF page_points_rect() const override;
    QRectF get_full_item_rect() const override;
    QRectF get_focus_fit_rect() const override;
    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // The page's annotation children and their per-slide snapshot, kept in
    // step by the link engine.
    bool sync_to_registry() override;
    bool reload_from_registry(const QString& originator_id = {}, const QString& slide_id = {}) override;
    AnnotationLinkEngine& link_engine() { return *m_link_engine; }
    void sync_from_matrix(const QVariantMap& metadata) override;
    void disconnect_signals() override;
    QVariantMap own_geometry() const override;
    void apply_own_geometry(const QVariantMap& geometry) override;
    void set_focus_mode(bool enabled, bool skip_position_restore = false) override;

    // Crop arithmetic: the pixel crop of a local rectangle over the full page.
    static QRectF crop_to_pixel_rect(const QRectF& local, const QRectF& full, double dpi, const QSize& image);
    static QRectF full_item_rect(const QRectF& crop, const QSize& image, double dpi);

signals:
    // A render asked for by request_render came back: with the page, or not.
    void render_settled(bool rendered);

public slots:
    void on_dpi_changed(int dpi);
    void on_redraw_requested(const QString& page_id, const QString& book_id);

protected:
    void on_attached() override;

private:
    PDFManager* manager() const;
    PDFPagesRegistry* pages() const;
    void rebuild_display(std::optional<QSizeF> size, std::optional<QPointF> at);
    // Asks the case document for a crop to `crop` (render pixels) with the
    // page's top-left corner at `at`; false when nobody takes requests.
    bool request_crop(const QRectF& crop, const QPointF& at);
    void adopt_page_size(const QSizeF& size, bool provisional);
    void place_children_from_store();
    void release_page_id();
    void on_page_ready(quint64 ticket, const QImage& image);
    void on_request_dropped(quint64 ticket);
    void adopt_render(const QImage& image);

    QString m_file_path;
    int m_page = -1;
    int m_dpi = 144;
    QImage m_image;
    // The picture the creator passed, until on_attached() takes it.
    QImage given_image;
    QImage m_display;
    QRectF m_crop;
    bool m_dormant = true;
    bool m_provisional = false;
    std::optional<QSizeF> m_provisional_guess;
    bool m_newly_created = true;
    std::optional<QRectF> m_stored_crop; // waits for the first image
    double m_stored_crop_dpi = 0;
    QMetaObject::Connection m_dpi_connection;
    QMetaObject::Connection m_redraw_connection;
    quint64 render_ticket = 0; // the render this item waits for; 0 none
    quint64 taken_ticket = 0; // the last render it took
    QImage stand_in; // shown scaled while the sharp page is made
    std::unique_ptr<AnnotationLinkEngine> m_link_engine;
};
