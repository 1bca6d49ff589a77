/*
 * Builds four exclusive brush buttons and a size field over one PaintbrushControls object. Clicks
 * and edited text go straight to the controls, and their settings_changed signal leads to
 * show_state, which redraws both parts with signals blocked. The controls are held by a guarded
 * pointer, so once they are gone, or if none were given, input and refresh do nothing.
 */
#include "ui/panels/paintbrushes/paintbrushes_panel.h"

#include "core/image_tools/paintbrush_controls.h"
#include "core/runtime/translation.h"
#include "ui/widgets/buttons/default_button.h"
#include "ui/widgets/icons/icon_tint.h"
#include "ui/widgets/inputs/labeled_input.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The label is English source text, translated when its button is made. The type is the
// untranslated key: it goes to the controls, indexes m_buttons and ends the object name, so
// changing one breaks the match in show_state.
struct BrushEntry
{
    const char* label;
    const char* type;
};

constexpr BrushEntry BRUSHES[] = {{QT_TRANSLATE_NOOP("QuillHarbor", "Hard Round"), "hard_round"},
                                  {QT_TRANSLATE_NOOP("QuillHarbor", "Soft Round"), "soft_round"},
                                  {QT_TRANSLATE_NOOP("QuillHarbor", "Flat Brush"), "flat"},
                                  {QT_TRANSLATE_NOOP("QuillHarbor", "Calligraphy"), "calligraphy"}};

// Appended to the button's own sheet, so these rules win ties. Hover comes after checked with
// equal weight: a checked button under the mouse turns grey but keeps its bold text and blue
// border.
const QString BUTTON_STYLE = QStringLiteral("QPushButton { font-size: 10px; }"
                                            "QPushButton:checked { background: #2196F3; color: white;"
                                            " font-weight: bold; border: 1px solid #1976D2; }"
                                            "QPushButton:hover { background: #555555; color: #eeeeee; }");

} // namespace

PaintbrushesPanel::PaintbrushesPanel(PaintbrushControls* controls, QWidget* parent)
    : QWidget(parent), m_controls(controls)
{
    setObjectName(QStringLiteral("PaintbrushesPanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(0);
    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("PaintbrushesContainer"));
    outer->addWidget(box);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);

    auto* title_row = new QHBoxLayout();
    // The brush is our glyph: no installed font has the brush symbol.
    auto* glyph = new QLabel(box);
    glyph->setPixmap(glyph_icon(QStringLiteral("svg_icon_Paintbrush"), QColor(0x8a, 0x90, 0x99), 16).pixmap(16, 16));
    title_row->addWidget(glyph);
    title_row->addSpacing(4);
    auto* title = new QLabel(qh::tr("Paintbrushes"), box);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11px;"));
    title_row->addWidget(title);
    title_row->addStretch();
    column->addLayout(title_row);

    auto* grid = new QGridLayout();
    grid->setSpacing(2);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    int index = 0;
    for (const BrushEntry& entry : BRUSHES) {
        auto* button = new DefaultButton(qh::tr(entry.label), box);
        button->setCheckable(true);
        button->setFixedHeight(22);
        button->setMinimumWidth(75);
        button->setStyleSheet(button->styleSheet() + BUTTON_STYLE);
        const QString type = QLatin1String(entry.type);
        button->setObjectName(QStringLiteral("paintbrush_") + type);
        m_group->addButton(button);
        m_buttons.insert(type, button);
        // Fills two columns row by row: index 3 lands in row 1, column 1.
        grid->addWidget(button, index / 2, index % 2);
        ++index;
        // The clicked signal comes from the user, not from setChecked, so show_state cannot
        // trigger a write here. The type is captured by value because the loop's copy ends with
        // each pass.
        connect(button, &QPushButton::clicked, this, [this, type] {
            if (m_controls)
                m_controls->set_paintbrush_type(type);
        });
    }
    column->addLayout(grid);
    column->addSpacing(5);

    m_size = new LabeledInput(qh::tr("Size:"), m_controls ? int(m_controls->size()) : 20, box);
    m_size->setObjectName(QStringLiteral("PaintbrushSize"));
    // The kit's label is sized for one letter; this one is a word.
    m_size->label->setFixedWidth(m_size->label->fontMetrics().horizontalAdvance(m_size->label->text()) + 6);
    column->addWidget(m_size);
    column->addStretch();
    // Connected after the field has its first text, so building the panel writes no size.
    connect(m_size->lineEdit(), &QLineEdit::textChanged, this, &PaintbrushesPanel::on_size_text);

    if (m_controls)
        connect(m_controls, &PaintbrushControls::settings_changed, this, &PaintbrushesPanel::show_state);
    show_state();
}

void PaintbrushesPanel::on_size_text(const QString& text)
{
    if (!m_controls)
        return;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Every intermediate text counts; out of range or not a number: ignored.
    if (!ok || !std::isfinite(value) || value < MIN_SIZE || value > MAX_SIZE)
        return;
    m_controls->set_size(value);
}

void PaintbrushesPanel::show_state()
{
    if (!m_controls)
        return;
    const QString type = m_controls->paintbrush_type();
    {
        // An exclusive group keeps one button checked; with no type none is.
        m_group->setExclusive(false);
        // A type that matches no key unchecks all the buttons. The blocker keeps listeners from
        // taking this refresh for a user's choice.
        for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
            const QSignalBlocker block(it.value());
            it.value()->setChecked(it.key() == type);
        }
        m_group->setExclusive(true);
    }
    try {
        const QString shown = QString::number(int(m_controls->size()));
        // Equal text is left alone, since setting it would move the cursor while the user types.
        // Without the blocker a size of 12.7, shown as 12, would come back through on_size_text
        // and be stored as 12.
        if (m_size->text() != shown) {
            const QSignalBlocker block(m_size->lineEdit());
            m_size->setText(shown);
        }
    } catch (const std::exception&) {
        // The field shows what it can; a failure leaves it as it was.
    }
}
