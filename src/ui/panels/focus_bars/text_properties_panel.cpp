/*
 * Edits one set of text properties in a row of controls: a family menu, a size field, four style
 * toggles and three alignment buttons. A user's change lands in the controls or in m_family and
 * m_alignment, and then properties_changed is emitted; current() reads the set back from the same
 * places. In the other direction set_properties fills the controls from a map with the panel's
 * signals blocked, so showing a style is not reported as an edit.
 */
#include "ui/panels/focus_bars/text_properties_panel.h"

#include "core/runtime/translation.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// An alignment button draws its own lines of text: the marks that name the
// alignments are missing from common fonts and would show as empty boxes.
class AlignmentButton : public QPushButton
{
public:
    AlignmentButton(Qt::Alignment alignment, QWidget* parent) : QPushButton(parent), m_alignment(alignment) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The base class paints the button's face first, because the lines have to lie on top of
        // it.
        QPushButton::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, false);
        const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
        // For a 30 by 30 button the box is 14 wide and 12 high: the lines are 14, 8, 14 and 8
        // pixels long, start 4 pixels apart from the box's top and are 2 thick. The fourth starts
        // right below the box.
        const QRect box = rect().adjusted(8, 9, -8, -9);
        const int widths[] = {box.width(), box.width() * 3 / 5, box.width(), box.width() * 3 / 5};
        const int step = box.height() / 3;
        for (int i = 0; i < 4; ++i) {
            const int w = widths[i];
            // In that box of 14 a short line of 8 moves in by 3 pixels when centred and by 6 when
            // right-aligned. QRect::right() is the last pixel inside the box, hence the 1 added
            // there.
            int x = box.left();
            if (m_alignment == Qt::AlignHCenter)
                x += (box.width() - w) / 2;
            else if (m_alignment == Qt::AlignRight)
                x = box.right() + 1 - w;
            painter.fillRect(QRect(x, box.top() + i * step, w, 2), ink);
        }
    }

private:
    Qt::Alignment m_alignment;
};

} // namespace

const QStringList& TextPropertiesPanel::font_families()
{
    // Built on the first call and shared afterwards; the order here is the order of the menu.
    static const QStringList families{QStringLiteral("Arial"),         QStringLiteral("Times New Roman"),
                                      QStringLiteral("Courier New"),   QStringLiteral("Verdana"),
                                      QStringLiteral("Tahoma"),        QStringLiteral("Georgia"),
                                      QStringLiteral("Comic Sans MS"), QStringLiteral("Impact"),
                                      QStringLiteral("Trebuchet MS")};
    return families;
}

