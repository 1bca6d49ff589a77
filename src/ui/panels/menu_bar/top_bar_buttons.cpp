/*
 * Draws the hamburger, Print and Snapshot buttons and builds the drop-down of capture modes.
 * Colour runs one way: top_bar_colors turns a theme name into a resting and a bright colour, each
 * button keeps that pair, and hover decides which one shows. SVG faces go through tinted_glyph,
 * which recolours them when first painted and shares the result through QPixmapCache. One table of
 * modes feeds the Snapshot button's entries, icons, tooltips and shortcut texts. That button
 * captures nothing itself: it emits the mode and leaves the work to whoever is connected.
 */
#include "ui/panels/menu_bar/top_bar_buttons.h"

#include "core/input/keybinding_registry.h"
#include "core/input/shortcut_def.h"
#include "core/runtime/app_context.h"
#include "core/runtime/app_paths.h"
#include "core/runtime/translation.h"
#include "ui/widgets/icons/deferred_icon.h"
#include "ui/widgets/icons/icon_tint.h"
#include "ui/widgets/ribbon/menu_header.h"

#include <QEnterEvent>
#include <QFileInfo>
#include <QMenu>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QSvgRenderer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidgetAction>

namespace {

// The menu's style sheet spells the same colour for a checked entry's text; change both together
// or icon and label differ.
const QString CHECKED_BLUE = QStringLiteral("#0078d7");

// One capture mode as the menu shows it. The texts are stored untranslated, because the table is
// built once, and go through qh::tr where they are used.
struct ModeRow
{
    // The key that travels in snapshotRequested, and the end of the entry's object name.
    const char* mode;
    const char* entry;
    // A file name inside ui/icons, not a path.
    const char* glyph;
    // The id looked up in the key-binding registry, or among the built-in shortcuts when there is
    // no registry.
    const char* shortcut;
    const char* tooltip;
};

// The row order is the menu order, and row_of falls back to index 1, so "window" must stay second.
// The mode names must also match SnapshotToolButton::modes(), or adopted() turns a mode that has a
// row here into "window".
const ModeRow MODE_ROWS[] = {
    {"region", QT_TRANSLATE_NOOP("QuillHarbor", "Selection"), "snapshot_region.svg", "snapshot.region",
     QT_TRANSLATE_NOOP("QuillHarbor", "Drag a selection to snapshot")},
    {"window", QT_TRANSLATE_NOOP("QuillHarbor", "Window"), "snapshot.svg", "snapshot.window",
     QT_TRANSLATE_NOOP("QuillHarbor", "Snapshot the window you are working in")},
    {"fullscreen", QT_TRANSLATE_NOOP("QuillHarbor", "Full Screen"), "snapshot_fullscreen.svg", "snapshot.fullscreen",
     QT_TRANSLATE_NOOP("QuillHarbor", "Snapshot the whole screen")},
};

// Finds a mode's row and never fails: an unknown or empty mode gets the window row, the same
// fallback adopted() uses.
const ModeRow& row_of(const QString& mode)
{
    for (const ModeRow& row : MODE_ROWS)
        if (mode == QLatin1String(row.mode))
            return row;
    return MODE_ROWS[1];
}

} // namespace

// Returns the resting colour first and the hover colour second. Names other than "light" and
// "default", the empty one included, get the last pair, which suits a dark row.
QPair<QColor, QColor> top_bar_colors(const QString& theme)
{
    // The light row is white: a glyph at rest must still read on it.
    if (theme == QLatin1String("light"))
        return {QColor(QStringLiteral("#5f6368")), QColor(QStringLiteral("#1a1a1a"))};
    if (theme == QLatin1String("default"))
        return {QColor(QStringLiteral("#888888")), QColor(QStringLiteral("#222222"))};
    return {QColor(QStringLiteral("#888888")), QColor(QStringLiteral("#f0f0f0"))};
}

