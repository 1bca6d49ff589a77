/*
 * Builds a narrow column of page tiles between two scroll arrows and keeps their look, icons and
 * usability in step with the rest of the program. A press on a tile goes through on_tile() to the
 * mode manager, and the blue mark comes back by the manager's own signals, so a mode change from
 * elsewhere marks the tiles the same way. Colours come from the theme callbacks, glyphs from the
 * registry's current colour, and the enabled state from whether a project is open. Tiles not yet
 * on screen hold their icon back until they are shown. The manager, the registry and the database
 * may each be null, and the code falls back or skips that link.
 */
#include "ui/widgets/ribbon/vertical_nav_menu.h"

#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/registries/ui_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/storage/database_manager.h"
#include "ui/widgets/buttons/unavailable_control.h"
#include "ui/widgets/icons/dynamic_icon_generator.h"
#include "ui/widgets/theme/centre_look.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The key is an untranslated identity: tile() and symbol_for() compare it and the mode manager
// gets it as the subtype. Symbol and display are only marked for translation here and go through
// qh::tr() when used.
struct TileRow
{
    const char* key;
    const char* symbol;
    const char* display;
};

// Letters drawn over the tile glyph: no label relies on an emoji font,
// which a stock system may lack.
const TileRow TILES[] = {
    {"Case Files", QT_TRANSLATE_NOOP("QuillHarbor", "CF"), QT_TRANSLATE_NOOP("QuillHarbor", "Case Files")},
    {"Exhibits", QT_TRANSLATE_NOOP("QuillHarbor", "EX"), QT_TRANSLATE_NOOP("QuillHarbor", "Exhibits")},
    {"Videos", QT_TRANSLATE_NOOP("QuillHarbor", "VI"), QT_TRANSLATE_NOOP("QuillHarbor", "Videos")},
    {"Clips", QT_TRANSLATE_NOOP("QuillHarbor", "CL"), QT_TRANSLATE_NOOP("QuillHarbor", "Clips")},
    {"Transcripts", QT_TRANSLATE_NOOP("QuillHarbor", "TR"), QT_TRANSLATE_NOOP("QuillHarbor", "Transcripts")},
    {"Admitted", QT_TRANSLATE_NOOP("QuillHarbor", "AD"), QT_TRANSLATE_NOOP("QuillHarbor", "Admitted")},
    {"Reports", QT_TRANSLATE_NOOP("QuillHarbor", "RE"), QT_TRANSLATE_NOOP("QuillHarbor", "Reports")},
    {"Callouts", QT_TRANSLATE_NOOP("QuillHarbor", "CA"), QT_TRANSLATE_NOOP("QuillHarbor", "Callouts")},
    {"Flags", QT_TRANSLATE_NOOP("QuillHarbor", "FL"), QT_TRANSLATE_NOOP("QuillHarbor", "Flags")},
    {"Issues", QT_TRANSLATE_NOOP("QuillHarbor", "IS"), QT_TRANSLATE_NOOP("QuillHarbor", "Issues")},
    {"Signatures", QT_TRANSLATE_NOOP("QuillHarbor", "SI"), QT_TRANSLATE_NOOP("QuillHarbor", "Signatures")},
};

// Name of a dynamic property set on a tile by mark_unavailable(). update_enabled() reads it, so
// opening a project does not switch such a tile back on.
const char* UNAVAILABLE = "nav_unavailable";

// The tiles' faces: the brown column under the dark theme, its pale
// counterpart under the light one; the active tile is blue under both.
struct TileFace
{
    const char* background;
    const char* border;
    const char* text;
    const char* hover;
    const char* disabled_background;
    const char* disabled_border;
    const char* disabled_text;
    const char* column;
};

// Values are matched to the TileFace fields by position, and all are strings, so a field added or
// moved there must be added or moved in both rows; the compiler would not notice a swap.
constexpr TileFace DARK_TILES{"#3E2723", "#4E342E", "white", "#5D4037", "#1A110F", "#2D1D19", "#8D6E63", "#2D1D19"};
constexpr TileFace LIGHT_TILES{"#EFE3DC", "#D2BCB0", "#3E2723", "#E2CFC4", "#F4EEEA", "#E2D6CF", "#A1887F", "#E6DAD3"};