TextPropertiesPanel::TextPropertiesPanel(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);
    font_button = new DefaultBtnDropdown(this, QStringLiteral("Arial"), {}, {}, {}, 140, 24, 30);
    font_button->main_button->setObjectName(QStringLiteral("TextFontButton"));
    font_button->main_button->setStyleSheet(
        QStringLiteral("QPushButton#TextFontButton { text-align: left; padding-left: 10px; font-size: 13px; }"));
    for (const QString& family : font_families())
        font_button->add_menu_action(family, [this, family] {
            // The member changes before the signal, so a listener that asks current() gets the new
            // family.
            m_family = family;
            font_button->set_main_text(family);
            emit properties_changed(properties());
        });
    if (font_button->menu())
        font_button->menu()->setStyleSheet(QStringLiteral("QMenu::item { padding: 4px 20px 4px 10px; }"));
    row->addWidget(font_button);

    size_input = new QLineEdit(QStringLiteral("24"), this);
    size_input->setFixedSize(40, 30);
    size_input->setMaxLength(4);
    size_input->setStyleSheet(
        QStringLiteral("QLineEdit { border-radius: 4px; padding: 4px; font-size: 13px; font-weight: bold; }"));
    row->addWidget(size_input);
    // Fires on Return or when the field is left, not on each key, so typing 18 does not pass
    // through size 1.
    connect(size_input, &QLineEdit::editingFinished, this, [this] { emit properties_changed(properties()); });

    // Without an alignment this makes a plain button that shows its text, otherwise one that draws
    // its lines. Each call also appends to the row, so the order of calls is the order on screen.
    auto toggle = [this, row](const QString& text, const QString& tip, Qt::Alignment drawn = {}) {
        QPushButton* b = drawn ? new AlignmentButton(drawn, this) : new QPushButton(text, this);
        b->setCheckable(true);
        b->setFixedSize(30, 30);
        b->setToolTip(tip);
        b->setObjectName(QStringLiteral("TextToggleButton"));
        b->setStyleSheet(QStringLiteral(
            "QPushButton#TextToggleButton { border-radius: 4px; font-weight: bold; font-size: 13px; padding: 0; }"));
        row->addWidget(b);
        return b;
    };
    bold_button = toggle(QStringLiteral("B"), qh::tr("Bold"));
    italic_button = toggle(QStringLiteral("I"), qh::tr("Italic"));
    underline_button = toggle(QStringLiteral("U"), qh::tr("Underline"));
    strike_button = toggle(QStringLiteral("S"), qh::tr("Strike-through"));
    // Unlike toggled, clicked is not emitted by setChecked, so filling the toggles from code does
    // not run this.
    for (QPushButton* b : {bold_button, italic_button, underline_button, strike_button})
        connect(b, &QPushButton::clicked, this, [this] { emit properties_changed(properties()); });

    auto* separator = new QFrame(this);
    separator->setObjectName(QStringLiteral("TextToolSeparator"));
    separator->setFrameShape(QFrame::VLine);
    separator->setFixedWidth(1);
    separator->setContentsMargins(5, 2, 5, 2);
    row->addWidget(separator);

    align_left_button = toggle({}, qh::tr("Align Left"), Qt::AlignLeft);
    align_center_button = toggle({}, qh::tr("Align Center"), Qt::AlignHCenter);
    align_right_button = toggle({}, qh::tr("Align Right"), Qt::AlignRight);
    const QList<QPair<QPushButton*, Qt::Alignment>> aligns{{align_left_button, Qt::AlignLeft},
                                                           {align_center_button, Qt::AlignHCenter},
                                                           {align_right_button, Qt::AlignRight}};
    for (const auto& [button, alignment] : aligns) {
        // A plain copy, because before C++20 a lambda cannot capture a structured binding.
        const Qt::Alignment a = alignment;
        connect(button, &QPushButton::clicked, this, [this, a] { set_alignment(a); });
    }
    // Runs after the three alignment buttons are made, since it uses them all.
    show_alignment(m_alignment);
}

void TextPropertiesPanel::show_alignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    // A click flips a checkable button, so clicking the alignment already chosen switches its
    // button off; setting all three again turns it back on and leaves at most one checked.
    align_left_button->setChecked(alignment == Qt::AlignLeft);
    align_center_button->setChecked(alignment == Qt::AlignHCenter);
    align_right_button->setChecked(alignment == Qt::AlignRight);
}

void TextPropertiesPanel::set_alignment(Qt::Alignment alignment)
{
    show_alignment(TextProperties::alignment_from(int(alignment)));
    emit properties_changed(properties());
}

TextProperties TextPropertiesPanel::current() const
{
    TextProperties p;
    p.font_family = m_family;
    // Read from the field at each call, so a size still being typed counts too.
    p.font_size = TextProperties::parse_font_size(size_input->text());
    p.bold = bold_button->isChecked();
    p.italic = italic_button->isChecked();
    p.underline = underline_button->isChecked();
    p.strikeout = strike_button->isChecked();
    p.alignment = m_alignment;
    return p;
}

void TextPropertiesPanel::set_properties(const QVariantMap& map)
{
    // Holds back this panel's own signals until the method returns; the child controls can still
    // emit theirs.
    const QSignalBlocker block(this);
    // Keys the map lacks leave their control as it is: a map with only bold and a font_size of 18
    // keeps the family, the alignment and the other toggles.
    if (map.contains(QStringLiteral("font_family"))) {
        m_family = map.value(QStringLiteral("font_family")).toString();
        font_button->set_main_text(m_family);
    }
    if (map.contains(QStringLiteral("font_size")))
        size_input->setText(QString::number(map.value(QStringLiteral("font_size")).toInt()));
    const QList<QPair<const char*, QPushButton*>> flags{{"bold", bold_button},
                                                        {"italic", italic_button},
                                                        {"underline", underline_button},
                                                        {"strikeout", strike_button}};
    for (const auto& [key, button] : flags)
        if (map.contains(QLatin1String(key)))
            button->setChecked(map.value(QLatin1String(key)).toBool());
    if (map.contains(QStringLiteral("alignment")))
        show_alignment(TextProperties::alignment_from(map.value(QStringLiteral("alignment"))));
}
