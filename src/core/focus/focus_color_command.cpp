/*
 * Changes line or fill colours in two separate ways. FocusColorCommand is an undo step that paints
 * the live items directly, while recolour writes the colour into the Visuals section of the stored
 * records through the document. In both, the channel "line" means the pen and any other text means
 * the brush.
 */
#include "core/focus/focus_color_command.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/stored_metadata.h"
#include "core/document/case_document.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"

#include <QPen>

// The ids and old colours are matched by index, so both lists must be in the same order.
FocusColorCommand::FocusColorCommand(QStringList object_ids, QList<QColor> old_colors, const QColor& color,
                                     QString channel, quint64 gesture)
    : m_ids(std::move(object_ids)),
      m_old(std::move(old_colors)),
      m_new(color),
      m_channel(std::move(channel)),
      m_gesture(gesture)
{
    setText(m_channel == QLatin1String("line") ? QStringLiteral("Change line color")
                                               : QStringLiteral("Change fill color"));
}

// Recolours every live item of the object. An index past the end gives an empty id or an invalid
// colour, and an invalid colour leaves the object as it is.
void FocusColorCommand::apply(int index, const QColor& color) const
{
    MatrixSlideObjects* objects = context().matrix.data();
    const CloneList* clones = objects ? objects->get_controller(m_ids.value(index)) : nullptr;
    if (!clones || !color.isValid())
        return;
    for (const QPointer<CanvasObjectItem>& live : *clones) {
        CanvasObjectItem* item = live.data();
        if (!item)
            continue;
        if (m_channel == QLatin1String("line")) {
            // Works on a copy of the current pen, so width and style survive the colour change.
            QPen pen = item->pen();
            pen.setColor(color);
            item->set_pen(pen);
            item->set_custom_pen_color(color);
        } else {
            QBrush brush = item->brush();
            // A NoBrush style paints nothing whatever its colour, so it becomes solid; other
            // patterns are kept.
            if (brush.style() == Qt::NoBrush)
                brush.setStyle(Qt::SolidPattern);
            brush.setColor(color);
            item->set_brush(brush);
            item->set_custom_brush_color(color);
        }
        item->update();
    }
}

void FocusColorCommand::redo()
{
    for (int i = 0; i < m_ids.size(); ++i)
        apply(i, m_new);
}

void FocusColorCommand::undo()
{
    for (int i = 0; i < m_ids.size(); ++i)
        apply(i, m_old.value(i));
}

// Only steps of the same non-zero gesture, channel and id list are joined. m_old is left alone:
// red to green joined with green to blue becomes red to blue, and one undo returns to red.
bool FocusColorCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = dynamic_cast<const FocusColorCommand*>(other);
    if (!next || m_gesture == 0 || next->m_gesture != m_gesture || next->m_channel != m_channel || next->m_ids != m_ids)
        return false;
    m_new = next->m_new;
    return true;
}

namespace focus_colour {

Outcome recolour(CaseDocument& document, const QStringList& object_ids, const QColor& color, const QString& channel,
                 const QString& text, quint64 gesture)
{
    Outcome outcome;
    if (!color.isValid())
        return outcome;
    const bool line = channel == QLatin1String("line");
    const QString key = line ? QStringLiteral("pen_color") : QStringLiteral("brush_color");
    // Compared and stored in the same text form, so an unchanged colour is recognised by plain
    // string equality.
    const QString wanted = stored_metadata::color_text(color);
    QList<CaseDocument::SectionEdit> edits;
    for (const QString& id : object_ids) {
        const std::optional<ObjectRecord> record = document.object(id);
        if (!record) {
            // An id without a record is reported back to the caller and the others are still
            // handled.
            outcome.unstored.append(id);
            continue;
        }
        // The edit takes a whole section, so the current one is copied and a single key replaced;
        // the other visuals go back unchanged.
        QVariantMap visuals = record->section(MetadataSection::Visuals);
        if (visuals.value(key).toString() == wanted)
            continue;
        visuals.insert(key, wanted);
        edits.append({id, MetadataSection::Visuals, visuals, std::nullopt});
    }
    // With no edits left the document is not called, so choosing the colour already stored records
    // no step.
    outcome.recorded = !edits.isEmpty() && document.set_sections(edits, text, CaseDocument::History::Recorded, gesture);
    return outcome;
}

} // namespace focus_colour