// Both faces have static storage, so callers may hold the reference.
const TileFace& tile_face(bool light) { return light ? LIGHT_TILES : DARK_TILES; }

// The label a tile's text is drawn with: the size as designed, a pixel
// smaller when a word is wider than the tile, and a word wider still
// (a long translation) broken with a hyphen where it fills the line.
struct TileLabel
{
    // Holds line breaks only when fit_tile_label() had to break a word.
    int pixels = 8;
    QString text;
};

// Accented vowels count as well, and capitals through toLower(); "y" is treated as a consonant.
bool is_vowel(QChar c) { return QStringLiteral("aeiouáéíóúü").contains(c.toLower()); }

// Whether a word may break before its letter at `at`: a consonant that
// starts a syllable (a vowel follows it), after a vowel or after another
// consonant that does not bind to it ("tr", "pl", "ch", "ll" stay whole).
bool syllable_break(const QString& word, int at)
{
    // Keeps at least two letters on each side of the break, and guards the word.at(at + 1) read
    // below. In "Clips", with five letters, only 2 and 3 pass.
    if (at < 2 || at + 1 >= word.size())
        return false;
    const QChar before = word.at(at - 1).toLower();
    const QChar starts = word.at(at).toLower();
    // The new line must open with a consonant followed by a vowel. In "Transcripciones" position
    // 10 is an "i" and is refused, while 9 is a "c" before "i" and goes on.
    if (!starts.isLetter() || is_vowel(starts) || !is_vowel(word.at(at + 1)))
        return false;
    // After a vowel, a single consonant belongs to the next syllable, so no pair needs checking.
    if (is_vowel(before))
        return true;
    // Pairs that sound as one: "l" or "r" after one of the listed consonants, then "ch", "ll" and
    // "rr". In "Exhibits" the "h" follows an "x", which is none of these, so "Ex-hibits" is
    // allowed.
    const bool binds = ((starts == QLatin1Char('l') || starts == QLatin1Char('r')) &&
                        QStringLiteral("bcdfgkpt").contains(before)) ||
        (starts == QLatin1Char('h') && before == QLatin1Char('c')) ||
        (starts == QLatin1Char('l') && before == QLatin1Char('l')) ||
        (starts == QLatin1Char('r') && before == QLatin1Char('r'));
    // A digit or an apostrophe before the letter gives no break.
    return before.isLetter() && !binds;
}

// Returns the text unchanged when each word fits at 8 or else 7 pixels, leaving the label to wrap
// at the spaces. Failing both, it breaks the wide words at 7 pixels and puts each piece on its own
// line.
TileLabel fit_tile_label(const QString& display, const QFont& base, int room)
{
    // update_style() draws the label bold, so it must be measured bold; regular letters would come
    // out too narrow.
    QFont font = base;
    font.setBold(true);
    const QStringList words = display.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const int pixels : {8, 7}) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        // Words are measured one by one because the label wraps between them. An empty display has
        // no words, passes at once and returns at 8 pixels.
        if (std::all_of(words.cbegin(), words.cend(),
                        [&](const QString& word) { return metrics.horizontalAdvance(word) <= room; }))
            return {pixels, display};
    }
    // The loop above leaves the font at 7 pixels, so these metrics match the size returned at the
    // end.
    const QFontMetrics metrics(font);
    QStringList shown;
    for (QString word : words) {
        // Each pass takes at least one letter off the word, so the loop ends. A rest of one or two
        // letters is kept whole even if it is still too wide.
        while (metrics.horizontalAdvance(word) > room && word.size() > 2) {
            int cut = word.size() - 1;
            // The hyphen is part of the measured width. The search stops at one letter whether or
            // not that fits, so a very small room cannot stall the outer loop.
            while (cut > 1 && metrics.horizontalAdvance(word.left(cut) + QLatin1Char('-')) > room)
                --cut;
            // Between syllables where one is near ("Transcrip-ciones", not
            // "Transcripci-ones").
            for (int at = cut; at > 2 && at > cut - 4; --at)
                if (syllable_break(word, at)) {
                    // At most four positions are tried, from the widest fit backwards. With cut at
                    // 10 in "Transcripciones", 10 is refused and 9 taken, giving "Transcrip-" and
                    // a rest of "ciones". If none suits, the cut stays where the width put it. The
                    // break must follow at once, since the loop's condition reads cut.
                    cut = at;
                    break;
                }
            shown << word.left(cut) + QLatin1Char('-');
            // The rest is measured again and may be broken once more.
            word = word.mid(cut);
        }
        shown << word;
    }
    return {7, shown.join(QLatin1Char('\n'))};
}

