/*
 * Builds the controls for stroke width, line style, arrow heads and shape type, and turns head and
 * shape ids into shown text. The combo boxes keep the id or pen style as item data beside the
 * translated label, so signals and getters work on the data and do not depend on the language.
 * Values given from outside are set with the inner widget's signals blocked, while a user's change
 * passes through as the control's own signal. The boxes are filled before they are connected, so
 * building a control emits nothing.
 */
#include "ui/widgets/ribbon/pages/shape_line_controls.h"

#include "core/engines/canvas/line_heads.h"
#include "core/engines/drawing/shape_subtypes.h"
#include "core/runtime/translation.h"
#include "ui/widgets/ribbon/ribbon_page.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace {

QComboBox* fixed_combo(QWidget* parent, int width)
{
    auto* combo = new QComboBox(parent);
    combo->setFixedSize(width, RibbonPage::CONTROL_H);
    return combo;
}

// Selects the entry whose data equals the value. A value that is not listed gives -1 from findData
// and falls back to entry 0, so the box is not left without a choice.
void select_data(QComboBox* combo, const QVariant& value)
{
    // Without the blocker, showing an object's value would look like a pick and the listener would
    // write it back as an edit. It lasts until the function returns.
    const QSignalBlocker block(combo);
    const int index = combo->findData(value);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

} // namespace

// Ids named here get a translated text. Others take the label at their own position in the
// catalogue, so the two catalogue lists must stay in the same order; an id without a label is
// returned unchanged.
QString head_style_text(const QString& id)
{
    if (id == QLatin1String("none"))
        return qh::tr("None");
    if (id == QLatin1String("triangle"))
        return qh::tr("Filled");
    if (id == QLatin1String("open"))
        return qh::tr("Open");
    if (id == QLatin1String("barb"))
        return qh::tr("Barb");
    if (id == QLatin1String("circle"))
        return qh::tr("Circle");
    if (id == QLatin1String("diamond"))
        return qh::tr("Diamond");
    const qsizetype index = line_heads::head_styles().indexOf(id);
    return index >= 0 && index < line_heads::head_labels().size() ? line_heads::head_labels().at(index) : id;
}

QString shape_subtype_text(const QString& id)
{
    // The macro only marks the texts for translation. They stay English in this static table and
    // are translated at each call, so the table can be built once.
    static const struct
    {
        const char* id;
        const char* text;
    } texts[] = {
        {"rect", QT_TRANSLATE_NOOP("QuillHarbor", "Rectangle")},
        {"rounded_rect", QT_TRANSLATE_NOOP("QuillHarbor", "Rounded")},
        {"ellipse", QT_TRANSLATE_NOOP("QuillHarbor", "Ellipse")},
        {"triangle", QT_TRANSLATE_NOOP("QuillHarbor", "Triangle")},
        {"right_triangle", QT_TRANSLATE_NOOP("QuillHarbor", "R. Triangle")},
        {"diamond", QT_TRANSLATE_NOOP("QuillHarbor", "Diamond")},
        {"hexagon", QT_TRANSLATE_NOOP("QuillHarbor", "Hexagon")},
        {"star", QT_TRANSLATE_NOOP("QuillHarbor", "Star")},
        {"trapezoid", QT_TRANSLATE_NOOP("QuillHarbor", "Trapezoid")},
        {"parallelogram", QT_TRANSLATE_NOOP("QuillHarbor", "Parallelogram")},
    };
    for (const auto& entry : texts)
        if (id == QLatin1String(entry.id))
            return qh::tr(entry.text);
    return shape_subtypes::shape_label(id);
}

StrokeWidthControl::StrokeWidthControl(QWidget* parent) : QWidget(parent)
{
    m_spin = new QSpinBox(this);
    m_spin->setObjectName(QStringLiteral("ribbon_stroke_width"));
    m_spin->setRange(0, 100);
    m_spin->setFixedSize(56, RibbonPage::CONTROL_H);
    RibbonPage::build_labeled_control(this, qh::tr("Stroke"), {m_spin});
    // A typed width is one edit once it is entered (Enter or leaving the
    // field), not one per digit; the arrows step at once.
    m_spin->setKeyboardTracking(false);
    connect(m_spin, &QSpinBox::valueChanged, this, &StrokeWidthControl::widthChanged);
}

