/*
 * Shows the width, line style, heads, shape type and colours of the first selected object, and
 * turns picks in the four controls into undoable changes. Showing goes through populate, which
 * uses the static readers and sets the controls without making them emit. Editing goes the other
 * way: a control's signal reaches its handler, which asks for the apply targets at that moment and
 * pushes commands to the undo manager. Undo and redo lead back to populate, so the controls follow
 * the objects.
 */
#include "ui/widgets/ribbon/pages/shape_line_page.h"

#include "core/canvas/selectable_line_base_item.h"
#include "core/engines/canvas/line_heads.h"
#include "core/engines/drawing/shape_subtypes.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/managers/color_picker_manager.h"
#include "core/image_tools/stroke_commands.h"
#include "core/modes/mode_manager.h"
#include "core/ribbon/ribbon_tabs.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/undo/undo_manager.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"
#include "ui/widgets/ribbon/pages/shape_line_controls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QUndoCommand>

#include <algorithm>

namespace {

// The head of a stored id; an unknown id is no head.
ArrowHead head_of(const QString& id)
{
    // The position in the head list is used as the enum value, so list and enum must keep the same
    // order. populate relies on the same match in the other direction.
    const qsizetype index = line_heads::head_styles().indexOf(id);
    return index < 0 ? ArrowHead::None : ArrowHead(index);
}

} // namespace

// Without swatches the row starts at the stroke control and populate skips the colours. A null
// stroke control is replaced by a new one, so the rest of the page can use it without a check.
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

    QHBoxLayout* row = build_row_layout(this);
    if (m_swatches)
        row->addWidget(m_swatches);
    row->addWidget(m_stroke);
    row->addWidget(m_style);
    row->addWidget(m_ends);
    row->addWidget(m_shape);
    // The stretch takes the spare width, so the controls stay together at the start of the row.
    row->addStretch(1);

    connect(m_stroke, &StrokeWidthControl::widthChanged, this, &ShapeLinePage::on_width);
    connect(m_style, &LineStyleControl::styleChanged, this, &ShapeLinePage::on_style);
    connect(m_ends, &ArrowEndsControl::endsChanged, this, &ShapeLinePage::on_ends);
    connect(m_shape, &ShapeTypeControl::typeChanged, this, &ShapeLinePage::on_shape_type);
    // The controls show the selected object as it stands after an undo or a
    // redo too: a value they kept from before would be the base of the next
    // pick (the Stroke arrow stepping from the undone width).
    if (m_undo) {
        // The targets are asked for again at each undo or redo, because the selection may have
        // changed since the page was last filled.
        const auto reread = [this] { populate(apply_targets()); };
        connect(m_undo, &UndoManager::undone, this, reread);
        connect(m_undo, &UndoManager::redone, this, reread);
    }
}

int ShapeLinePage::stroke_width_of(const CanvasObjectItem* item)
{
    if (!item)
        return 0;
    // A path's width is read from its custom value, not from its pen. Other items use the pen, and
    // both ways drop the fraction, so 2.5 reads as 2.
    if (qobject_cast<const SelectablePathItem*>(item))
        return int(item->custom_pen_width());
    const QPen pen = item->pen();
    // A pen that draws nothing does not tell the outline's width, so the custom value stands in
    // for it.
    if (pen.style() == Qt::NoPen)
        return int(item->custom_pen_width());
    return int(pen.widthF());
}

Qt::PenStyle ShapeLinePage::line_style_of(const CanvasObjectItem* item)
{
    if (!item)
        return Qt::SolidLine;
    // A custom style wins over the pen. Without one, a NoPen is reported as solid, since the style
    // box has no entry for it.
    if (const auto custom = item->custom_pen_style())
        return *custom;
    const Qt::PenStyle pen_style = item->pen().style();
    return pen_style == Qt::NoPen ? Qt::SolidLine : pen_style;
}

// The cast of a null item is null, so null counts as no line.
bool ShapeLinePage::is_line(const CanvasObjectItem* item) { return qobject_cast<const SelectableLineBaseItem*>(item); }

// Collects the facts about the item and leaves the decision to shape_subtypes. A null item is
// allowed: the casts give null and `present` is false.
bool ShapeLinePage::is_swappable(const CanvasObjectItem* item)
{
    shape_subtypes::SwapTraits traits;
    traits.present = item != nullptr;
    traits.is_path_item = qobject_cast<const SelectablePathItem*>(item) != nullptr;
    traits.is_line_based = is_line(item);
    traits.is_highlight_box = qobject_cast<const SelectableHighlightItem*>(item) != nullptr;
    // Any one of three signs marks a callout: its class, its property or its element name in any
    // letter case. The leading null check guards the calls that follow.
    traits.is_callout = item &&
        (item->inherits("CalloutItem") || item->property("is_callout").toBool() ||
         item->element_name().compare(QLatin1String("Callout"), Qt::CaseInsensitive) == 0);
    return shape_subtypes::is_swappable_shape(traits);
}