// One shared string, because use_picture_look() compares the label's current sheet with it to tell
// whether the look is already set.
const QString& picture_look()
{
    static const QString look = QStringLiteral("background: transparent; border-radius: 0px; border: none;");
    return look;
}

} // namespace

// The icon may be a QIcon, a QPixmap or text; anything that gives no text shows "ICON". An empty
// display falls back to the key.
VertNavBtn::VertNavBtn(const QString& key, const QVariant& icon, QWidget* parent, const QString& display)
    : QFrame(parent), m_title(key)
{
    setObjectName(QStringLiteral("VertNavBtn"));
    // Set before update_style() runs below, which takes the room for the text from width(): 56
    // less 8 leaves 48 pixels.
    setFixedSize(56, 56);
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(3, 3, 3, 3);
    column->setSpacing(1);
    m_display = display.isEmpty() ? key : display;
    m_text = new QLabel(m_display, this);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(42, 32);
    m_icon->setAlignment(Qt::AlignCenter);
    // The look is chosen once, before the first polish: a sheet changed on a
    // polished label restyles it again.
    const bool picture = icon.typeId() == QMetaType::QIcon || icon.typeId() == QMetaType::QPixmap;
    m_icon->setStyleSheet(picture ? picture_look()
                                  : QStringLiteral("background: rgba(255,255,255,30); border-radius: 4px;"
                                                   " font-size: 16px; border: none;"));
    column->addWidget(m_text);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    // A QIcon is only stored at this point, as the tile is not visible yet; a QPixmap is put on
    // the label straight away.
    if (icon.typeId() == QMetaType::QIcon)
        set_icon(icon.value<QIcon>());
    else if (icon.typeId() == QMetaType::QPixmap)
        set_icon(icon.value<QPixmap>());
    else
        m_icon->setText(icon.toString().isEmpty() ? QStringLiteral("ICON") : icon.toString());
    // The theme is read before the first update_style() and then kept by the callback, so
    // restyling for other reasons uses the last theme reported.
    m_light = centre_look::light();
    update_style();
    centre_look::on_change(this, [this](bool light) {
        m_light = light;
        update_style();
    });
}

// While the tile is hidden only the latest icon is kept, and showEvent() draws it. Several calls
// before the first show therefore cost one drawing.
void VertNavBtn::set_icon(const QIcon& icon)
{
    if (!isVisible()) {
        m_pending_icon = icon;
        use_picture_look();
        return;
    }
    m_pending_icon.reset();
    set_icon(icon.pixmap(32, 32));
}

// Qt marks the widget visible before it sends this event, so set_icon() now draws the icon instead
// of storing it again.
void VertNavBtn::showEvent(QShowEvent* event)
{
    // The icon is moved out into a temporary that lives through the call. set_icon() resets
    // m_pending_icon before it uses its argument, so passing a reference to the member's content
    // would leave it dangling.
    if (m_pending_icon)
        set_icon(*std::exchange(m_pending_icon, std::nullopt));
    QFrame::showEvent(event);
}

// Dropping the pending icon keeps an older one from replacing this pixmap at the next show.
void VertNavBtn::set_icon(const QPixmap& pixmap)
{
    m_pending_icon.reset();
    m_glyph = pixmap;
    // setText() discards a pixmap the label holds, so it has to come before show_glyph().
    m_icon->setText(QString());
    show_glyph();
    use_picture_look();
}

