/*
 * Lays out a name label, a stretch and a close button in one row and colours all three through a
 * single style sheet set on the bar. A click is only passed on as a signal: nothing here leaves
 * focus mode, hides the bar or looks up the name, so the owner does all three.
 */
#include "ui/panels/slide_elements/focus_mode_selection_panel_header.h"

#include "core/runtime/translation.h"
#include "ui/widgets/icons/dynamic_icon_generator.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The first rule matches by class name and stops applying if the class is renamed.
const char HEADER_STYLE[] = "FocusModeSelectionPanelHeader { background-color: #3d3d3d;"
                            " border-bottom: 1px solid #1a1a1a; }"
                            "QLabel { background: transparent; color: #e0e0e0; font-weight: bold; font-size: 11px; }"
                            "QPushButton { background: transparent; border: none; border-radius: 4px;"
                            " padding: 4px; }"
                            "QPushButton:hover { background: #4d4d4d; }"
                            "QPushButton:pressed { background: #5d5d5d; }";

} // namespace

FocusModeSelectionPanelHeader::FocusModeSelectionPanelHeader(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FocusModeSelectionPanelHeader"));
    // A plain QWidget subclass paints its style sheet background only when asked to.
    setAttribute(Qt::WA_StyledBackground);
    // The row has no vertical margins, so the 28 px button leaves 2 px of the 30.
    setFixedHeight(HEIGHT);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(5, 0, 5, 0);
    row->setSpacing(5);
    m_page_label = new QLabel(qh::tr("Focused Page"), this);
    // Names are shown literally; by default a QLabel would render one that looks like markup.
    m_page_label->setTextFormat(Qt::PlainText);
    m_exit_button = new QPushButton(this);
    m_exit_button->setFixedSize(BUTTON_SIZE, BUTTON_SIZE);
    m_exit_button->setToolTip(qh::tr("Exit Focus Mode"));
    // The button carries no text, so a screen reader needs this name.
    m_exit_button->setAccessibleName(qh::tr("Exit Focus Mode"));
    m_exit_button->setIcon(
        get_tool_icon(QStringLiteral("close"), QColor(QStringLiteral("#888888")), {}, QStringLiteral("FRAME_ONLY")));
    m_exit_button->setIconSize(QSize(12, 12));
    row->addWidget(m_page_label);
    row->addStretch(1);
    row->addWidget(m_exit_button);
    setStyleSheet(QString::fromLatin1(HEADER_STYLE));
    connect(m_exit_button, &QPushButton::clicked, this, &FocusModeSelectionPanelHeader::exit_focus_requested);
}

void FocusModeSelectionPanelHeader::set_page_name(const QString& name) { m_page_label->setText(name); }
