/*
 * Draws a legend box whose rows are read from a timeline's groups at each paint, and keeps the
 * legend's own presentation in storage. The constructor restores a stored record or starts a new
 * legend; on_attached then sizes a new one and saves. Later setters change a field, write the
 * record to the container and the metadata section, and repaint. The timeline is found by its id
 * in the scene on first need and remembered through a guarded pointer, with a signal connection
 * that repaints the legend when its groups change.
 */
#include "core/flag_timeline/flag_legend_item.h"
#include "core/runtime/app_context.h"

#include "core/flag_timeline/flag_timeline_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/models/metadata_sections.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace {

// These keys are used both in the container's properties and in the stored section, so renaming
// one leaves existing records unread.
const QString KEY_TITLE = QStringLiteral("legend_title");
const QString KEY_BG = QStringLiteral("legend_bg");
const QString KEY_SHAPE = QStringLiteral("legend_swatch_shape");
const QString KEY_SOURCE = QStringLiteral("legend_source_timeline_id");

const QColor FRAME_COLOUR(60, 60, 60);
const QColor TEXT_COLOUR(20, 20, 20);
const QColor SWATCH_OUTLINE(80, 80, 80);

std::optional<QString> text_or_none(const QVariant& value)
{
    // A value of another type counts as absent too, so a null or a number in a record falls back
    // to the default.
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

} // namespace

QString to_string(LegendSwatchShape shape)
{
    // These words are stored; each must be one that legend_swatch_shape_from_string accepts.
    switch (shape) {
    case LegendSwatchShape::Circle:
        return QStringLiteral("circle");
    case LegendSwatchShape::Diamond:
        return QStringLiteral("diamond");
    case LegendSwatchShape::Square:
        break;
    }
    return QStringLiteral("square");
}

// Matches exact lower case. Unknown text gives nothing, and the constructor then picks Square.
std::optional<LegendSwatchShape> legend_swatch_shape_from_string(QStringView text)
{
    if (text == QLatin1String("square"))
        return LegendSwatchShape::Square;
    if (text == QLatin1String("circle"))
        return LegendSwatchShape::Circle;
    if (text == QLatin1String("diamond"))
        return LegendSwatchShape::Diamond;
    return std::nullopt;
}

CanvasItemOptions FlagLegendItem::legend_options(const QString& object_id)
{
    CanvasItemOptions o;
    o.registry = context().matrix.data();
    o.element_name = ELEMENT_NAME;
    o.object_id = object_id;
    return o;
}

FlagLegendItem::FlagLegendItem(std::optional<QRectF> rect, std::optional<QString> source_timeline_id,
                               CanvasItemOptions options, QGraphicsItem* parent)
    : FlagTimeLineObjectItem(std::move(options), parent), m_source_id(std::move(source_timeline_id))
{
    // Only the size of the given rect is kept; the local box starts at (0, 0).
    const QRectF box = rect.value_or(QRectF(0, 0, DEFAULT_LEGEND_W, DEFAULT_LEGEND_H));
    m_rect = QRectF(QPointF(0, 0), box.size());

    QVariantMap record;
    // The container comes first, but only if it holds a title; otherwise the row's metadata is
    // tried. The title key marks a record as present, which works because persist_legend writes it
    // each time.
    if (const CanvasObjectContainer* c = container_as_is(); c && c->properties.contains(KEY_TITLE))
        record = c->properties;
    else if (const auto stored = row_metadata_while_built())
        record = metadata_sections::read(*stored, MetadataSection::FlagLegend);

    if (record.contains(KEY_TITLE)) {
        // The stored size arrives with the object's transform.
        m_is_new = false;
        m_title = text_or_none(record.value(KEY_TITLE)).value_or(DEFAULT_TITLE);
        m_bg = text_or_none(record.value(KEY_BG)).value_or(DEFAULT_BG);
        m_shape =
            legend_swatch_shape_from_string(record.value(KEY_SHAPE).toString()).value_or(LegendSwatchShape::Square);
        // A stored source replaces the one passed in; a record without one leaves the argument in
        // force.
        if (const auto source = text_or_none(record.value(KEY_SOURCE)))
            m_source_id = source;
    }
    m_has_rect = !m_is_new;
    update_pen();
}

