/*
 * Lays a main push button, a 1 px separator and an arrow button side by side and makes them act as
 * one fixed-size control. The main half's click goes out as the widget's own clicked signal; the
 * arrow half runs the menu held in m_menu. The colour strings and m_icon_only feed apply_styles,
 * so a changed colour shows once setChecked or set_main_icon has run it again. Restyling reaches
 * the main button as an event, which eventFilter turns into a check of the arrow's tint.
 */
#include "ui/widgets/buttons/default_btn_dropdown.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/app_paths.h"
#include "ui/widgets/buttons/button_palette.h"
#include "ui/widgets/icons/icon_tint.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {
// One logger per file; a function, since a variable named log would clash with ::log.
Logger& log()
{
    static Logger& logger = get_logger(QStringLiteral("ui.widgets.buttons.default_btn_dropdown"));
    return logger;
}
} // namespace

DefaultBtnDropdown::DefaultBtnDropdown(QWidget* parent, const QString& main_text, const QIcon& main_icon,
                                       const QString& main_tooltip, const QString& dropdown_tooltip, int main_width,
                                       int dropdown_width, int height)
    : QWidget(parent),
      bg_color(button_palette::BACKGROUND),
      border_color(button_palette::BACKGROUND),
      hover_color(button_palette::HOVER),
      pressed_color(button_palette::PRESSED),
      disabled_bg(button_palette::BACKGROUND),
      disabled_text(button_palette::DISABLED_TEXT),
      checked_color(button_palette::CHECKED),
      m_menu(new QMenu(this))
{
    // The extra pixel is the separator: with the default 70 and 24 the widget is 95 px wide and 32
    // px high, and its three fixed parts fill the row exactly.
    const QSize total(main_width + dropdown_width + 1, height);
    setFixedSize(total);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    frame = new QFrame(this);
    frame->setStyleSheet(QStringLiteral("QFrame { background: transparent; border: none; }"));
    frame->setFixedSize(total);
    outer->addWidget(frame);

    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    main_button = new QPushButton(main_text, frame);
    main_button->setFixedSize(main_width, height);
    if (!main_icon.isNull()) {
        main_button->setIcon(main_icon);
        main_button->setIconSize(QSize(20, 20));
    }
    main_button->setToolTip(main_tooltip);

    separator = new QFrame(frame);
    separator->setFixedWidth(1);
    separator->setFixedHeight(height);

    dropdown_button = new QPushButton(frame);
    dropdown_button->setFixedSize(dropdown_width, height);
    dropdown_button->setToolTip(dropdown_tooltip);
    const QString arrow = app_paths::resource_path(
        {QStringLiteral("ui"), QStringLiteral("UI_images"), QStringLiteral("Arrow_1.svg")});
    // With no file at that path m_arrow stays null, and tint_arrow leaves the button without an
    // icon.
    if (QFileInfo::exists(arrow))
        m_arrow = QPixmap(arrow);
    dropdown_button->setIconSize(QSize(12, 12));
    tint_arrow();
    // A theme restyles the parts: the arrow takes the words' new colour.
    main_button->installEventFilter(this);

    row->addWidget(main_button);
    row->addWidget(separator);
    row->addWidget(dropdown_button);

    connect(main_button, &QPushButton::clicked, this, [this] { emit clicked(); });
    connect(dropdown_button, &QPushButton::clicked, this, &DefaultBtnDropdown::show_menu);
    apply_styles();
}

bool DefaultBtnDropdown::eventFilter(QObject* watched, QEvent* event)
{
    // setStyleSheet in apply_styles sends StyleChange too, so this also runs after the widget's
    // own restyling. The event is only observed; the button still handles it.
    if (watched == main_button && (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange))
        tint_arrow();
    return QWidget::eventFilter(watched, event);
}

void DefaultBtnDropdown::tint_arrow()
{
    if (m_arrow.isNull())
        return;
    const QColor colour = m_fixed_arrow_colour.isValid() ? m_fixed_arrow_colour
                                                         : main_button->palette().color(QPalette::ButtonText);
    // Style events repeat, so an unchanged colour stops here. m_arrow_colour starts invalid, which
    // lets the first valid colour through.
    if (colour == m_arrow_colour)
        return;
    m_arrow_colour = colour;
    dropdown_button->setIcon(QIcon(tint_pixmap(m_arrow, colour)));
}

