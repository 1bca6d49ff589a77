#include "ui/widgets/ribbon/pages/text_page.h"

#include "core/image_tools/text_box_item.h"
#include "core/image_tools/text_edit_commands.h"
#include "core/ribbon/ribbon_tabs.h"
#include "core/runtime/translation.h"
#include "core/undo/undo_manager.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace {

const QStringList KEYS = {QStringLiteral("font_family"), QStringLiteral("font_size"), QStringLiteral("bold"),
                          QStringLiteral("italic"),      QStringLiteral("underline"), QStringLiteral("strikeout"),
                          QStringLiteral("alignment")};

QPushButton* toggle(QWidget* parent, const QString& text, const QString& tip, const char* name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    button->setFixedSize(RibbonPage::CONTROL_H, RibbonPage::CONTROL_H);
    button->setToolTip(tip);
    return button;
}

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
    QFont font = m_bold->font();
    font.setBold(true);
    m_bold->setFont(font);
    font = m_italic->font();
    font.setItalic(true);
    m_italic->setFont(font);
    m_alignment = new QComboBox(this);
    m_alignment->setObjectName(QStringLiteral("ribbon_alignment"));
    m_alignment->setFixedSize(84, RibbonPage::CONTROL_H);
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

    // A pick or Enter, not every typed letter.
    connect(m_family, &QComboBox::textActivated, this, &TextPropertiesRow::changed);
    connect(m_size, &QSpinBox::valueChanged, this, &TextPropertiesRow::changed);
    for (QPushButton* button : {m_bold, m_italic, m_underline, m_strikeout})
        connect(button, &QPushButton::toggled, this, &TextPropertiesRow::changed);
    connect(m_alignment, &QComboBox::currentIndexChanged, this, &TextPropertiesRow::changed);
}

void TextPropertiesRow::changed() { emit properties_changed(properties()); }

void TextPropertiesRow::set_properties(const QVariantMap& p)
{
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
    const int index = m_alignment->findData(horizontal(p.value(QStringLiteral("alignment")).toInt()));
    m_alignment->setCurrentIndex(index >= 0 ? index : 0);
}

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

RibbonTextPage::RibbonTextPage(ApplyTargetProvider provider, UndoManager* undo, QWidget* parent)
    : RibbonPage(std::move(provider), parent), m_undo(undo)
{
    setObjectName(QStringLiteral("TextPage"));
    m_swatches = new FocusModeColorPick(this);
    m_swatches->set_text_mode(true);
    m_panel = new TextPropertiesRow(this);
    pin_natural_width(m_panel);
    QHBoxLayout* row = build_row_layout(this);
    row->addWidget(m_swatches);
    row->addWidget(m_panel, 0, Qt::AlignTop);
    row->addStretch(1);
    connect(m_panel, &TextPropertiesRow::properties_changed, this, &RibbonTextPage::on_properties_changed);
}

QVariantMap RibbonTextPage::properties_of(const TextBoxItem* box)
{
    const QVariantMap content = box ? box->content_section() : QVariantMap{};
    auto value = [&](const QString& key, const QVariant& fallback) {
        const QVariant v = content.value(key);
        return v.isValid() ? v : fallback;
    };
    return {{QStringLiteral("font_family"), value(QStringLiteral("font_family"), QStringLiteral("Arial"))},
            {QStringLiteral("font_size"), value(QStringLiteral("font_size"), 12)},
            {QStringLiteral("bold"), value(QStringLiteral("bold"), false)},
            {QStringLiteral("italic"), value(QStringLiteral("italic"), false)},
            {QStringLiteral("underline"), value(QStringLiteral("underline"), false)},
            {QStringLiteral("strikeout"), value(QStringLiteral("strikeout"), false)},
            {QStringLiteral("alignment"), value(QStringLiteral("alignment"), int(Qt::AlignLeft))}};
}

// The pair and the font, style and align groups, one row.
int RibbonTextPage::declared_height(QWidget* host)
{
    return row_page_height(std::max(FocusModeColorPick::height_in(host), group_height(host)));
}

void RibbonTextPage::populate(const QList<CanvasObjectItem*>& items)
{
    for (CanvasObjectItem* item : items)
        if (auto* box = qobject_cast<TextBoxItem*>(item)) {
            m_panel->set_properties(properties_of(box));
            return;
        }
}

void RibbonTextPage::on_properties_changed(const QVariantMap& values)
{
    if (!m_undo)
        return;
    for (CanvasObjectItem* item : apply_targets()) {
        auto* box = qobject_cast<TextBoxItem*>(item);
        if (!box)
            continue;
        const QVariantMap old = properties_of(box);
        bool differs = false;
        for (const QString& key : KEYS)
            if (key == QLatin1String("alignment")
                    ? horizontal(old.value(key).toInt()) != horizontal(values.value(key).toInt())
                    : old.value(key) != values.value(key))
                differs = true;
        if (!differs)
            continue;
        m_undo->push(
            new ChangeTextPropertiesCommand({box->object_id()}, {old}, values, qh::tr("Change text properties")));
        box->update();
    }
}
