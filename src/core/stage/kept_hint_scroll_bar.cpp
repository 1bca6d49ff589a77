#include "core/stage/kept_hint_scroll_bar.h"

#include <QEvent>

KeptHintScrollBar::KeptHintScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

KeptHintScrollBar::Look KeptHintScrollBar::look() const
{
    return {style(),          orientation(), layoutDirection(), isEnabled(),
            isActiveWindow(), underMouse(),  hasFocus(),        isSliderDown()};
}

QSize KeptHintScrollBar::sizeHint() const
{
    const Look now = look();
    if (m_kept_look != now) {
        m_kept_hint = QScrollBar::sizeHint();
        // The hint polishes the bar the first time, which may change its style.
        m_kept_look = look();
    }
    return m_kept_hint;
}

bool KeptHintScrollBar::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::Polish:
    case QEvent::PolishRequest:
    case QEvent::DynamicPropertyChange:
    case QEvent::LocaleChange:
    case QEvent::ScreenChangeInternal:
        // A style sheet's rules may name the bar's properties or measure in
        // the font's units.
        m_kept_look.reset();
        break;
    default:
        break;
    }
    return QScrollBar::event(event);
}