// Two failures end in an empty icon at different times: a missing file is noticed here at once, a
// file that is not valid SVG when the icon is first drawn.
QIcon tinted_glyph(const QString& file_name, const QColor& colour, int px)
{
    const QString path = app_paths::resource_path({QStringLiteral("ui"), QStringLiteral("icons"), file_name});
    if (!QFileInfo(path).isFile())
        return {};
    // Drawn when first painted: most of these sit in menus that are not
    // open, and a theme switch asks again for the faces it already drew.
    return deferred_icon([path, colour, px] {
        // Everything that changes the pixels is in the key: path, colour with alpha, and size.
        // Grey #888888 appears in it as #ff888888, so two themes sharing a colour share the
        // pixmap.
        const QString key =
            QStringLiteral("qh_top_glyph:%1:%2:%3").arg(path, colour.name(QColor::HexArgb), QString::number(px));
        QPixmap tinted;
        if (!QPixmapCache::find(key, &tinted)) {
            QSvgRenderer renderer(path);
            // Returns before the insert, so a failed load is not cached and a later draw tries the
            // file again.
            if (!renderer.isValid())
                return QIcon();
            QPixmap pixmap(px, px);
            pixmap.fill(Qt::transparent);
            {
                // The inner block ends the painter before the pixmap is read for tinting.
                QPainter painter(&pixmap);
                renderer.render(&painter);
            }
            tinted = tint_pixmap(pixmap, colour);
            QPixmapCache::insert(key, tinted);
        }
        return QIcon(tinted);
    });
}

// Call it once any other painter on the button has ended, since it opens its own and a widget
// takes one at a time.
void paint_focus_frame(QWidget* button)
{
    if (!button->hasFocus())
        return;
    QPainter painter(button);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x3a, 0x8e, 0xea), 1.5));
    painter.setBrush(Qt::NoBrush);
    // The inset keeps the 1.5 wide stroke inside the widget: on a 34 px button its centre runs at
    // 1.5 and 32.5, so it covers 0.75 to 33.25 and is not clipped.
    painter.drawRoundedRect(QRectF(button->rect()).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
}

// ---- hamburger ---------------------------------------------------------

HamburgerMenuButton::HamburgerMenuButton(QWidget* parent) : QPushButton(parent)
{
    setObjectName(QStringLiteral("btn_hamburger"));
    setFixedSize(34, 34);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(qh::tr("Menu"));
    // By Tab, not by a click: a click leaves the focus where the user works.
    setFocusPolicy(Qt::TabFocus);
    setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    // Dark colours serve until set_theme is called.
    std::tie(m_dim, m_bright) = top_bar_colors(QStringLiteral("dark"));
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(180);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    // m_t is the hover progress, 0 at rest and 1 under the pointer. paintEvent derives colour, pen
    // width and line length from it, so each step needs just a repaint.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_t = value.toDouble();
        update();
    });
}

void HamburgerMenuButton::set_theme(const QString& theme)
{
    std::tie(m_dim, m_bright) = top_bar_colors(theme);
    update();
}

// Mixes channel by channel and cuts off fractions: 0x88 (136) to 0xf0 (240) at t = 0.5 gives 188.
// Alpha is not mixed; the result is opaque.
QColor HamburgerMenuButton::lerp(const QColor& c1, const QColor& c2, double t)
{
    auto mix = [t](int a, int b) { return int(a + (b - a) * t); };
    return QColor(mix(c1.red(), c2.red()), mix(c1.green(), c2.green()), mix(c1.blue(), c2.blue()));
}

// The run lasts the full duration whatever distance is left, so a turn at 0.4 goes back more
// slowly than a run from 1.
void HamburgerMenuButton::animate_to(double target)
{
    // From where the lines are, so a pointer leaving half-way turns back.
    m_animation->stop();
    m_animation->setStartValue(m_t);
    m_animation->setEndValue(target);
    m_animation->start();
}

void HamburgerMenuButton::enterEvent(QEnterEvent* event)
{
    animate_to(1.0);
    QPushButton::enterEvent(event);
}

void HamburgerMenuButton::leaveEvent(QEvent* event)
{
    animate_to(0.0);
    QPushButton::leaveEvent(event);
}

