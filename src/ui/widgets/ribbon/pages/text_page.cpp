/*
 * Shows the font, style flags and alignment of the first selected text box and writes changes to
 * the stored text boxes. A control in the row emits a map holding just its own property; the page
 * passes it to text_box_content::restyle with the ids of the selected boxes. The document's
 * object_changed signal then fills the row again from the stored content, not from the canvas
 * item. The row's signals are blocked while it is filled, which keeps this circle from turning a
 * refresh into another edit. Without a document, edits are dropped and the row shows empty
 * defaults.
 */
#include "ui/widgets/ribbon/pages/text_page.h"

#include "core/image_tools/text_box_item.h"
#include "core/document/case_document.h"
#include "core/image_tools/text_box_content.h"
#include "core/ribbon/ribbon_tabs.h"
#include "core/runtime/translation.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace {

// Makes a square button that stays down while its property is on. Its toggled signal fires for
// setChecked as well as for clicks, which is why set_properties has to block it.
QPushButton* toggle(QWidget* parent, const QString& text, const QString& tip, const char* name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    button->setFixedSize(RibbonPage::CONTROL_H, RibbonPage::CONTROL_H);
    button->setToolTip(tip);
    return button;
}

// Keeps the horizontal flags and drops the vertical ones: AlignHCenter with AlignTop is 0x24, and
// the mask 0x1f leaves 0x04, AlignHCenter.
int horizontal(int alignment) { return alignment & int(Qt::AlignHorizontal_Mask); }

} // namespace

TextPropertiesRow::TextPropertiesRow(QWidget* parent) : QWidget(parent)
{
    m_family = new QFontComboBox(this);
    m_family->setObjectName(QStringLiteral("ribbon_font_family"));
    m_family->setFixedSize(150, RibbonPage::CONTROL_H);
    m_size = new QSpinBox(this);
    m_size->setObjectName(QStringLiteral("ribbon_font_size"));
    m_size->setRange(1, 400);
    m_size->setFixedSize(56, RibbonPage::CONTROL_H);
    m_bold = toggle(this, QStringLiteral("B"), qh::tr("Bold"), "ribbon_bold");
    m_italic = toggle(this, QStringLiteral("I"), qh::tr("Italic"), "ribbon_italic");
    m_underline = toggle(this, QStringLiteral("U"), qh::tr("Underline"), "ribbon_underline");
    m_strikeout = toggle(this, QStringLiteral("S"), qh::tr("Strike-through"), "ribbon_strikeout");
    // Each font starts as a copy of the button's own, so family and size stay as they are. It is
    // read again for the italic button, or that one would turn bold too.
    QFont font = m_bold->font();
    font.setBold(true);
    m_bold->setFont(font);
    font = m_italic->font();
    font.setItalic(true);
    m_italic->setFont(font);
    m_alignment = new QComboBox(this);
    m_alignment->setObjectName(QStringLiteral("ribbon_alignment"));
    m_alignment->setFixedSize(84, RibbonPage::CONTROL_H);
    // The data are bare horizontal flags. A stored alignment also carries vertical flags and must
    // be masked before it is looked up here.
    m_alignment->addItem(qh::tr("Left"), int(Qt::AlignLeft));
    m_alignment->addItem(qh::tr("Center"), int(Qt::AlignHCenter));
    m_alignment->addItem(qh::tr("Right"), int(Qt::AlignRight));
    m_alignment->addItem(qh::tr("Justify"), int(Qt::AlignJustify));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(RibbonPage::GROUP_SPACING);
    auto* font_group = new QWidget(this);
    RibbonPage::build_labeled_control(font_group, qh::tr("Font"), {m_family, m_size});
    auto* style_group = new QWidget(this);
    RibbonPage::build_labeled_control(style_group, qh::tr("Style"), {m_bold, m_italic, m_underline, m_strikeout});
    auto* align_group = new QWidget(this);
    RibbonPage::build_labeled_control(align_group, qh::tr("Align"), {m_alignment});
    row->addWidget(font_group);
    row->addWidget(style_group);
    row->addWidget(align_group);

    // A pick or Enter, not every typed letter; each control sends its own
    // value alone, so a click on Bold changes nothing but the weight.
    connect(m_family, &QComboBox::textActivated, this, [this](const QString& family) {
        emit properties_changed({{QStringLiteral("font_family"), family}});
    });
    // With tracking off, typing 24 emits once with 24 when the entry is finished, instead of first
    // emitting 2. The arrows still emit at each step.
    m_size->setKeyboardTracking(false);
    connect(m_size, &QSpinBox::valueChanged, this, [this](int size) {
        emit properties_changed({{QStringLiteral("font_size"), size}});
    });
    const std::pair<QPushButton*, QString> flags[] = {{m_bold, QStringLiteral("bold")},
                                                      {m_italic, QStringLiteral("italic")},
                                                      {m_underline, QStringLiteral("underline")},
                                                      {m_strikeout, QStringLiteral("strikeout")}};
    for (const auto& flag : flags) {
        // The lambda outlives the local array of flags, so it holds its own copy of the key.
        const QString key = flag.second;
        connect(flag.first, &QPushButton::toggled, this, [this, key](bool on) {
            emit properties_changed({{key, on}});
        });
    }
    connect(m_alignment, &QComboBox::currentIndexChanged, this, [this] {
        // Only the horizontal flag is sent. The page adds each box's vertical flag before storing
        // it.
        emit properties_changed({{QStringLiteral("alignment"), m_alignment->currentData().toInt()}});
    });
}

