/*
 * Carries a host's selectable children along when the host is resized or moved. Each child is
 * handled alone: its flags are raised, its position and, when scaling, its geometry are changed,
 * its container is refreshed from it, and the result is stored through the host's registry. The
 * keys to store are computed last because they are read from the child as it then stands. A
 * standard exception is logged and ends the work on that child only, so its siblings still follow
 * the host.
 */
#include "core/canvas/child_host.h"
#include "core/canvas/stored_metadata.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/coordinate_engine.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/canvas/object_registry.h"
#include "core/canvas/selectable_line_base_item.h"

#include <QDateTime>
#include <QPointer>

namespace {

Logger& logger = get_logger("core.canvas.child_host");

// Seconds since the epoch with the milliseconds as a fraction: 1500 ms gives 1.5.
double now_seconds() { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

// Restores the child's flags whatever happens in between.
class ChildFlags
{
public:
    // Needs a child that is not null, and remembers both flags before raising them. Nested use
    // therefore ends with the outer values still in place.
    explicit ChildFlags(CanvasObjectItem* child)
        : m_child(child), m_bypass(child->bypass_focus_lock()), m_interacting(child->is_interacting())
    {
        child->set_bypass_focus_lock(true);
        child->set_interacting(true);
    }
    ~ChildFlags()
    {
        // The child may have been deleted while the guard was held; the guarded pointer is then
        // null and there is nothing to restore.
        if (!m_child)
            return;
        m_child->set_interacting(m_interacting);
        // Stamped on the way out, so the time marks the end of the change, also when an exception
        // cut it short.
        m_child->set_last_interaction_time(now_seconds());
        m_child->set_bypass_focus_lock(m_bypass);
    }
    // A copy would restore the flags a second time, possibly in the middle of another change.
    ChildFlags(const ChildFlags&) = delete;
    ChildFlags& operator=(const ChildFlags&) = delete;

private:
    QPointer<CanvasObjectItem> m_child;
    bool m_bypass;
    bool m_interacting;
};

QList<QPointer<CanvasObjectItem>> selectable_children(CanvasObjectItem& host)
{
    // A copy of guarded pointers, not the live child list: moving or storing one child may add,
    // remove or delete others during the caller's loop. Callers test each entry for null before
    // using it.
    QList<QPointer<CanvasObjectItem>> out;
    for (QGraphicsItem* child : host.childItems()) {
        if (!(child->flags() & QGraphicsItem::ItemIsSelectable))
            continue;
        if (auto* item = qobject_cast<CanvasObjectItem*>(child->toGraphicsObject()))
            out.append(item);
    }
    return out;
}

// Sizes a child as its host grew or shrank; the caller moves it. A line's
// two ends follow the host's stretch, a text's font its smaller factor.
void scale_geometry(CanvasObjectItem& child, double sx, double sy)
{
    // An item that has a line and no rectangle is treated as a line. With sx 2 and sy 0.5 a line
    // from (0, 0) to (10, 20) then ends at (20, 10). An item without set_line is scaled as a
    // whole, and as setScale takes one factor, the larger is used.
    if (const auto line = child.item_line(); line && !child.item_rect()) {
        if (auto* item = qobject_cast<SelectableLineBaseItem*>(&child))
            item->set_line(QLineF(line->x1() * sx, line->y1() * sy, line->x2() * sx, line->y2() * sy));
        else
            child.setScale(child.scale() * std::max(sx, sy));
        return;
    }
    // The rectangle's offset is stretched with its size: (2, 4, 10, 20) with sx 2 and sy 0.5
    // becomes (4, 2, 20, 10).
    const QRectF r = child.rect();
    child.set_rect(QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy), &child);
    if (child.is_text())
        child.scale_font(std::min(sx, sy));
}

} // namespace