// Paints the whole button without the base class. At rest the outer lines are shorter than the
// middle one; on hover they grow to its length while the pen goes from 2 to 2.5.
void HamburgerMenuButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(lerp(m_dim, m_bright, m_t), 2.0 + 0.5 * m_t, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    const int w = width();
    const int h = height();
    // With a width of 34, full is 6 and shorter is 10: the middle line runs from 6 to 28, the
    // outer ones from 10 to 24 at rest and from 6 to 28 at m_t = 1.
    const int full = int(0.2 * w);
    const int shorter = int(0.3 * w);
    const int outer_left = int(shorter + (full - shorter) * m_t);
    const int outer_right = int((w - shorter) + ((w - full) - (w - shorter)) * m_t);
    painter.drawLine(outer_left, h / 2 - 5, outer_right, h / 2 - 5);
    painter.drawLine(full, h / 2, w - full, h / 2);
    painter.drawLine(outer_left, h / 2 + 5, outer_right, h / 2 + 5);
    // Ended by hand because paint_focus_frame starts a second painter on this widget.
    painter.end();
    paint_focus_frame(this);
}

// Makes plain Return and Enter press the button. The keypad's Enter carries KeypadModifier, which
// is masked out; with Ctrl, Shift or Alt held the key goes to the base class.
void HamburgerMenuButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

// ---- print -------------------------------------------------------------

PrintToolButton::PrintToolButton(QWidget* parent) : QPushButton(parent), m_colors(top_bar_colors({}))
{
    setObjectName(QStringLiteral("btn_print"));
    setFixedSize(PRINT_BTN_PX, PRINT_BTN_PX);
    setIconSize(QSize(PRINT_ICON_PX, PRINT_ICON_PX));
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Return presses it as Space does.
    setAutoDefault(true);
    setToolTip(qh::tr("Print what is on the canvas"));
    setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"
                                 "QPushButton:focus { border: 1px solid #3a8eea; border-radius: 4px; }"));
    repaint_glyph(false);
}

void PrintToolButton::repaint_glyph(bool bright)
{
    setIcon(tinted_glyph(QStringLiteral("print.svg"), bright ? m_colors.second : m_colors.first, PRINT_ICON_PX));
}

void PrintToolButton::set_theme(const QString& theme)
{
    m_colors = top_bar_colors(theme);
    // Asks where the pointer is, so a theme change under it keeps the bright face.
    repaint_glyph(underMouse());
}

void PrintToolButton::enterEvent(QEnterEvent* event)
{
    repaint_glyph(true);
    QPushButton::enterEvent(event);
}

void PrintToolButton::leaveEvent(QEvent* event)
{
    repaint_glyph(false);
    QPushButton::leaveEvent(event);
}

// ---- snapshot ----------------------------------------------------------

QStringList SnapshotToolButton::modes()
{
    // The accepted names, which adopted() checks against; keep them equal to the mode column of
    // MODE_ROWS.
    return {QStringLiteral("region"), QStringLiteral("window"), QStringLiteral("fullscreen")};
}

// Maps anything unknown, such as an empty stored value, to "window", so m_mode always names a real
// row.
QString SnapshotToolButton::adopted(const QString& mode)
{
    return modes().contains(mode) ? mode : QStringLiteral("window");
}

QString SnapshotToolButton::icon_path(const QString& mode)
{
    return app_paths::resource_path(
        {QStringLiteral("ui"), QStringLiteral("icons"), QString::fromLatin1(row_of(mode).glyph)});
}

// Gives the first non-empty sequence bound to the mode. With a registry present, no binding means
// an empty text and not the default, so a key the user removed is not advertised.
QString SnapshotToolButton::shortcut_text(const QString& mode)
{
    const QString id = QString::fromLatin1(row_of(mode).shortcut);
    if (KeybindingRegistry* keys = context().keybinding_registry) {
        for (const QString& seq : keys->sequences_for(id))
            if (!seq.isEmpty())
                return seq;
        return {};
    }
    // Without a registry the built-in default is shown, or nothing when the id is unknown.
    const ShortcutDef* def = shortcuts::by_id(id);
    return def ? def->default_seq : QString();
}

QString SnapshotToolButton::reveal_label()
{
#if defined(Q_OS_MACOS)
    return qh::tr("Reveal in Finder");
#elif defined(Q_OS_WIN)
    return qh::tr("Show in Explorer");
#else
    return qh::tr("Show in Files");
#endif
}