void DefaultBtnDropdown::set_arrow_colour(const QColor& colour)
{
    // An invalid colour lifts the override, and the arrow goes back to the main button's
    // ButtonText colour.
    m_fixed_arrow_colour = colour;
    tint_arrow();
}

void DefaultBtnDropdown::apply_styles()
{
    // No text colour: the words take the theme's, the faces being see-through.
    const bool checked = main_button->isChecked();
    // Rules of equal weight are settled by their order: checked comes after hover and pressed, so
    // a checked button keeps its colour under the pointer, and disabled comes last.
    main_button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: none; border-top-left-radius: 4px;"
                       " border-bottom-left-radius: 4px; padding: %7; font-size: 12px; }"
                       "QPushButton:hover { background-color: %2; }"
                       "QPushButton:pressed { background-color: %3; }"
                       "QPushButton:checked { background-color: %4; }"
                       // Reached by Tab (a click never gives these halves the focus).
                       "QPushButton:focus { border: 1px solid #3a8eea; }"
                       "QPushButton:disabled { background-color: %5; color: %6; }")
            .arg(checked ? checked_color : bg_color, hover_color, pressed_color, checked_color, disabled_bg,
                 disabled_text, m_icon_only ? QStringLiteral("0px") : QStringLiteral("2px")));
    dropdown_button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: none; border-top-right-radius: 4px;"
                       " border-bottom-right-radius: 4px; padding: 2px; }"
                       "QPushButton:hover { background-color: %2; }"
                       "QPushButton:pressed { background-color: %3; }"
                       "QPushButton:focus { border: 1px solid #3a8eea; }"
                       "QPushButton:disabled { background-color: %4; color: %5; }")
            .arg(bg_color, hover_color, pressed_color, disabled_bg, disabled_text));
    separator->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border: none; }").arg(border_color));
}

void DefaultBtnDropdown::set_main_text(const QString& text) { main_button->setText(text); }

void DefaultBtnDropdown::set_main_icon(const QIcon& icon)
{
    main_button->setIcon(icon);
    main_button->setIconSize(QSize(24, 24));
    main_button->setText(QString());
    // Set before apply_styles, which reads it to choose 0px over 2px of padding.
    m_icon_only = true;
    apply_styles();
}

QAction* DefaultBtnDropdown::add_menu_action(const QString& text, const std::function<void()>& callback)
{
    // m_menu is a guarded pointer: it goes null when its menu is destroyed or set_menu passes
    // null. A new menu owned by this widget then takes its place.
    if (!m_menu)
        m_menu = new QMenu(this);
    QAction* action = m_menu->addAction(text);
    if (callback) {
        connect(action, &QAction::triggered, this, [callback, text] {
            // An exception must not travel out of a slot into Qt's event loop, so it ends here as
            // a log entry, with caption and message both redacted.
            try {
                callback();
            } catch (const std::exception& error) {
                log().error(QStringLiteral("menu action '%1' failed: %2")
                                .arg(redact_text(text), redact_text(QString::fromUtf8(error.what()))));
            } catch (...) {
                log().error(QStringLiteral("menu action '%1' failed").arg(redact_text(text)));
            }
        });
    }
    return action;
}

QAction* DefaultBtnDropdown::add_menu_separator()
{
    if (!m_menu)
        m_menu = new QMenu(this);
    return m_menu->addSeparator();
}

// The widget does not take ownership, and entries added later go into this menu. After a null the
// arrow opens nothing until an entry is added.
void DefaultBtnDropdown::set_menu(QMenu* menu) { m_menu = menu; }

void DefaultBtnDropdown::show_menu()
{
    if (!m_menu)
        return;
    const QPointer<QMenu> menu = m_menu;
    menu->exec(mapToGlobal(rect().bottomLeft()));
}

void DefaultBtnDropdown::setCheckable(bool checkable) { main_button->setCheckable(checkable); }

void DefaultBtnDropdown::setChecked(bool checked)
{
    main_button->setChecked(checked);
    // The base background is itself picked from the checked state, so the sheet is rebuilt after
    // that state has changed.
    apply_styles();
}

bool DefaultBtnDropdown::isChecked() const { return main_button->isChecked(); }
