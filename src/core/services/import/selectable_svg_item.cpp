/*
 * Builds a canvas item from SVG text and paints it as vectors. The factory functions take the text
 * through svg_check and a trial load in QSvgRenderer, with a bounded read first when it comes from
 * a file, and build an item only from bytes that got through. The constructor does not run the
 * check itself. On attachment the item takes its size and asks the case document to store its
 * text; painting then renders from the same bytes.
 */
#include "core/services/import/selectable_svg_item.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/models/metadata_sections.h"
#include "core/services/import/svg_check.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace {

Logger& logger = get_logger("core.services.import.selectable_svg_item");

// The declared size, brought within MAX_DEFAULT_SIDE with its proportions.
QSizeF fitted(QSizeF size)
{
    // A missing or sub-unit size falls back to the square, which also keeps the division below
    // away from zero: a declared 0 by 50 becomes 200 by 200.
    if (!size.isValid() || size.width() < 1 || size.height() < 1)
        return {SelectableSvgItem::FALLBACK_SIDE, SelectableSvgItem::FALLBACK_SIDE};
    const double longest = std::max(size.width(), size.height());
    // One factor for both sides keeps the proportions: 8000 by 2000 is multiplied by 0.5 and
    // becomes 4000 by 1000.
    if (longest > SelectableSvgItem::MAX_DEFAULT_SIDE)
        size *= SelectableSvgItem::MAX_DEFAULT_SIDE / longest;
    // Scaling can push the short side under one unit: 10000 by 1 becomes 4000 by 0.4, raised here
    // to 4000 by 1.
    return {std::max(1.0, size.width()), std::max(1.0, size.height())};
}

} // namespace

CanvasItemOptions SelectableSvgItem::svg_options(ObjectRegistry* registry)
{
    CanvasItemOptions o;
    o.registry = registry;
    o.element_name = QStringLiteral("SVG");
    return o;
}

SelectableSvgItem::SelectableSvgItem(const QByteArray& svg, CanvasItemOptions options, QGraphicsItem* parent)
    : CanvasObjectItem(std::move(options), parent), m_bytes(svg)
{
    // The item is the renderer's QObject parent and so deletes it.
    m_renderer = new QSvgRenderer(m_bytes, this);
    if (!m_renderer->isValid())
        logger.warning(
            QStringLiteral("SelectableSvgItem: SVG data (%1 bytes) is invalid for QSvgRenderer").arg(m_bytes.size()));
    // Held apart from the item's rectangle until on_attached, where a rectangle that was already
    // set takes precedence.
    m_default_size = m_renderer->isValid() ? fitted(QSizeF(m_renderer->defaultSize()))
                                           : QSizeF(FALLBACK_SIDE, FALLBACK_SIDE);
}

SelectableSvgItem::~SelectableSvgItem() = default;

bool SelectableSvgItem::is_valid() const { return m_renderer && m_renderer->isValid(); }

namespace {

// The check, then whether the renderer takes what passed it.
svg_check::Result checked_for_drawing(const QByteArray& svg)
{
    svg_check::Result checked = svg_check::check(svg);
    // The trial load uses the checked bytes, not the input, because the check may have cut text
    // around the element. On failure the bytes are emptied too, so usable bytes come only with
    // Problem::None.
    if (checked.problem == svg_check::Problem::None && !QSvgRenderer(checked.bytes).isValid())
        checked = {svg_check::Problem::NotSvg, {}};
    return checked;
}

// The file's bytes within the bound; none (with the problem) otherwise.
std::optional<QByteArray> read_bounded(const QString& path, svg_check::Problem* problem)
{
    const QFileInfo info(path);
    QFile file(path);
    // The size is checked before anything is read.
    if (info.isFile() && info.size() > svg_check::MAX_BYTES) {
        *problem = svg_check::Problem::TooLarge;
        return std::nullopt;
    }
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        *problem = svg_check::Problem::NotSvg;
        return std::nullopt;
    }
    // One byte over the bound is requested so that a file that grew after the size test comes back
    // longer than MAX_BYTES. The check then answers TooLarge instead of working on a shortened
    // text.
    return file.read(svg_check::MAX_BYTES + 1);
}

} // namespace