SnapshotToolButton::SnapshotToolButton(QWidget* parent, const QString& initial_mode)
    : DefaultBtnDropdown(parent, {}, {}, {}, qh::tr("Choose what to snapshot"), BUTTON_H, ARROW_W, BUTTON_H),
      m_colors(top_bar_colors(QStringLiteral("dark")))
{
    main_button->setObjectName(QStringLiteral("btn_snapshot"));
    main_button->setIconSize(QSize(ICON_PX, ICON_PX));
    // Reached by Tab (a click leaves the focus where it was); Return presses
    // either half as Space does.
    for (QPushButton* half : {main_button, dropdown_button}) {
        half->setFocusPolicy(Qt::TabFocus);
        half->setAutoDefault(true);
    }
    // Hover is followed on the main half, a child widget, so its Enter and Leave events are caught
    // in eventFilter.
    main_button->installEventFilter(this);

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("snapshot_menu"));
    menu->setStyleSheet(QStringLiteral("QMenu { padding: 4px 0px 4px 0px; }"
                                       "QMenu::item { padding: 6px 22px 6px 10px; }"
                                       "QMenu::item:checked { color: #0078d7; font-weight: normal; }"
                                       "QMenu::icon { padding-left: 7px; }"));
    const HeaderAction made = header_action(menu, qh::tr("Screenshot"),
                                            tinted_glyph(QStringLiteral("settings.svg"), m_colors.second, 18),
                                            qh::tr("Snapshot settings"));
    m_header = made.header;
    menu->addAction(made.action);
    connect(m_header, &MenuHeader::actionTriggered, this, [this, menu] {
        // Closed first, so the popup is on its way out before a listener opens the settings.
        menu->close();
        emit settingsRequested();
    });
    // The entries are kept by mode in m_entries, which refresh_shortcuts and set_mode walk later.
    // The handlers capture the mode by value.
    for (const ModeRow& row : MODE_ROWS) {
        const QString mode = QString::fromLatin1(row.mode);
        QAction* entry = menu->addAction(qh::tr(row.entry));
        entry->setObjectName(QStringLiteral("snapshot_mode_") + mode);
        entry->setCheckable(true);
        m_entries.insert(mode, entry);
        connect(entry, &QAction::triggered, this, [this, mode, menu] {
            // Qt toggles a checkable entry before triggered arrives, so picking the current mode
            // again has just unticked it; set_mode ticks it once more and clears the others.
            set_mode(mode);
            menu->close();
            // Later, so the capture does not photograph the closing menu.
            QPointer<SnapshotToolButton> guard(this);
            QTimer::singleShot(MENU_DISMISS_MS, this, [guard, mode] {
                if (guard)
                    emit guard->snapshotRequested(mode);
            });
        });
    }
    menu->addSeparator();
    m_reveal = menu->addAction(tinted_glyph(QStringLiteral("folder.svg"), m_colors.second, ICON_PX), reveal_label());
    m_reveal->setObjectName(QStringLiteral("snapshot_reveal"));
    connect(m_reveal, &QAction::triggered, this, &SnapshotToolButton::openFolderRequested);
    set_menu(menu);
    // Has to follow the loop above, since it expects an entry for every row.
    refresh_shortcuts();
    // The arrow opens the menu through this class, which re-tints the face.
    disconnect(dropdown_button, &QPushButton::clicked, nullptr, nullptr);
    connect(dropdown_button, &QPushButton::clicked, this, &SnapshotToolButton::show_menu);

    // Comes after the entries exist, so the starting mode gets its tick, icon and tooltip.
    set_mode(initial_mode);
    // Reads m_mode at the time of the click, so the button repeats the mode last chosen.
    connect(this, &DefaultBtnDropdown::clicked, this, [this] { emit snapshotRequested(m_mode); });
    if (KeybindingRegistry* keys = context().keybinding_registry) {
        // One changed binding refreshes the texts when it belongs to a row; a reload refreshes
        // them without asking which.
        connect(keys, &KeybindingRegistry::binding_changed, this, [this](const QString& id) {
            for (const ModeRow& row : MODE_ROWS)
                if (id == QLatin1String(row.shortcut))
                    refresh_shortcuts();
        });
        connect(keys, &KeybindingRegistry::bindings_reloaded, this, &SnapshotToolButton::refresh_shortcuts);
    }
}