QString ShapeLinePage::subtype_of(const CanvasObjectItem* item)
{
    if (!item)
        return {};
    // A swap renames the container; the object's own name stays as created.
    const QString swapped = item->container_element_name();
    // A rectangle swapped to an ellipse therefore reads as an ellipse. A name that matches no
    // subtype gives an empty string, which the shape box shows as its placeholder.
    return shape_subtypes::subtype_from_element_name(swapped.isEmpty() ? item->element_name() : swapped)
        .value_or(QString());
}

// The pair and the labelled groups, one row.
int ShapeLinePage::declared_height(QWidget* host)
{
    // The parts stand side by side, so the taller one decides: 60 and 52 give a row for 60, not
    // for 112.
    return row_page_height(std::max(FocusModeColorPick::height_in(host), group_height(host)));
}

// Only the first item is shown, though a pick may apply to several. An empty list or a null first
// item leaves the controls as they were.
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
        // The head's enum value serves as the index into the id list; a value outside the list
        // gives "none" instead of reading past its end.
        m_ends->set_ends(ids.value(int(base->start_head()), QStringLiteral("none")),
                         ids.value(int(base->end_head()), QStringLiteral("none")));
    }
    const bool swappable = is_swappable(item);
    m_shape->setVisible(swappable);
    if (swappable)
        m_shape->set_subtype(subtype_of(item));
    if (!m_swatches)
        return;
    // The mode manager is held weakly and may be absent or gone. The colour support is then worked
    // out from the item with no mode and an empty subtype.
    const std::optional<ApplicationMode> mode = m_modes ? std::optional(m_modes->current_mode()) : std::nullopt;
    const QString subtype = m_modes ? m_modes->current_subtype().value_or(QString()) : QString();
    const color_support::Support support = ColorPickerManager::get_color_support(item, mode, subtype);
    m_swatches->set_no_fill_mode(!support.fill);
    m_swatches->set_no_line_mode(!support.line);
    const ColorPickerManager::ItemColors colours = ColorPickerManager::get_item_colors(item);
    // A colour the item does not report leaves that swatch at its earlier colour.
    if (colours.line)
        m_swatches->set_line_color(*colours.line);
    if (colours.fill)
        m_swatches->set_fill_color(*colours.fill);
}

// The same restyle commands as the canvas's right-click menu, so both
// store the same keys and read as the same undo steps.
void ShapeLinePage::on_width(int width)
{
    const QList<CanvasObjectItem*> items = apply_targets();
    if (items.isEmpty() || !m_undo)
        return;
    // An outline is at least a pixel wide: a 0 is refused and the box shows
    // the width the object keeps.
    if (width <= 0) {
        // set_width does not emit, so putting the old width back does not enter this handler
        // again. With an object 3 wide, entering 0 brings the box back to 3 and pushes nothing.
        m_stroke->set_width(stroke_width_of(items.first()));
        return;
    }
    // One command carries all targets, so a single undo takes the change back for the whole
    // selection.
    m_undo->push(new ChangeStrokeWidthCommand(items, width));
}

void ShapeLinePage::on_style(int style)
{
    const QList<CanvasObjectItem*> items = apply_targets();
    if (items.isEmpty() || !m_undo)
        return;
    m_undo->push(new ChangeLineStyleCommand(items, Qt::PenStyle(style)));
}

void ShapeLinePage::on_ends(const QString& start, const QString& end)
{
    // Heads exist on lines only, so other objects in a mixed selection are left out: two lines and
    // a rectangle give a command for the two lines.
    QList<CanvasObjectItem*> lines;
    for (CanvasObjectItem* item : apply_targets())
        if (is_line(item))
            lines.append(item);
    if (lines.isEmpty() || !m_undo)
        return;
    m_undo->push(new ChangeArrowHeadsCommand(lines, head_of(start), head_of(end)));
}

// One step per shape, in selection order.
void ShapeLinePage::on_shape_type(const QString& subtype)
{
    if (!m_undo)
        return;
    // Items that cannot be swapped or already have the subtype are passed over, so they add no
    // empty undo step: with a rectangle and an ellipse selected, picking ellipse changes the
    // rectangle alone. request_shape_type is asked first, and a command is made here only when it
    // returns false. A null command is not pushed.
    for (CanvasObjectItem* item : apply_targets())
        if (is_swappable(item) && subtype_of(item) != subtype &&
            !request_shape_type({item}, subtype, qh::tr("Shape type")))
            if (QUndoCommand* command = make_shape_type_command(*item, subtype))
                m_undo->push(command);
}
