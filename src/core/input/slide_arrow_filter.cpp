#include "core/input/slide_arrow_filter.h"

#include "core/stage/canvas_event_router.h"
#include "core/stage/global_stage_canvas.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

SlideArrowFilter::SlideArrowFilter(CanvasEventRouter* router, GlobalStageCanvas* view, QObject* parent)
    : QObject(parent), m_router(router), m_view(view)
{
}

bool SlideArrowFilter::owns_arrows(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
        qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
        qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QComboBox*>(widget);
}

bool SlideArrowFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!event || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        break;
    default:
        return false;
    }
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // A key event is offered to the filter once per receiver on its way up;
    // only the first delivery (the focus widget, or the window) is routed.
    if (!watched || !watched->isWidgetType())
        return false;
    if (QApplication::focusWidget() && watched != QApplication::focusWidget())
        return false;
    if (QApplication::activeModalWidget())
        return false;
    if (owns_arrows(QApplication::focusWidget()))
        return false;
    if (!m_router || !m_view)
        return false;
    // The canvas routes its own keys; routing them here too would hand an
    // arrow the tool passed to the tool a second time.
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == m_view.data() || focus == m_view->viewport()))
        return false;
    // The open transcript editor moves its caret with the arrows.
    if (m_view->property("_transcript_editor_active").toBool())
        return false;
    try {
        return m_router->handle_event(m_view, event);
    } catch (...) {
        return false;
    }
}