// Set while the tile waits to be shown, the look is in place before the
// label's first polish; the same sheet again would restyle it for nothing.
void VertNavBtn::use_picture_look()
{
    if (m_icon->styleSheet() != picture_look())
        m_icon->setStyleSheet(picture_look());
}

// Starts from the full-strength m_glyph each time, so disabling a tile repeatedly does not fade it
// further, and enabling it brings the original back.
void VertNavBtn::show_glyph()
{
    if (m_glyph.isNull() || isEnabled()) {
        m_icon->setPixmap(m_glyph);
        return;
    }
    // Dimmed in its own pixels rather than under an opacity effect, which a
    // render of the window into a snapshot or a printer leaves out.
    QPixmap dim(m_glyph.size());
    // size() counts device pixels. With the ratio copied, a 64-pixel glyph at ratio 2 is painted
    // as 32 logical units and fills the new pixmap exactly.
    dim.setDevicePixelRatio(m_glyph.devicePixelRatio());
    dim.fill(Qt::transparent);
    {
        // The braces end the painter before the pixmap is handed to the label.
        QPainter painter(&dim);
        painter.setOpacity(DISABLED_OPACITY);
        painter.drawPixmap(0, 0, m_glyph);
    }
    m_icon->setPixmap(dim);
}

// Setting a style sheet restyles the tile and its labels, so an unchanged state returns early; the
// menu calls this on all its tiles at each change.
void VertNavBtn::set_active(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update_style();
}

// Derives the whole look from m_light, m_active and isEnabled(), so whatever changes one of them
// only has to call this.
void VertNavBtn::update_style()
{
    const TileFace& face = tile_face(m_light);
    QString background = QLatin1String(face.background), border = QLatin1String(face.border),
            text = QLatin1String(face.text);
    const QString hover = QLatin1String(face.hover);
    // Disabled wins over active, but m_active is left alone, so a marked tile turns blue again
    // once it is enabled.
    if (!isEnabled()) {
        background = QLatin1String(face.disabled_background);
        border = QLatin1String(face.disabled_border);
        text = QLatin1String(face.disabled_text);
    } else if (m_active) {
        background = QStringLiteral("#1976D2");
        border = QStringLiteral("#0D47A1");
        text = QStringLiteral("white");
    }
    // The selector names the tile because QLabel is a QFrame too, and a plain QFrame rule would
    // put the border round both labels. The hover rule is left out for a disabled tile.
    setStyleSheet(
        QStringLiteral("QFrame#VertNavBtn { background: %1; border: 1px solid %2; border-radius: 4px; }"
                       "%3")
            .arg(background, border,
                 isEnabled() ? QStringLiteral("QFrame#VertNavBtn:hover { background: %1; }").arg(hover) : QString()));
    // The tile less its margins and the label's own.
    const TileLabel label = fit_tile_label(m_display, m_text->font(), width() - 8);
    // Fitted from m_display, not from the label's present text, so hyphens and line breaks do not
    // pile up over repeated calls.
    m_text->setText(label.text);
    m_text->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2px; font-weight: bold; background: transparent; border: none;")
            .arg(text)
            .arg(label.pixels));
    // Without a glyph the icon label may be showing text, which setting a null pixmap would wipe
    // out.
    if (!m_glyph.isNull())
        show_glyph();
}

// Carries setEnabled(), on the tile or on a parent, into the look. The style sheet set there
// raises other change events on the tile, which the type test lets pass without recursing.
void VertNavBtn::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update_style();
    QFrame::changeEvent(event);
}

// Reports on the press, not the release, so moving off the tile before letting go does not call it
// back.
void VertNavBtn::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QFrame::mousePressEvent(event);
}

