/*
 * Builds a menu's title row, with a bold accent title, a stretch and a flat icon button, and
 * paints a fading rule along its bottom edge. A click on the button is passed on as
 * actionTriggered, and header_action() wraps the row in a widget action so that a menu can hold
 * it.
 */
#include "ui/widgets/ribbon/menu_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>

MenuHeader::MenuHeader(const QString& title, const QIcon& icon, const QString& tooltip, QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(ROW_HEIGHT);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    auto* row = new QHBoxLayout(this);
    // The bottom margin of 2 equals RULE_WIDTH, which keeps the title and the button clear of the
    // rule.
    row->setContentsMargins(SIDE_PADDING, 0, 8, 2);
    row->setSpacing(6);

    m_title = new QLabel(title, this);
    QFont title_font = font();
    const qreal points = title_font.pointSizeF() > 0 ? title_font.pointSizeF() : qreal(title_font.pointSize());
    // A 9 point widget font gives an 11 point title; the floor of 1 keeps the size positive, as Qt
    // requires.
    title_font.setPointSizeF(std::max<qreal>(1.0, points + TITLE_POINTS_UP));
    title_font.setBold(true);
    m_title->setFont(title_font);
    m_title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(ACCENT)));
    row->addWidget(m_title);
    row->addStretch(1);

    m_button = new QToolButton(this);
    m_button->setAutoRaise(true);
    m_button->setCursor(Qt::PointingHandCursor);
    // A click on the button leaves keyboard focus where it was.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setIconSize(QSize(18, 18));
    m_button->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; padding: 2px; }"
                       "QToolButton:hover { background: rgba(255,255,255,28); border-radius: 3px; }"));
    if (!icon.isNull())
        m_button->setIcon(icon);
    if (!tooltip.isEmpty())
        m_button->setToolTip(tooltip);
    row->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, &MenuHeader::actionTriggered);
}

void MenuHeader::set_action_icon(const QIcon& icon) { m_button->setIcon(icon); }

void MenuHeader::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(backgroundRole()));
    QColor clear{QLatin1String(ACCENT)};
    clear.setAlpha(0);
    QColor strong{QLatin1String(ACCENT)};
    strong.setAlpha(220);
    // The gradient spans the current width, so the rule is strongest in the middle and vanishes at
    // both ends at whatever width the menu gives it.
    QLinearGradient fade(0, 0, width(), 0);
    fade.setColorAt(0.0, clear);
    fade.setColorAt(0.5, strong);
    fade.setColorAt(1.0, clear);
    painter.setPen(QPen(QBrush(fade), RULE_WIDTH));
    // The pen is 2 px wide and centred on this line, so at height 34 it covers rows 32 and 33.
    const int y = height() - 1;
    painter.drawLine(0, y, width(), y);
}

HeaderAction header_action(QMenu* menu, const QString& title, const QIcon& icon, const QString& tooltip)
{
    HeaderAction made;
    made.header = new MenuHeader(title, icon, tooltip, menu);
    made.action = new QWidgetAction(menu);
    // The action takes ownership of the header and the menu owns the action, so callers delete
    // neither.
    made.action->setDefaultWidget(made.header);
    return made;
}
