#include "ui/widgets/ribbon/pages/shape_line_page.h"

#include "core/canvas/selectable_line_base_item.h"
#include "core/engines/canvas/line_heads.h"
#include "core/engines/drawing/shape_subtypes.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/managers/color_picker_manager.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/ribbon/ribbon_tabs.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/undo/undo_manager.h"
#include "ui/widgets/buttons/unavailable_control.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"
#include "ui/widgets/ribbon/pages/shape_line_controls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QUndoCommand>

namespace {

CanvasObjectItem* live_item(const QString& id)
{
    MatrixSlideObjects* objects = context().matrix;
    const CloneList* clones = objects && !id.isEmpty() ? objects->get_controller(id) : nullptr;
    if (!clones)
        return nullptr;
    for (const QPointer<CanvasObjectItem>& live : *clones)
        if (live)
            return live.data();
    return nullptr;
}

void apply_width(CanvasObjectItem* item, int width)
{
    if (!item || width <= 0)
        return;
    if (auto* path = qobject_cast<SelectablePathItem*>(item)) {
        path->set_stroke_width(width);
        return;
    }
    // Lines and arcs keep the width in their pen, stored with its colour.
    QPen pen = item->pen();
    pen.setColor(item->custom_pen_color().value_or(pen.style() == Qt::NoPen ? QColor(Qt::black) : pen.color()));
    if (pen.style() == Qt::NoPen)
        pen.setStyle(Qt::SolidLine);
    pen.setWidthF(width);
    item->set_pen(pen);
}

// One stroke width over several objects; undo gives each its own width back.
// Held by object id, so a rebuilt item is found again.
class StrokeWidthCommand : public QUndoCommand
{
public:
    StrokeWidthCommand(const QList<CanvasObjectItem*>& items, int width)
        : QUndoCommand(qh::tr("Stroke width")), m_width(width)
    {
        for (CanvasObjectItem* item : items) {
            m_ids << item->object_id();
            m_old << ShapeLinePage::stroke_width_of(item);
        }
    }
    void redo() override
    {
        for (const QString& id : std::as_const(m_ids))
            apply_width(live_item(id), m_width);
    }
    void undo() override
    {
        for (qsizetype i = 0; i < m_ids.size(); ++i)
            apply_width(live_item(m_ids.at(i)), m_old.at(i));
    }

private:
    QStringList m_ids;
    QList<int> m_old;
    int m_width = 0;
};

class ShapeTypeCommand : public QUndoCommand
{
public:
    ShapeTypeCommand(const CanvasObjectItem* item, const QString& old_subtype, const QString& new_subtype)
        : QUndoCommand(qh::tr("Shape type")), m_id(item->object_id()), m_old(old_subtype), m_new(new_subtype)
    {
    }
    void redo() override { apply(m_new); }
    void undo() override { apply(m_old); }

private:
    void apply(const QString& subtype)
    {
        if (auto* shape = qobject_cast<SelectableRectItem*>(live_item(m_id)))
            shape->set_shape_element_name(shape_subtypes::element_name_for_subtype(subtype));
    }
    QString m_id;
    QString m_old;
    QString m_new;
};

} // namespace

ShapeLinePage::ShapeLinePage(ApplyTargetProvider provider, FocusModeColorPick* swatches, StrokeWidthControl* stroke,
                             UndoManager* undo, ModeManager* modes, QWidget* parent)
    : RibbonPage(std::move(provider), parent),
      m_swatches(swatches),
      m_stroke(stroke ? stroke : new StrokeWidthControl),
      m_undo(undo),
      m_modes(modes)
{
    setObjectName(QStringLiteral("ShapeLinePage"));
    m_style = new LineStyleControl(this);
    m_ends = new ArrowEndsControl(this);
    m_shape = new ShapeTypeControl(this);
    // The commands behind these two are not built yet: visible, but disabled.
    unavailable_control::mark(m_style->combo(), qh::tr("Line style"));
    unavailable_control::mark(m_ends->start_combo(), qh::tr("Arrow ends"));
    unavailable_control::mark(m_ends->end_combo(), qh::tr("Arrow ends"));

    QHBoxLayout* row = build_row_layout(this);
    if (m_swatches)
        row->addWidget(m_swatches);
    row->addWidget(m_stroke);
    row->addWidget(m_style);
    row->addWidget(m_ends);
    row->addWidget(m_shape);
    row->addStretch(1);

    connect(m_stroke, &StrokeWidthControl::widthChanged, this, &ShapeLinePage::on_width);
    connect(m_shape, &ShapeTypeControl::typeChanged, this, &ShapeLinePage::on_shape_type);
}