void FlagLegendItem::on_attached()
{
    FlagTimeLineObjectItem::on_attached();
    // A new legend has no stored transform to bring its size, so it applies its own. The base
    // version is named outright to pass by the override below.
    if (m_is_new)
        CanvasObjectItem::apply_rect_change(m_rect, nullptr);
    persist_legend();
    // Set last: until then apply_rect_change does not save.
    m_constructed = true;
}

// ---- presentation ------------------------------------------------------------------

void FlagLegendItem::changed()
{
    persist_legend();
    update();
}

void FlagLegendItem::set_title(const QString& title)
{
    // The fallback is stored as the title itself, so the saved record holds "Legend" rather than
    // an empty text.
    m_title = title.isEmpty() ? DEFAULT_TITLE : title;
    changed();
}

void FlagLegendItem::set_bg_color(const QString& color)
{
    m_bg = color.isEmpty() ? DEFAULT_BG : color;
    changed();
}

void FlagLegendItem::set_swatch_shape(LegendSwatchShape shape)
{
    m_shape = shape;
    changed();
}

// ---- storage ------------------------------------------------------------------------

QVariantMap FlagLegendItem::legend_section() const
{
    // A legend without a source stores a null value, which text_or_none reads back as none.
    return {
        {KEY_TITLE, m_title},
        {KEY_BG, m_bg},
        {KEY_SHAPE, to_string(m_shape)},
        {KEY_SOURCE, m_source_id ? QVariant(*m_source_id) : QVariant()},
    };
}

void FlagLegendItem::persist_legend()
{
    const QVariantMap section = legend_section();
    // The container's copy is kept in step with the section because the constructor prefers it.
    // Keys are inserted one by one, leaving the container's other properties in place.
    if (CanvasObjectContainer* c = container_as_is())
        for (auto it = section.cbegin(); it != section.cend(); ++it)
            c->properties.insert(it.key(), it.value());
    store_own_section(MetadataSection::FlagLegend, section);
}

void FlagLegendItem::persist_state()
{
    FlagTimeLineObjectItem::persist_state();
    persist_legend();
}

void FlagLegendItem::apply_rect_change(const QRectF& rect, QObject* originator)
{
    // The finite test is needed besides the sign test: NaN <= 0 is false, so NaN would pass. A
    // refused rect changes nothing.
    if (!std::isfinite(rect.width()) || !std::isfinite(rect.height()) || rect.width() <= 0 || rect.height() <= 0)
        return;
    FlagTimeLineObjectItem::apply_rect_change(rect, originator);
    // While the object is being built or loaded from the registry, the rect is taken over without
    // writing the section.
    if (m_constructed && !m_is_loading_registry) {
        persist_legend();
        update();
    }
}

// ---- the source timeline's groups ----------------------------------------------------

FlagTimelineItem* FlagLegendItem::source_timeline()
{
    // The guarded pointer turns null by itself when the timeline is destroyed. The signal
    // connection ends with it, so the flag below is cleared to let the next timeline found be
    // connected.
    if (m_source)
        return m_source.data();
    // Its timeline went (deleted, or another slide): look again next time.
    m_connected = false;
    if (!m_source_id || !scene())
        return nullptr;
    for (QGraphicsItem* item : scene()->items()) {
        if (!::is_flag_timeline(item))
            continue;
        auto* line = dynamic_cast<FlagTimelineItem*>(item);
        if (!line || line->object_id() != *m_source_id)
            continue;
        m_source = line;
        if (!m_connected) {
            // Having the legend as context object ends the connection when the legend is
            // destroyed.
            connect(line, &FlagTimelineItem::groups_changed, this, [this] {
                prepareGeometryChange();
                update();
            });
            m_connected = true;
        }
        return line;
    }
    return nullptr;
}

