#pragma once

// Whether the controls of the main window can be reached on its screen: a
// control is reachable when it lies inside the screen and no ancestor cuts
// it off, except a scroll area, which the user can scroll to it.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRect>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace reachable {

inline bool is_control(const QWidget* w)
{
    if (qobject_cast<const QScrollBar*>(w))
        return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
        qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
        qobject_cast<const QAbstractSlider*>(w);
}

// The part of `w` its ancestors let show, in global coordinates; an ancestor
// that is the viewport of a scroll area does not cut (it scrolls), but the
// scroll area's own place still has to be on screen.
inline QRect shown_rect(const QWidget* w, bool* scrolls = nullptr)
{
    QRect shown(w->mapToGlobal(QPoint(0, 0)), w->size());
    for (const QWidget* parent = w->parentWidget(); parent; parent = parent->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        if (area && parent == area->viewport()) {
            if (scrolls)
                *scrolls = true;
            // Scrolled into view, the control shows at most as the viewport.
            const QRect port(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
            const QSize fit = shown.size().boundedTo(port.size());
            shown = QRect(port.topLeft(), fit);
            continue;
        }
        if (parent->isWindow())
            break;
        const QRect room(parent->mapToGlobal(QPoint(0, 0)), parent->size());
        shown = shown.intersected(room);
    }
    return shown;
}

// The part of `w` on screen as it stands, no scrolling: every ancestor cuts.
inline QRect in_sight(const QWidget* w)
{
    QRect shown(w->mapToGlobal(QPoint(0, 0)), w->size());
    for (const QWidget* parent = w->parentWidget(); parent && !parent->isWindow(); parent = parent->parentWidget())
        shown = shown.intersected(QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size()));
    return shown;
}

// Controls under `root` that cannot be reached inside `screen`: each named
// with its class, name or text, and where it stands.
inline QStringList unreachable(QWidget* root, const QRect& screen)
{
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!is_control(w) || !w->isVisibleTo(root) || !w->isVisible() || w->width() <= 0 || w->height() <= 0)
            continue;
        const QRect full(w->mapToGlobal(QPoint(0, 0)), w->size());
        const QRect shown = shown_rect(w);
        const bool cut = shown.width() < std::min(full.width(), 8) || shown.height() < std::min(full.height(), 8);
        if (!cut && screen.contains(shown))
            continue;
        QString name = w->objectName();
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && name.isEmpty())
            name = b->text().isEmpty() ? b->toolTip() : b->text();
        QString chain;
        for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
            chain += QStringLiteral(" < %1#%2 %3x%4%5")
                         .arg(QString::fromLatin1(p->metaObject()->className()), p->objectName())
                         .arg(p->width())
                         .arg(p->height())
                         .arg(p->isVisible() ? "" : " hidden");
        name += chain;
        out << QStringLiteral("%1 '%2' at %3,%4 %5x%6 shows %7,%8 %9x%10")
                   .arg(QString::fromLatin1(w->metaObject()->className()), name)
                   .arg(full.x())
                   .arg(full.y())
                   .arg(full.width())
                   .arg(full.height())
                   .arg(shown.x())
                   .arg(shown.y())
                   .arg(shown.width())
                   .arg(shown.height());
    }
    return out;
}

// The widgets under `root` whose minimum width or height is at least
// `limit`: what keeps the window from shrinking to its screen.
inline QStringList wide_minimums(QWidget* root, int limit_w, int limit_h)
{
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        const QSize m = w->minimumSizeHint().expandedTo(w->minimumSize());
        if (m.width() >= limit_w || m.height() >= limit_h)
            out << QStringLiteral("%1 '%2' min %3x%4 (parent %5)")
                       .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                       .arg(m.width())
                       .arg(m.height())
                       .arg(w->parentWidget() ? QString::fromLatin1(w->parentWidget()->metaObject()->className())
                                              : QString());
    }
    return out;
}

} // namespace reachable