int ShapeLinePage::stroke_width_of(const CanvasObjectItem* item)
{
    if (!item)
        return 0;
    if (qobject_cast<const SelectablePathItem*>(item))
        return int(item->custom_pen_width());
    const QPen pen = item->pen();
    if (pen.style() == Qt::NoPen)
        return int(item->custom_pen_width());
    return int(pen.widthF());
}

Qt::PenStyle ShapeLinePage::line_style_of(const CanvasObjectItem* item)
{
    if (!item)
        return Qt::SolidLine;
    if (const auto custom = item->custom_pen_style())
        return *custom;
    const Qt::PenStyle pen_style = item->pen().style();
    return pen_style == Qt::NoPen ? Qt::SolidLine : pen_style;
}

bool ShapeLinePage::is_line(const CanvasObjectItem* item) { return qobject_cast<const SelectableLineBaseItem*>(item); }

bool ShapeLinePage::is_swappable(const CanvasObjectItem* item)
{
    shape_subtypes::SwapTraits traits;
    traits.present = item != nullptr;
    traits.is_path_item = qobject_cast<const SelectablePathItem*>(item) != nullptr;
    traits.is_line_based = is_line(item);
    traits.is_highlight_box = qobject_cast<const SelectableHighlightItem*>(item) != nullptr;
    traits.is_callout = item &&
        (item->inherits("CalloutItem") ||
         item->element_name().compare(QLatin1String("Callout"), Qt::CaseInsensitive) == 0);
    // Only rectangle-based shapes can regenerate another outline here.
    return shape_subtypes::is_swappable_shape(traits) && qobject_cast<const SelectableRectItem*>(item);
}

QString ShapeLinePage::subtype_of(const CanvasObjectItem* item)
{
    if (!item)
        return {};
    return shape_subtypes::subtype_from_element_name(item->element_name()).value_or(QString());
}

void ShapeLinePage::populate(const QList<CanvasObjectItem*>& items)
{
    if (items.isEmpty() || !items.first())
        return;
    CanvasObjectItem* item = items.first();
    m_stroke->set_width(stroke_width_of(item));
    m_style->set_style(line_style_of(item));
    const bool line = is_line(item);
    m_ends->setVisible(line);
    if (auto* base = qobject_cast<SelectableLineBaseItem*>(item)) {
        const QStringList& ids = line_heads::head_styles();
        m_ends->set_ends(ids.value(int(base->start_head()), QStringLiteral("none")),
                         ids.value(int(base->end_head()), QStringLiteral("none")));
    }
    const bool swappable = is_swappable(item);
    m_shape->setVisible(swappable);
    if (swappable)
        if (const QString subtype = subtype_of(item); !subtype.isEmpty())
            m_shape->set_subtype(subtype);
    if (!m_swatches)
        return;
    const QString mode = m_modes ? m_modes->current_mode() : QString();
    const QString subtype = m_modes ? m_modes->current_subtype().value_or(QString()) : QString();
    const color_support::Support support = ColorPickerManager::get_color_support(item, mode, subtype);
    m_swatches->set_no_fill_mode(!support.fill);
    m_swatches->set_no_line_mode(!support.line);
    const ColorPickerManager::ItemColors colours = ColorPickerManager::get_item_colors(item);
    if (colours.line)
        m_swatches->set_line_color(*colours.line);
    if (colours.fill)
        m_swatches->set_fill_color(*colours.fill);
}

void ShapeLinePage::on_width(int width)
{
    const QList<CanvasObjectItem*> items = apply_targets();
    if (items.isEmpty() || !m_undo || width <= 0)
        return;
    m_undo->push(new StrokeWidthCommand(items, width));
}

void ShapeLinePage::on_shape_type(const QString& subtype)
{
    if (!m_undo)
        return;
    for (CanvasObjectItem* item : apply_targets())
        if (is_swappable(item) && subtype_of(item) != subtype)
            m_undo->push(new ShapeTypeCommand(item, subtype_of(item), subtype));
}