// Without a manager passed in, the context's is used. That may be null too: tiles then still
// report their clicks but none is marked.
VerticalNavMenu::VerticalNavMenu(QWidget* parent, ModeManager* modes)
    : QWidget(parent), m_modes(modes ? modes : context().mode_manager.data())
{
    setObjectName(QStringLiteral("VerticalNavMenu"));
    setFixedWidth(70);
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_up = new QPushButton(QStringLiteral("\u25B2"), this);
    m_down = new QPushButton(QStringLiteral("\u25BC"), this);
    m_up->setToolTip(qh::tr("Show the tiles above"));
    m_down->setToolTip(qh::tr("Show more tiles below"));
    for (QPushButton* arrow : {m_up, m_down}) {
        arrow->setFixedHeight(25);
        arrow->setFocusPolicy(Qt::NoFocus);
    }
    // Comes after both arrows are made, because apply_look() styles them.
    centre_look::follow(this, [this](bool light) { apply_look(light); });
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Both bars are hidden, but the vertical one still holds the range and value that the arrows
    // move and read.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_column = new QWidget(m_scroll);
    m_column->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* tiles = new QVBoxLayout(m_column);
    tiles->setContentsMargins(5, 8, 5, 8);
    tiles->setSpacing(6);
    tiles->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_scroll->setWidget(m_column);
    column->addWidget(m_up);
    column->addWidget(m_scroll, 1);
    column->addWidget(m_down);
    connect(m_up, &QPushButton::clicked, this, &VerticalNavMenu::scroll_up);
    connect(m_down, &QPushButton::clicked, this, &VerticalNavMenu::scroll_down);

    // The table's order is the order on screen. The letters passed here as text are replaced by
    // drawn icons in update_all_icons() below.
    for (const TileRow& row : TILES)
        add_button(QString::fromLatin1(row.key), qh::tr(row.symbol), qh::tr(row.display));

    // The signals report only later changes, so the present mode and subtype are applied by hand.
    // A missing subtype becomes an empty string, which matches no key in the table.
    if (m_modes) {
        connect(m_modes, &ModeManager::mode_changed, this, &VerticalNavMenu::on_mode_changed);
        connect(m_modes, &ModeManager::subtype_changed, this, &VerticalNavMenu::on_subtype_changed);
        on_mode_changed(m_modes->current_mode());
        on_subtype_changed(m_modes->current_subtype().value_or(QString()));
    }
    update_all_icons();
    QScrollBar* bar = m_scroll->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, &VerticalNavMenu::update_arrow_visibility);
    connect(bar, &QScrollBar::valueChanged, this, &VerticalNavMenu::update_arrow_visibility);
    // Runs once the event loop is reached, as the scroll range is not settled while the
    // constructor is still laying things out.
    QTimer::singleShot(0, this, &VerticalNavMenu::update_arrow_visibility);
    update_enabled();
    if (DatabaseManager* db = context().database_manager)
        connect(db, &DatabaseManager::project_opened, this, &VerticalNavMenu::update_enabled);
}

void VerticalNavMenu::apply_look(bool light)
{
    const TileFace& face = tile_face(light);
    setStyleSheet(QStringLiteral("QWidget#VerticalNavMenu { background: %1; border-right: 1px solid %2; }")
                      .arg(QLatin1String(face.column), QLatin1String(face.background)));
    const QString arrow_style = QStringLiteral("QPushButton { background: %1; color: %2; font-size: 14px;"
                                               " border: none; } QPushButton:hover { background: %3; }")
                                    .arg(QLatin1String(face.background), QLatin1String(face.text),
                                         QLatin1String(face.hover));
    for (QPushButton* arrow : {m_up, m_down})
        arrow->setStyleSheet(arrow_style);
}

// Gives the translated letters for a key of the table, and an empty string for a tile added under
// another key.
QString VerticalNavMenu::symbol_for(const QString& key)
{
    for (const TileRow& row : TILES)
        if (key == QLatin1String(row.key))
            return qh::tr(row.symbol);
    return {};
}

// Exact match on the untranslated key; if two tiles share one, the first added is found.
VertNavBtn* VerticalNavMenu::tile(const QString& key) const
{
    for (VertNavBtn* each : m_buttons)
        if (each->title() == key)
            return each;
    return nullptr;
}

