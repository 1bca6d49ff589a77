/*
 * Joins two push buttons and a one-pixel line into one control of fixed size. The main part's
 * click is passed on as clicked(), while the arrow part runs the menu in a nested event loop. The
 * m_open flag is the one piece of changing state behind the colours: show_menu() sets it around
 * the menu's run and calls apply_styles() each time, because the style sheets are rebuilt from it
 * and the look.
 */
#include "ui/panels/resource_manager/drop_down_button.h"

#include "core/runtime/app_paths.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

DropDownButton::DropDownButton(const Look& look, QWidget* parent) : QWidget(parent), m_look(look)
{
    // Negative radii are replaced here once, so apply_styles() can use both values as they are.
    // With a border radius of 8 and a right radius of 0, the left corners become 8 and the right
    // ones stay square.
    if (m_look.left_radius < 0)
        m_look.left_radius = m_look.border_radius;
    if (m_look.right_radius < 0)
        m_look.right_radius = m_look.border_radius;
    // The extra 1 is the separator's width; the default look gives 70 + 30 + 1 = 101 by 35 pixels.
    const QSize total(m_look.main_width + m_look.dropdown_width + 1, m_look.height);
    setFixedSize(total);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("DropDownFrame"));
    frame->setStyleSheet(QStringLiteral("QFrame#DropDownFrame { background: transparent; border: none; }"));
    frame->setFixedSize(total);
    outer->addWidget(frame);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_main = new QPushButton(m_look.main_text, frame);
    m_main->setObjectName(QStringLiteral("DropDownMain"));
    m_main->setFixedSize(m_look.main_width, m_look.height);
    m_main->setToolTip(m_look.main_tooltip);
    if (!m_look.main_icon.isNull())
        set_main_icon(m_look.main_icon);
    m_separator = new QFrame(frame);
    m_separator->setFixedSize(1, m_look.height);
    m_arrow = new QPushButton(frame);
    m_arrow->setObjectName(QStringLiteral("DropDownArrow"));
    m_arrow->setFixedSize(m_look.dropdown_width, m_look.height);
    m_arrow->setToolTip(m_look.dropdown_tooltip);
    // Without its picture the arrow part is a plain button that still opens the menu.
    const QString arrow = app_paths::resource_path(
        {QStringLiteral("ui"), QStringLiteral("UI_images"), QStringLiteral("Arrow_1.svg")});
    if (QFileInfo::exists(arrow)) {
        QPixmap picture(arrow);
        if (!picture.isNull()) {
            // The picture is drawn white for dark buttons; on a light one it
            // vanished, so it takes the border's colour there.
            if (QColor(m_look.background_color).lightness() > 160) {
                QPainter tint(&picture);
                // SourceIn keeps the picture's transparency and replaces its colour, so the
                // arrow's shape survives the fill. The default background #e0e0e0 has lightness
                // 224, above the limit of 160, and is tinted.
                tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
                tint.fillRect(picture.rect(), QColor(QStringLiteral("#546E7A")));
            }
            m_arrow->setIcon(QIcon(picture));
            m_arrow->setIconSize(QSize(16, 16));
        }
    }
    row->addWidget(m_main);
    row->addWidget(m_separator);
    row->addWidget(m_arrow);

    m_menu = new QMenu(this);
    connect(m_main, &QPushButton::clicked, this, &DropDownButton::clicked);
    connect(m_arrow, &QPushButton::clicked, this, &DropDownButton::show_menu);
    // Styles all three parts, so it has to come after they are created.
    apply_styles();
}

// Each part leaves out its border on the inner side, so the separator is the single line between
// them. Only the arrow's background depends on m_open; the main part looks the same while the menu
// is up.
void DropDownButton::apply_styles()
{
    const Look& l = m_look;
    m_main->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2; border-right: none;"
                                         " border-top-left-radius: %3px; border-bottom-left-radius: %3px; color: #333;"
                                         " font-weight: bold; font-size: 11px; }"
                                         " QPushButton:hover { background-color: #d0d0d0; }"
                                         " QPushButton:pressed { background-color: #c0c0c0; }")
                              .arg(l.background_color, l.border_color)
                              .arg(l.left_radius));
    m_arrow->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2; border-left: none;"
                       " border-top-right-radius: %3px; border-bottom-right-radius: %3px; font-size: 11px; }"
                       " QPushButton:hover { background-color: #00BCD4; }"
                       " QPushButton:pressed { background-color: #0097A7; }")
            .arg(m_open ? QStringLiteral("#00BCD4") : l.background_color, l.border_color)
            .arg(l.right_radius));
    m_separator->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border: none; }").arg(l.border_color));
}

void DropDownButton::show_menu()
{
    m_open = true;
    apply_styles();
    const QPointer<DropDownButton> self(this);
    // Blocks until the menu closes, and the chosen action's callback runs inside this call.
    // Members may be touched afterwards only once the guard pointer above has been checked.
    m_menu->exec(m_main->mapToGlobal(m_main->rect().bottomLeft()));
    // The menu's entry may have closed the panel that holds the button.
    if (!self)
        return;
    m_open = false;
    apply_styles();
}

// The connection is tied to this button, so the callback is no longer called once the button is
// destroyed. Without a callback the action is still added, and the caller can connect to the
// returned pointer.
QAction* DropDownButton::add_menu_action(const QString& text, const std::function<void()>& callback)
{
    QAction* action = m_menu->addAction(text);
    if (callback)
        connect(action, &QAction::triggered, this, callback);
    return action;
}

QAction* DropDownButton::add_menu_separator() { return m_menu->addSeparator(); }

void DropDownButton::set_main_text(const QString& text) { m_main->setText(text); }

// Also called from the constructor, so m_main must exist first.
void DropDownButton::set_main_icon(const QIcon& icon)
{
    m_main->setIcon(icon);
    m_main->setIconSize(QSize(20, 20));
}
