#pragma once

#include "core/flag_timeline/flag_timeline_object_item.h"
#include "core/kinds/object_kind.h"
#include "core/engines/flag_timeline/flag_groups.h"

#include <QPointer>

#include <optional>
#include <vector>

class FlagTimelineItem;

enum class LegendSwatchShape { Square, Circle, Diamond };
QString to_string(LegendSwatchShape shape);
std::optional<LegendSwatchShape> legend_swatch_shape_from_string(QStringView text);

// A box on the slide that lists the flag groups its timeline shows, each as
// a swatch and a name under a title. It stores no groups of its own, only
// its presentation (title, background, swatch shape) and which timeline it
// belongs to, in its `flag_legend` section; its size is its transform's. It
// shows rows while its timeline is on the same slide and repaints when the
// timeline's groups change.
class FlagLegendItem : public FlagTimeLineObjectItem
{
    Q_OBJECT

public:
    static inline const QString ELEMENT_NAME = kinds::stored_type(kinds::ObjectKind::FlagLegend);
    static constexpr double DEFAULT_LEGEND_W = 200.0;
    static constexpr double DEFAULT_LEGEND_H = 140.0;
    static constexpr double ROW_H = 22.0;
    static constexpr double SWATCH = 14.0;
    static constexpr double PAD = 10.0;
    static constexpr double TITLE_H = 24.0;
    static inline const QString DEFAULT_TITLE = QStringLiteral("Legend");
    static inline const QString DEFAULT_BG = QStringLiteral("#FFFFFF");

    static CanvasItemOptions legend_options() { return legend_options(QString()); }
    static CanvasItemOptions legend_options(const QString& object_id);

    explicit FlagLegendItem(std::optional<QRectF> rect = std::nullopt,
                            std::optional<QString> source_timeline_id = std::nullopt,
                            CanvasItemOptions options = legend_options(), QGraphicsItem* parent = nullptr);

    bool is_flag_legend() const override { return true; }

    QString title() const { return m_title; }
    // An empty title reads "Legend".
    void set_title(const QString& title);
    QString bg_color() const { return m_bg; }
    // An empty colour is white.
    void set_bg_color(const QString& color);
    LegendSwatchShape swatch_shape() const { return m_shape; }
    void set_swatch_shape(LegendSwatchShape shape);
    std::optional<QString> source_timeline_id() const { return m_source_id; }

    // The groups listed: the timeline's shown groups in the case's order;
    // none while the timeline is not on the legend's slide.
    std::vector<FlagGroup> groups();

    QVariantMap legend_section() const;
    void persist_state() override;
    std::optional<ClipboardKind> clipboard_kind() const override
    {
        return ClipboardKind{ELEMENT_NAME, legend_section()};
    }

    QRectF bounding_rect() const override { return QRectF(QPointF(0, 0), m_rect.size()); }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    QRectF geometry_snapshot() const override { return bounding_rect(); }
    void update_pen() override;
    void apply_rect_change(const QRectF& rect, QObject* originator = nullptr) override;
    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void on_attached() override;

private:
    FlagTimelineItem* source_timeline();
    void persist_legend();
    void changed();

    QString m_title = DEFAULT_TITLE;
    QString m_bg = DEFAULT_BG;
    LegendSwatchShape m_shape = LegendSwatchShape::Square;
    std::optional<QString> m_source_id;
    QPointer<FlagTimelineItem> m_source;
    bool m_connected = false;
    bool m_constructed = false;
    bool m_is_new = true;
};