// m_column owns the tile. A later update_all_icons() replaces the icon given here, and
// update_enabled() takes the tile in on its next run.
VertNavBtn* VerticalNavMenu::add_button(const QString& key, const QVariant& icon, const QString& display)
{
    auto* made = new VertNavBtn(key, icon, m_column, display);
    m_column->layout()->addWidget(made);
    m_buttons.append(made);
    connect(made, &VertNavBtn::clicked, this, [this, key] { on_tile(key); });
    return made;
}

void VerticalNavMenu::on_tile(const QString& key)
{
    VertNavBtn* clicked = tile(key);
    if (!clicked || !clicked->isEnabled())
        return;
    // No tile is marked here; that follows from the manager's signals.
    if (m_modes)
        m_modes->set_mode(ApplicationMode::ResourceManager, key);
    // Reported even when the mode manager refused or nothing changed.
    emit button_clicked(key);
}

// The old registry is disconnected first, or its colour changes would keep redrawing the tiles.
// Null is allowed and brings back the default colour.
void VerticalNavMenu::set_ui_registry(UiRegistry* registry)
{
    if (m_ui)
        disconnect(m_ui, nullptr, this, nullptr);
    m_ui = registry;
    if (registry)
        connect(registry, &UiRegistry::color_changed, this, &VerticalNavMenu::update_all_icons);
    update_all_icons();
}

void VerticalNavMenu::update_all_icons()
{
    const QColor colour = m_ui ? m_ui->current_color() : QColor(QLatin1String(UiRegistry::DEFAULT_COLOR));
    for (VertNavBtn* each : m_buttons)
        each->set_icon(get_tool_icon(QStringLiteral("highlight_frame"), colour, symbol_for(each->title())));
}

// On entering the resource manager nothing is cleared, since on_subtype_changed() decides which
// tile is marked there.
void VerticalNavMenu::on_mode_changed(ApplicationMode mode)
{
    if (mode == ApplicationMode::ResourceManager)
        return;
    for (VertNavBtn* each : m_buttons)
        each->set_active(false);
}

// Subtypes of other modes are ignored, so one that happens to equal a tile's key marks nothing. An
// unknown subtype clears all the tiles.
void VerticalNavMenu::on_subtype_changed(const QString& subtype)
{
    if (!m_modes || m_modes->current_mode() != ApplicationMode::ResourceManager)
        return;
    for (VertNavBtn* each : m_buttons)
        each->set_active(each->title() == subtype);
}

// QScrollBar clamps the value to its range: from 30, a step of 60 up stops at 0.
void VerticalNavMenu::scroll_up()
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    bar->setValue(bar->value() - SCROLL_STEP);
}

void VerticalNavMenu::scroll_down()
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    bar->setValue(bar->value() + SCROLL_STEP);
}

// Showing or hiding an arrow resizes the scroll area, which can change the range and call this
// again; acting only on a difference lets that settle. isVisibleTo() gives the arrow's own state
// even while the menu is hidden. When all tiles fit, the maximum is 0 and both arrows go.
void VerticalNavMenu::update_arrow_visibility()
{
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    const bool up = bar->value() > 0;
    const bool down = bar->value() < bar->maximum();
    if (m_up->isVisibleTo(this) != up)
        m_up->setVisible(up);
    if (m_down->isVisibleTo(this) != down)
        m_down->setVisible(down);
}

// The property must be set as well as the enabled state, or the next update_enabled() would undo
// it. An unknown key does nothing.
void VerticalNavMenu::mark_unavailable(const QString& key, const QString& feature)
{
    if (VertNavBtn* each = tile(key)) {
        each->setProperty(UNAVAILABLE, true);
        each->setEnabled(false);
        each->setToolTip(unavailable_control::tooltip(feature));
    }
}

void VerticalNavMenu::update_enabled()
{
    DatabaseManager* db = context().database_manager;
    const bool open = db && db->has_project();
    // An unset property reads as an invalid QVariant, whose toBool() is false, so ordinary tiles
    // need no mark.
    for (VertNavBtn* each : m_buttons)
        each->setEnabled(open && !each->property(UNAVAILABLE).toBool());
}