namespace child_host {

void scale_children(CanvasObjectItem& host, double sx, double sy)
{
    if (host.in_global_scale())
        return;
    // Stays set through the whole loop, so a change to a child that leads back here for the same
    // host does not scale the children twice.
    host.set_in_global_scale(true);
    for (const QPointer<CanvasObjectItem>& child : selectable_children(host)) {
        if (!child)
            continue;
        try {
            ChildFlags flags(child);
            // The position scales about the host's origin: (30, 40) with factors 2 and 0.5 goes to
            // (60, 20). This applies to a child without a container too, whose geometry is then
            // left as it is.
            child->setPos(child->pos().x() * sx, child->pos().y() * sy);
            if (child->container() && !child->in_global_scale()) {
                child->set_in_global_scale(true);
                scale_geometry(*child, sx, sy);
                // Must follow the geometry change, since the container copies its values from the
                // item.
                child->container()->update_from_item(*child);
                child->set_in_global_scale(false);
                ObjectRegistry* m = host.registry();
                const QRectF r = child->rect();
                if (m && !child->object_id().isEmpty()) {
                    QVariantMap data{
                        {QStringLiteral("width"), r.width()},
                        {QStringLiteral("height"), r.height()},
                        {QStringLiteral("x"), child->pos().x()},
                        {QStringLiteral("y"), child->pos().y()},
                    };
                    // Both key sets come back empty unless the host is a PDF page, so a child of
                    // an image stores only the plain keys.
                    const QVariantMap rel = CoordinateEngine::compute_rel_transform_for_pdf_child(*child, &host);
                    for (auto it = rel.cbegin(); it != rel.cend(); ++it)
                        data.insert(it.key(), it.value());
                    const QVariantMap pt = CoordinateEngine::compute_pt_transform_for_pdf_child(*child, &host);
                    for (auto it = pt.cbegin(); it != pt.cend(); ++it)
                        data.insert(it.key(), it.value());
                    // For a line the rectangle's size does not tell where the two ends lie, so
                    // they are stored as well.
                    if (const auto line = child->item_line(); line && !child->item_rect())
                        data.insert(stored_metadata::line_patch(*line));
                    m->store_entries(child->object_id(), MetadataSection::Transform, data, child.data());
                }
            }
        } catch (const std::exception& e) {
            logger.error(QStringLiteral("scaling a child of %1 failed: %2")
                             .arg(host.object_id(), redact_text(QString::fromUtf8(e.what()))));
        }
    }
    host.set_in_global_scale(false);
}

void translate_children(CanvasObjectItem& host, double dx, double dy)
{
    for (const QPointer<CanvasObjectItem>& child : selectable_children(host)) {
        if (!child)
            continue;
        try {
            ChildFlags flags(child);
            child->setPos(child->pos() + QPointF(dx, dy));
            if (child->container())
                child->container()->update_from_item(*child);
            // A page that is itself a child takes its own way to the registry instead of the child
            // keys built below.
            if (child->is_pdf_page()) {
                child->sync_to_registry();
            } else if (ObjectRegistry* m = host.registry(); m && !child->object_id().isEmpty()) {
                QVariantMap data{{QStringLiteral("x"), child->pos().x()}, {QStringLiteral("y"), child->pos().y()}};
                // A page child is read back from its page keys first; leaving them
                // stale would undo the move on the next reload.
                for (const QVariantMap& keys : {CoordinateEngine::compute_rel_transform_for_pdf_child(*child, &host),
                                                CoordinateEngine::compute_pt_transform_for_pdf_child(*child, &host)}) {
                    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
                        data.insert(it.key(), it.value());
                }
                // Stored as the child's own: it stands there already.
                m->store_entries(child->object_id(), MetadataSection::Transform, data, child.data());
            }
        } catch (const std::exception& e) {
            logger.error(QStringLiteral("moving a child of %1 failed: %2")
                             .arg(host.object_id(), redact_text(QString::fromUtf8(e.what()))));
        }
    }
}

} // namespace child_host