std::vector<FlagGroup> FlagLegendItem::groups()
{
    std::vector<FlagGroup> listed;
    FlagTimelineItem* line = source_timeline();
    // Without a source the list is empty and the painter draws just the box and its title.
    if (!line)
        return listed;
    for (const FlagGroup& group : line->flag_groups())
        if (line->is_group_visible(group.id))
            listed.push_back(group);
    return listed;
}

// ---- painting ---------------------------------------------------------------------------

QRectF FlagLegendItem::boundingRect() const { return bounding_rect().adjusted(-8, -8, 8, 8); }

// The box alone, without the 8 unit margin that boundingRect adds, so the margin does not take
// clicks.
QPainterPath FlagLegendItem::shape() const
{
    QPainterPath path;
    path.addRect(bounding_rect());
    return path;
}

void FlagLegendItem::update_pen()
{
    QPen pen(FRAME_COLOUR, 1.0);
    // Keeps the frame one pixel wide at any zoom.
    pen.setCosmetic(true);
    m_pen = pen;
}

void FlagLegendItem::paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF box = bounding_rect();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QColor bg(m_bg);
    // Covers text that is no colour; m_bg itself keeps the stored text.
    if (!bg.isValid())
        bg = QColor(DEFAULT_BG);
    painter->setPen(m_pen);
    painter->setBrush(bg);
    painter->drawRect(box);

    QFont title_font;
    title_font.setBold(true);
    painter->setFont(title_font);
    painter->setPen(TEXT_COLOUR);
    painter->drawText(QRectF(box.left() + PAD, box.top() + 4, box.width() - 2 * PAD, TITLE_H),
                      int(Qt::AlignLeft | Qt::AlignVCenter), m_title);

    // Rows that do not fit stay inside the box (the repaint area is the box).
    painter->setClipRect(box);
    painter->setFont(QFont());
    // Rows start 28 below the top (24 for the title and 4 more) and are 22 high. At the default
    // height of 140 five rows fit, ending at 138, and a sixth is cut off by the clip.
    double y = box.top() + TITLE_H + 4;
    QPen swatch_pen(SWATCH_OUTLINE, 1.0);
    for (const FlagGroup& group : groups()) {
        // The 14 unit swatch sits 4 below the row's top, which centres it in the 22 unit row.
        const QRectF swatch(box.left() + PAD, y + 4, SWATCH, SWATCH);
        QColor fill(group.color);
        painter->setPen(swatch_pen);
        // A group whose colour cannot be parsed shows the outline only.
        painter->setBrush(fill.isValid() ? fill : QColor(Qt::transparent));
        switch (m_shape) {
        case LegendSwatchShape::Circle:
            painter->drawEllipse(swatch);
            break;
        case LegendSwatchShape::Diamond:
            // The corners are the middles of the swatch's four sides.
            painter->drawPolygon(QPolygonF(
                {QPointF(swatch.center().x(), swatch.top()), QPointF(swatch.right(), swatch.center().y()),
                 QPointF(swatch.center().x(), swatch.bottom()), QPointF(swatch.left(), swatch.center().y())}));
            break;
        case LegendSwatchShape::Square:
            painter->drawRect(swatch);
            break;
        }
        painter->setPen(TEXT_COLOUR);
        const double text_left = swatch.right() + 8;
        // Names get what is left of the width: at 200 wide the text starts at 32 (10 + 14 + 8) and
        // has 158 up to the right padding.
        painter->drawText(QRectF(text_left, y, box.right() - PAD - text_left, ROW_H),
                          int(Qt::AlignLeft | Qt::AlignVCenter), group.name);
        y += ROW_H;
    }
    // Lifts the clip and restores the painter before the hover feedback is drawn.
    painter->restore();
    paint_hover_feedback(painter, box);
}
