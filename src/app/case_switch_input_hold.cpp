/*
 * Holds back user input by filtering events on the application object from construction to
 * destruction. Each event reaches eventFilter, which asks is_user_input for its kind, swallows
 * input, and passes on only input whose receiver is the widget given to allow or lies inside it.
 */
#include "app/case_switch_input_hold.h"

#include <QCoreApplication>
#include <QEvent>

CaseSwitchInputHold::CaseSwitchInputHold(QObject* parent) : QObject(parent)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

CaseSwitchInputHold::~CaseSwitchInputHold()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool CaseSwitchInputHold::is_user_input(int event_type)
{
    // This list alone defines what is held. A type not named here, such as DragLeave or a focus
    // change, is delivered as usual.
    switch (event_type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::GraphicsSceneMousePress:
    case QEvent::GraphicsSceneMouseRelease:
    case QEvent::GraphicsSceneMouseDoubleClick:
    case QEvent::GraphicsSceneDragEnter:
    case QEvent::GraphicsSceneDragMove:
    case QEvent::GraphicsSceneDrop:
    case QEvent::GraphicsSceneWheel:
    case QEvent::GraphicsSceneContextMenu:
        return true;
    default:
        return false;
    }
}

void CaseSwitchInputHold::allow(QWidget* widget) { m_allowed = widget; }

bool CaseSwitchInputHold::eventFilter(QObject* watched, QEvent* event)
{
    if (is_user_input(event->type())) {
        if (m_allowed && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            // isAncestorOf is false for the widget itself, hence the separate comparison. It also
            // stops at window borders, so a dialog opened from the allowed widget is held too.
            if (widget == m_allowed || m_allowed->isAncestorOf(widget))
                return QObject::eventFilter(watched, event);
        }
        // A drop refused, so the source does not take it as delivered.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)
            event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