// Adds the key in brackets when there is one: "Drag a selection to snapshot (Ctrl+R)" if that were
// the binding.
QString SnapshotToolButton::tooltip_for(const QString& mode) const
{
    const QString tip = qh::tr(row_of(mode).tooltip);
    const QString key = shortcut_text(mode);
    return key.isEmpty() ? tip : tip + QStringLiteral(" (") + key + QLatin1Char(')');
}

void SnapshotToolButton::refresh_shortcuts()
{
    // Shown only: the top bar's actions own these keys, a second owner
    // would make both ambiguous.
    for (const ModeRow& row : MODE_ROWS) {
        QAction* entry = m_entries.value(QString::fromLatin1(row.mode));
        const QString key = shortcut_text(QString::fromLatin1(row.mode));
        // QMenu shows what follows the tab in its shortcut column, without binding the key. The
        // text is rebuilt from the row each time, so old keys do not pile up.
        entry->setText(key.isEmpty() ? qh::tr(row.entry) : qh::tr(row.entry) + QLatin1Char('\t') + key);
    }
    main_button->setToolTip(tooltip_for(m_mode));
}

// Draws the glyph of m_mode, so a new mode has to be stored before this is called.
void SnapshotToolButton::tint_face(bool bright)
{
    const QColor colour = bright ? m_colors.second : m_colors.first;
    main_button->setIcon(tinted_glyph(QString::fromLatin1(row_of(m_mode).glyph), colour, ICON_PX));
}

// Changes the face, tooltip and ticks but emits nothing, so it can be called to restore a mode
// without starting a capture.
void SnapshotToolButton::set_mode(const QString& mode)
{
    m_mode = adopted(mode);
    tint_face(main_button->underMouse());
    main_button->setToolTip(tooltip_for(m_mode));
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        // The entries are in no action group, so this comparison is what keeps exactly one ticked.
        const bool checked = it.key() == m_mode;
        it.value()->setChecked(checked);
        it.value()->setIcon(tinted_glyph(QString::fromLatin1(row_of(it.key()).glyph),
                                         checked ? QColor(CHECKED_BLUE) : m_colors.second, ICON_PX));
    }
}

void SnapshotToolButton::set_theme(const QString& theme)
{
    // Replaced first, because every tint below reads m_colors.
    m_colors = top_bar_colors(theme);
    tint_face(main_button->underMouse());
    // The arrow sits on the row's face with the glyphs, not on the theme's.
    set_arrow_colour(m_colors.first);
    m_header->set_action_icon(tinted_glyph(QStringLiteral("settings.svg"), m_colors.second, 18));
    m_reveal->setIcon(tinted_glyph(QStringLiteral("folder.svg"), m_colors.second, ICON_PX));
}

// Opens the menu under the button's left edge and keeps the face bright until it closes.
void SnapshotToolButton::show_menu()
{
    if (!menu())
        return;
    tint_face(true);
    // Makes eventFilter ignore the Leave that comes as the pointer moves into the popup.
    m_menu_open = true;
    const QPointer<SnapshotToolButton> guard(this);
    // exec runs its own event loop until the menu closes, and the button can be destroyed
    // meanwhile; the guard is checked before any member is touched again.
    menu()->exec(mapToGlobal(rect().bottomLeft()));
    if (!guard)
        return;
    m_menu_open = false;
    // The mode may have changed while the menu was open, and the pointer may be elsewhere, so the
    // face is worked out afresh.
    tint_face(main_button->underMouse());
}

// Recolours on the way through and passes every event on to the base class, so the main half still
// handles its own hover and clicks.
bool SnapshotToolButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == main_button) {
        if (event->type() == QEvent::Enter)
            tint_face(true);
        else if (event->type() == QEvent::Leave && !m_menu_open)
            tint_face(false);
    }
    return DefaultBtnDropdown::eventFilter(watched, event);
}
