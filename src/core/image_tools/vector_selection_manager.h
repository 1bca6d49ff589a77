#pragma once

#include "core/canvas/canvas_object_item.h"

#include <QPainterPath>

// A painted brush stroke (or, when restored from older rows or pasted, a
// translucent selection region): a filled outline in the object's own
// coordinates. The outline is stored in the `brush` section as the base64 of
// its Qt stream form, the colour in `visuals`, the position in `transform`.
class VectorSelectionManager : public CanvasObjectItem
{
    Q_OBJECT

public:
    static inline const QColor SELECTION_BLUE{0, 120, 215};

    explicit VectorSelectionManager(const QPainterPath& path = {}, CanvasItemOptions options = stroke_options(),
                                    QGraphicsItem* parent = nullptr);
    static CanvasItemOptions stroke_options();

    QPainterPath path() const { return m_path; }
    // Replaces the outline; writes nothing (rebuilding and pasting use it).
    void set_path(const QPainterPath& path);
    void setPath(const QPainterPath& path) { set_path(path); }
    bool use_black_default() const { return m_use_black_default; }
    void set_use_black_default(bool on);
    bool fill_enabled = true;

    // The colour the outline is filled with (see paint_item).
    QColor fill_colour() const;

    // Asks the case document to store the `brush` section: the outline and
    // whether it is a painted stroke. Nothing for an object without
    // registry, id or outline.
    bool persist_brush();
    // The `brush` section's values for an outline (also the clipboard's).
    static QVariantMap brush_section(const QPainterPath& path, bool use_black_default);
    std::map<MetadataSection, QVariantMap> outline_sections() const override
    {
        if (m_path.isEmpty())
            return {};
        return {{MetadataSection::Brush, brush_section(m_path, m_use_black_default)}};
    }

    QRectF boundingRect() const override;
    QRectF bounding_rect() const override;
    std::optional<QRectF> item_rect() const override { return bounding_rect(); }
    QPainterPath shape() const override;
    QRectF geometry_snapshot() const override { return bounding_rect(); }
    void apply_rect_change(const QRectF& rect, QObject* originator = nullptr) override;
    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void update_pen() override;
    // The outline is the `brush` section's, never the `geometry` section's.
    QVariantMap own_geometry() const override { return {}; }
    void apply_own_geometry(const QVariantMap&) override {}
    void persist_state() override;

protected:
    void on_attached() override;

private:
    QPainterPath m_path;
    bool m_use_black_default = false;
};