std::optional<QString> SelectableSvgItem::check_file(const QString& path)
{
    svg_check::Problem problem = svg_check::Problem::None;
    // When the read fails, problem already holds the reason; otherwise the check's answer replaces
    // it.
    if (const std::optional<QByteArray> bytes = read_bounded(path, &problem))
        problem = checked_for_drawing(*bytes).problem;
    if (problem == svg_check::Problem::None)
        return std::nullopt;
    return svg_check::refusal_text(problem, QFileInfo(path).fileName());
}

SelectableSvgItem* SelectableSvgItem::create(const QByteArray& svg, CanvasItemOptions options, QGraphicsItem* parent,
                                             const QString& name, QString* refusal)
{
    const svg_check::Result checked = checked_for_drawing(svg);
    const svg_check::Problem problem = checked.problem;
    if (problem != svg_check::Problem::None) {
        logger.info(QStringLiteral("SVG picture %1 refused (%2 bytes, reason %3)")
                        .arg(redact_path(name))
                        .arg(svg.size())
                        .arg(int(problem)));
        // The reason is optional for the caller, and its string is left untouched on success.
        if (refusal)
            *refusal = svg_check::refusal_text(problem, name);
        return nullptr;
    }
    // The item gets the checked bytes, which can be shorter than the input, so the text it stores
    // and draws is the text that passed.
    return make_canvas_item<SelectableSvgItem>(checked.bytes, std::move(options), parent);
}

SelectableSvgItem* SelectableSvgItem::from_file(const QString& path, ObjectRegistry* registry, QString* refusal)
{
    const QString name = QFileInfo(path).fileName();
    svg_check::Problem problem = svg_check::Problem::None;
    const std::optional<QByteArray> bytes = read_bounded(path, &problem);
    // An empty file does not end here: it yields an empty byte array, which counts as read, and
    // create refuses it as NotSvg.
    if (!bytes) {
        logger.info(QStringLiteral("SVG file %1 not read").arg(redact_path(path)));
        if (refusal)
            *refusal = svg_check::refusal_text(problem, name);
        return nullptr;
    }
    return create(*bytes, svg_options(registry), nullptr, name, refusal);
}

void SelectableSvgItem::on_attached()
{
    CanvasObjectItem::on_attached();
    // A rebuilt drawing has its stored size already.
    if (!m_has_rect)
        m_rect = QRectF(QPointF(0, 0), m_default_size);
    m_has_rect = true;
    set_entity_type(QStringLiteral("MEDIA"));
    init_container();
    create_handles();
    MatrixSlideObjects* m = MatrixSlideObjects::of(this);
    // Nothing is written for a drawing without a registered object, nor during hydration, when the
    // item is being rebuilt from what is already stored.
    if (!m || object_id().isEmpty() || m->is_hydrating() || !m->has_object(object_id()))
        return;
    const std::optional<QVariantMap> stored = m->get_metadata(object_id());
    const QVariantMap section = stored ? metadata_sections::read(*stored, MetadataSection::Svg) : QVariantMap();
    // The drawing's text, asked of the case document as one write.
    if (section.value(QStringLiteral("svg_data")).toString().toUtf8() != m_bytes)
        m->request_sections_stored(
            object_id(), {{MetadataSection::Svg, {{QStringLiteral("svg_data"), QString::fromUtf8(m_bytes)}}}}, this);
}

void SelectableSvgItem::set_display_name(const QString& name)
{
    // The item takes the name at once, registered or not; only the stored copy depends on a
    // registry and an object id.
    set_element_name(name);
    if (MatrixSlideObjects* m = MatrixSlideObjects::of(this); m && !object_id().isEmpty())
        m->request_sections_stored(object_id(), {{MetadataSection::Identity, {{QStringLiteral("element_name"), name}}}},
                                   this);
}

// Only the size of the requested rectangle counts: (50, 60, 0.2, 30) is passed on as (0, 0, 1,
// 30).
void SelectableSvgItem::apply_rect_change(const QRectF& rect, QObject* originator)
{
    // Drawn from the origin, never thinner than one unit.
    CanvasObjectItem::apply_rect_change(QRectF(0, 0, std::max(1.0, rect.width()), std::max(1.0, rect.height())),
                                        originator);
}

void SelectableSvgItem::paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!is_valid())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The drawing is fitted to the whole rectangle, so resizing the item scales the vectors and
    // needs no cached picture.
    m_renderer->render(painter, bounding_rect());
    painter->restore();
}