void StrokeWidthControl::set_width(double width)
{
    // The fraction is cut off and the spin box clamps to its range: 2.7 shows 2 and 140 shows 100.
    const QSignalBlocker block(m_spin);
    m_spin->setValue(int(width));
}

int StrokeWidthControl::width() const { return m_spin->value(); }

LineStyleControl::LineStyleControl(QWidget* parent) : QWidget(parent)
{
    m_combo = fixed_combo(this, 72);
    m_combo->setObjectName(QStringLiteral("ribbon_line_style"));
    // The style is stored as an int, and set_style looks it up as an int too; both sides must keep
    // the same type for findData to match.
    m_combo->addItem(qh::tr("Solid"), int(Qt::SolidLine));
    m_combo->addItem(qh::tr("Dashed"), int(Qt::DashLine));
    m_combo->addItem(qh::tr("Dotted"), int(Qt::DotLine));
    // Wide enough for the longest style in the user's language.
    m_combo->setFixedWidth(std::max(72, m_combo->sizeHint().width()));
    RibbonPage::build_labeled_control(this, qh::tr("Style"), {m_combo});
    connect(m_combo, &QComboBox::currentIndexChanged, this,
            [this](int) { emit styleChanged(m_combo->currentData().toInt()); });
}

void LineStyleControl::set_style(Qt::PenStyle pen_style) { select_data(m_combo, int(pen_style)); }

Qt::PenStyle LineStyleControl::style() const { return Qt::PenStyle(m_combo->currentData().toInt()); }

ArrowEndsControl::ArrowEndsControl(QWidget* parent) : QWidget(parent)
{
    m_start = fixed_combo(this, 78);
    m_end = fixed_combo(this, 78);
    m_start->setObjectName(QStringLiteral("ribbon_start_head"));
    m_end->setObjectName(QStringLiteral("ribbon_end_head"));
    for (const QString& id : line_heads::head_styles()) {
        m_start->addItem(head_style_text(id), id);
        m_end->addItem(head_style_text(id), id);
    }
    RibbonPage::build_labeled_control(this, qh::tr("Ends"), {m_start, m_end});
    // A change in either box sends both heads: with "none" at the start, picking "triangle" for
    // the end emits "none", "triangle".
    auto emit_both = [this](int) { emit endsChanged(ends().first, ends().second); };
    connect(m_start, &QComboBox::currentIndexChanged, this, emit_both);
    connect(m_end, &QComboBox::currentIndexChanged, this, emit_both);
}

void ArrowEndsControl::set_ends(const QString& start, const QString& end)
{
    select_data(m_start, start);
    select_data(m_end, end);
}

QPair<QString, QString> ArrowEndsControl::ends() const
{
    return {m_start->currentData().toString(), m_end->currentData().toString()};
}

ShapeTypeControl::ShapeTypeControl(QWidget* parent) : QWidget(parent)
{
    m_combo = fixed_combo(this, 104);
    m_combo->setObjectName(QStringLiteral("ribbon_shape_type"));
    for (const QString& id : shape_subtypes::SHAPE_SUBTYPES())
        m_combo->addItem(shape_subtype_text(id), id);
    // A drawn path is none of the listed shapes: the box names it so until
    // one is chosen.
    m_combo->setPlaceholderText(qh::tr("Path"));
    RibbonPage::build_labeled_control(this, qh::tr("Shape"), {m_combo});
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1 means no choice and has no id to send.
        if (index >= 0)
            emit typeChanged(m_combo->currentData().toString());
    });
}

void ShapeTypeControl::set_subtype(const QString& subtype)
{
    const QSignalBlocker block(m_combo);
    // Unlike select_data, a miss is kept as -1. That clears the choice and lets the placeholder
    // show, which a fallback to entry 0 would hide.
    m_combo->setCurrentIndex(m_combo->findData(subtype));
}

QString ShapeTypeControl::subtype() const { return m_combo->currentData().toString(); }