// Fills the row from a map of properties. Missing keys read as empty, 0 or false, so an empty map
// shows no family, size 1 (0 is raised to the lowest allowed size), all flags off and Left.
void TextPropertiesRow::set_properties(const QVariantMap& p)
{
    // The blockers last to the end of the function. Without them each value that changes here
    // would go out as an edit, and the first box's properties would be written to every selected
    // text box.
    const QSignalBlocker b1(m_family), b2(m_size), b3(m_bold), b4(m_italic), b5(m_underline), b6(m_strikeout),
        b7(m_alignment);
    // The stored name as it is: a family this system lacks would otherwise
    // show (and be written back as) its substitute.
    m_family->setCurrentText(p.value(QStringLiteral("font_family")).toString());
    m_size->setValue(p.value(QStringLiteral("font_size")).toInt());
    m_bold->setChecked(p.value(QStringLiteral("bold")).toBool());
    m_italic->setChecked(p.value(QStringLiteral("italic")).toBool());
    m_underline->setChecked(p.value(QStringLiteral("underline")).toBool());
    m_strikeout->setChecked(p.value(QStringLiteral("strikeout")).toBool());
    // Right with vertical centre is 0x82; masked it is 0x02 and finds Right. An alignment that is
    // not listed falls back to Left.
    const int index = m_alignment->findData(horizontal(p.value(QStringLiteral("alignment")).toInt()));
    m_alignment->setCurrentIndex(index >= 0 ? index : 0);
}

// Reads the whole row at once, with the same keys as set_properties. The alignment box knows no
// vertical part, so AlignTop is added: Justify gives 0x08 with 0x20, or 0x28.
QVariantMap TextPropertiesRow::properties() const
{
    return {{QStringLiteral("font_family"), m_family->currentText()},
            {QStringLiteral("font_size"), m_size->value()},
            {QStringLiteral("bold"), m_bold->isChecked()},
            {QStringLiteral("italic"), m_italic->isChecked()},
            {QStringLiteral("underline"), m_underline->isChecked()},
            {QStringLiteral("strikeout"), m_strikeout->isChecked()},
            {QStringLiteral("alignment"), m_alignment->currentData().toInt() | int(Qt::AlignTop)}};
}

RibbonTextPage::RibbonTextPage(ApplyTargetProvider provider, CaseDocument* document, QWidget* parent)
    : RibbonPage(std::move(provider), parent), m_document(document)
{
    setObjectName(QStringLiteral("TextPage"));
    m_swatches = new FocusModeColorPick(this);
    m_swatches->set_text_mode(true);
    m_panel = new TextPropertiesRow(this);
    pin_natural_width(m_panel);
    QHBoxLayout* row = build_row_layout(this);
    row->addWidget(m_swatches);
    // The top alignment keeps the panel at its own height when the swatches make the row taller.
    row->addWidget(m_panel, 0, Qt::AlignTop);
    row->addStretch(1);
    connect(m_panel, &TextPropertiesRow::properties_changed, this, &RibbonTextPage::on_properties_changed);
    // The row shows what is stored: an edit, its undo and its redo alike.
    if (document)
        connect(document, &CaseDocument::object_changed, this, [this](const QString& id) {
            // The targets are read when the signal arrives, so the check is made against the
            // current selection. Changes to objects outside it do not touch the row.
            const QList<CanvasObjectItem*> targets = apply_targets();
            for (CanvasObjectItem* item : targets)
                if (item && item->object_id() == id) {
                    // The whole selection is passed on, not just the changed object: populate
                    // shows the first text box even when the second one changed. One refresh is
                    // enough, hence the return.
                    populate(targets);
                    return;
                }
        });
}

QVariantMap RibbonTextPage::properties_of(const QVariantMap& content)
{
    // The content is read into a style and then written out as a map, the form that set_properties
    // takes.
    return text_box_content::style_section(text_box_content::style_of(content));
}

// The pair and the font, style and align groups, one row.
int RibbonTextPage::declared_height(QWidget* host)
{
    return row_page_height(std::max(FocusModeColorPick::height_in(host), group_height(host)));
}

// Takes the first text box in the list and skips objects of other kinds. With no text box in the
// list the row keeps what it shows.
void RibbonTextPage::populate(const QList<CanvasObjectItem*>& items)
{
    for (CanvasObjectItem* item : items)
        if (auto* box = qobject_cast<TextBoxItem*>(item)) {
            m_panel->set_properties(properties_of(stored_content(box)));
            return;
        }
}

QVariantMap RibbonTextPage::stored_content(const TextBoxItem* box) const
{
    // No document, no box and no record for the id all end in an empty optional, and so in an
    // empty map for the caller.
    const std::optional<ObjectRecord> record = m_document && box ? m_document->object(box->object_id()) : std::nullopt;
    return record ? record->section(MetadataSection::Content) : QVariantMap{};
}

void RibbonTextPage::on_properties_changed(const QVariantMap& values)
{
    if (!m_document)
        return;
    // Boxes are gathered by id because restyle works on the document's records, not on the canvas
    // items. Other objects in the selection are left out.
    QStringList boxes;
    for (CanvasObjectItem* item : apply_targets())
        if (auto* box = qobject_cast<TextBoxItem*>(item))
            boxes.append(box->object_id());
    // The row speaks of the horizontal alignment; each box keeps its vertical one.
    if (values.contains(text_box_content::ALIGNMENT))
        for (const QString& id : std::as_const(boxes)) {
            const std::optional<ObjectRecord> record = m_document->object(id);
            // A box without a record is read from an empty map and so gets the alignment that
            // style_of gives for empty content.
            const int stored = text_box_content::style_of(record ? record->section(MetadataSection::Content)
                                                                 : QVariantMap{})
                                   .alignment;
            // Each box needs its own map, since the joined value can differ. Picking Right (0x02)
            // for a box stored as 0x81, left and vertically centred, gives 0x82, while one stored
            // as 0x21, left and top, gives 0x22. One shared value would move the text of one of
            // them up or down.
            QVariantMap one = values;
            one.insert(text_box_content::ALIGNMENT,
                       horizontal(values.value(text_box_content::ALIGNMENT).toInt()) |
                           (stored & int(Qt::AlignVertical_Mask)));
            // Hence one call per box here, while other properties have the same value for all
            // boxes and go out in a single call below.
            text_box_content::restyle(*m_document, {id}, one, qh::tr("Change text properties"));
        }
    else
        text_box_content::restyle(*m_document, boxes, values, qh::tr("Change text properties"));
}
