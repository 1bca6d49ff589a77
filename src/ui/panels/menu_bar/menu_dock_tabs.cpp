/*
 * Builds a row with hamburger, print and snapshot buttons, a menu bar, and a strip holding the
 * undo and redo arrows. Menu entries act through the application context or emit signals for the
 * window to answer. Actions with a shortcut id are kept in a map, through which changes in the
 * keybinding registry reach their keys. The constructor makes the menus before the arrows, which
 * bind to the undo and redo actions by id. Theme and undo managers arrive later through setters;
 * the theme decides whether the menu bar or the hamburger shows, and both offer the same menus.
 */
#include "ui/panels/menu_bar/menu_dock_tabs.h"

#include "core/input/keybinding_registry.h"
#include "core/registries/surface_spec.h"
#include "core/registries/dock_facade.h"
#include "core/input/shortcut_def.h"
#include "core/runtime/app_context.h"
#include "core/runtime/app_version.h"
#include "core/runtime/translation.h"
#include "core/settings/theme_manager.h"
#include "core/storage/database_manager.h"
#include "core/undo/undo_manager.h"
#include "ui/panels/menu_bar/top_bar_buttons.h"
#include "ui/panels/title_bar/new_case_dialog.h"
#include "ui/widgets/buttons/unavailable_control.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPushButton>
#include <QSet>
#include <QUndoStack>

#include <algorithm>

namespace {

// The row's faces: dark under the dark and default themes, light under the
// light one, whose glyph pair darkens on hover. The undo and redo glyphs sit
// flat on the strip in every theme.
const char* const STRIP_SHEET =
    "QWidget#menu_dock_strip { background: #333333; }"
    " QPushButton#btn_undo, QPushButton#btn_redo { background: transparent; border: none; color: #d0d0d0; }"
    " QPushButton#btn_undo:hover, QPushButton#btn_redo:hover { color: #f0f0f0; }"
    " QPushButton#btn_undo:disabled, QPushButton#btn_redo:disabled { color: #707070; }";
// Uses the same selectors as the dark sheet, because apply_theme swaps one sheet for the other as
// a whole. A rule added to just one of them is lost under the other theme.
const char* const LIGHT_STRIP_SHEET =
    "QWidget#menu_dock_strip { background: #ffffff; }"
    " QPushButton#btn_undo, QPushButton#btn_redo { background: transparent; border: none; color: #4a5058; }"
    " QPushButton#btn_undo:hover, QPushButton#btn_redo:hover { color: #1a1a1a; }"
    " QPushButton#btn_undo:disabled, QPushButton#btn_redo:disabled { color: #b8bcc2; }";
// The id selector keeps the background on the row itself; a bare rule would also reach the widgets
// inside it.
const char* const ROW_SHEET = "QWidget#menu_dock_tabs { background: #333333; }";
const char* const LIGHT_ROW_SHEET = "QWidget#menu_dock_tabs { background: #ffffff; }";

// Shared by the open and save dialogs; a double semicolon separates the two filters.
const QString CASE_FILTER = QStringLiteral("QuillHarbor Case (*.qhproj);;All Files (*)");
// Counts distinct paths shown, not rows read from the database.
constexpr int RECENT_LIMIT = 10;

} // namespace

MenuDockTabs::MenuDockTabs(QWidget* parent) : QWidget(parent)
{
    // The row sheets select by this name, so the two have to change together.
    setObjectName(QStringLiteral("menu_dock_tabs"));
    // The dark row's face is set before anything is made inside it: a sheet
    // set on the row afterwards polishes every button, the bar and the strip
    // again. apply_theme below then finds the theme applied.
    m_applied_theme = QStringLiteral("dark");
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QString::fromLatin1(ROW_SHEET));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_hamburger = new HamburgerMenuButton(this);
    m_print = new PrintToolButton(this);
    m_snapshot = new SnapshotToolButton(this, QStringLiteral("window"));
    m_menu_bar = new QMenuBar(this);
    m_menu_bar->setObjectName(QStringLiteral("menu_bar"));
    // Inside the row, not the platform's global menu: the row is the bar.
    m_menu_bar->setNativeMenuBar(false);
    // Matches the dark theme assumed above: the hamburger stands in front and the bar waits until
    // apply_theme gets "default".
    m_menu_bar->hide();
    row->addWidget(m_hamburger);
    row->addWidget(m_print);
    row->addWidget(m_snapshot);
    row->addWidget(m_menu_bar);

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("menu_dock_strip"));
    m_strip = strip;
    strip->setStyleSheet(QString::fromLatin1(STRIP_SHEET));
    auto* strip_row = new QHBoxLayout(strip);
    strip_row->setContentsMargins(0, 0, 0, 0);
    strip_row->setSpacing(0);
    // The stretch goes in first, so the buttons added later are pushed to the far end of the
    // strip.
    strip_row->addStretch(1);
    row->addWidget(strip, 1);
    // Takes the bar's own height but at least 34, the fixed height of the arrows: a hint of 22
    // gives 34, a hint of 40 gives 40.
    setMaximumHeight(std::max(m_menu_bar->sizeHint().height(), 34));

    connect(m_print, &QPushButton::clicked, this, &MenuDockTabs::print_canvas_requested);
    connect(m_snapshot, &SnapshotToolButton::snapshotRequested, this, &MenuDockTabs::snapshotRequested);
    connect(m_snapshot, &SnapshotToolButton::settingsRequested, this, &MenuDockTabs::snapshotSettingsRequested);
    connect(m_snapshot, &SnapshotToolButton::openFolderRequested, this, &MenuDockTabs::snapshotFolderRequested);

    // The calls follow the order of the menus on the bar. The Edit menu also has to exist before
    // the arrows further down look up its undo and redo actions.
    build_file_menu();
    build_edit_menu();
    m_window_tools = m_menu_bar->addMenu(qh::tr("Window Tools"));
    m_window_tools->setObjectName(QStringLiteral("menu_window_tools"));
    QAction* start = m_window_tools->addAction(qh::tr("Start Screen"));
    start->setObjectName(QStringLiteral("action_start_screen"));
    connect(start, &QAction::triggered, this, &MenuDockTabs::start_screen_requested);
    // Other code may add entries to this menu at any time, so the kept ones are moved to the end
    // just before it opens. A menu of kept entry, themes, X becomes X, kept entry, themes. Entries
    // deleted in the meantime read as null and are skipped.
    connect(m_window_tools, &QMenu::aboutToShow, this, [this] {
        for (const QList<QPointer<QAction>>* group : {&m_tail, &m_theme_tail})
            for (const QPointer<QAction>& entry : *group)
                if (entry) {
                    // Taking an action out of a menu does not delete it, so it can go straight
                    // back in at the end.
                    m_window_tools->removeAction(entry);
                    m_window_tools->addAction(entry);
                }
    });
    build_settings_menu();

    // In no menu: the three snapshot keys, application-wide so they work in
    // torn-out stage windows too.
    const struct
    {
        const char* text;
        const char* id;
        const char* mode;
    } snapshots[] = {
        {QT_TRANSLATE_NOOP("QuillHarbor", "Screenshot Selection"), "snapshot.region", "region"},
        {QT_TRANSLATE_NOOP("QuillHarbor", "Screenshot Window"), "snapshot.window", "window"},
        {QT_TRANSLATE_NOOP("QuillHarbor", "Screenshot Full Screen"), "snapshot.fullscreen", "fullscreen"},
    };
    // The table's macro merely marks the texts for the translation tools and yields them
    // unchanged; qh::tr translates them here.
    for (const auto& entry : snapshots) {
        QAction* shot = create_action(qh::tr(entry.text),
                                      SnapshotToolButton::icon_path(QString::fromLatin1(entry.mode)),
                                      QString::fromLatin1(entry.id), Qt::ApplicationShortcut);
        addAction(shot);
        // The lambda gets its own copy of the mode, because the table lives no longer than the
        // constructor.
        const QString mode = QString::fromLatin1(entry.mode);
        connect(shot, &QAction::triggered, this, [this, mode] { emit snapshotRequested(mode); });
    }

    m_undo_button = new QPushButton(strip);
    m_undo_button->setObjectName(QStringLiteral("btn_undo"));
    m_redo_button = new QPushButton(strip);
    m_redo_button->setObjectName(QStringLiteral("btn_redo"));
    for (auto [button, id, tip] : {std::tuple{m_undo_button, "edit.undo", QT_TRANSLATE_NOOP("QuillHarbor", "Undo")},
                                   std::tuple{m_redo_button, "edit.redo", QT_TRANSLATE_NOOP("QuillHarbor", "Redo")}}) {
        // The action made by build_edit_menu gives the arrow its icon, its click target and its
        // enabled state.
        QAction* bound = action(QString::fromLatin1(id));
        button->setToolTip(qh::tr(tip));
        button->setFlat(true);
        // A click on an arrow leaves the keyboard focus where the user was working.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(34, 34);
        if (bound) {
            button->setIcon(bound->icon());
            // No desktop icon theme: the arrow characters stand in.
            if (bound->icon().isNull() || bound->icon().availableSizes().isEmpty())
                button->setText(button == m_undo_button ? QStringLiteral("\u21B6") : QStringLiteral("\u21B7"));
            // The arrow triggers the action and does not call undo or redo itself, so click, key
            // and menu entry take one path.
            connect(button, &QPushButton::clicked, bound, &QAction::trigger);
            connect(bound, &QAction::enabledChanged, button, &QPushButton::setEnabled);
        }
        strip_row->addWidget(button);
    }

    m_hamburger_menu = new QMenu(this);
    m_hamburger_menu->setObjectName(QStringLiteral("hamburger_menu"));
    connect(m_hamburger, &QPushButton::clicked, this, &MenuDockTabs::show_hamburger_menu);
    // Made without create_action and so absent from m_bound: apply_sequences does not touch it,
    // and F10 stays its key whatever the registry says.
    auto* menus_key = new QAction(this);
    menus_key->setObjectName(QStringLiteral("action_open_menus"));
    menus_key->setShortcut(QKeySequence(Qt::Key_F10));
    menus_key->setShortcutContext(Qt::WindowShortcut);
    addAction(menus_key);
    connect(menus_key, &QAction::triggered, this, &MenuDockTabs::open_menus_from_keyboard);

    // The registry has to be in the context before this row is built for its changes to be heard.
    // A single change updates one action, a reload goes through all that are bound. Without a
    // registry the built-in sequences stay.
    if (KeybindingRegistry* keys = context().keybinding_registry.data()) {
        connect(keys, &KeybindingRegistry::binding_changed, this, &MenuDockTabs::apply_sequences);
        connect(keys, &KeybindingRegistry::bindings_reloaded, this, [this] {
            for (auto it = m_bound.cbegin(); it != m_bound.cend(); ++it)
                apply_sequences(it.key());
        });
    }
    // The buttons get their first theme directly, because apply_theme returns early when it is
    // given the theme already noted as applied.
    m_hamburger->set_theme(m_applied_theme);
    m_print->set_theme(m_applied_theme);
    m_snapshot->set_theme(m_applied_theme);
}

void MenuDockTabs::build_file_menu()
{
    m_file = m_menu_bar->addMenu(qh::tr("File"));
    m_file->setObjectName(QStringLiteral("menu_file"));
    connect(m_file->addAction(qh::tr("New Presentation Project")), &QAction::triggered, this, &MenuDockTabs::new_case);
    connect(m_file->addAction(qh::tr("Open Presentation Project")), &QAction::triggered, this,
            &MenuDockTabs::open_case);
    m_recent = m_file->addMenu(qh::tr("Recent Presentation"));
    m_recent->setObjectName(QStringLiteral("menu_recent"));
    // Filled anew at each opening, so the list is as fresh as the database's answer at that
    // moment.
    connect(m_recent, &QMenu::aboutToShow, this, &MenuDockTabs::rebuild_recent);
    QAction* save = create_action(qh::tr("Save Presentation"), {}, QStringLiteral("file.save"));
    // The database manager is fetched at the click and not captured, so the entry saves whichever
    // project is open then and does nothing without one.
    connect(save, &QAction::triggered, this, [] {
        if (DatabaseManager* db = context().database_manager; db && db->has_project())
            db->save_now();
    });
    m_file->addAction(save);
    // The window copies the whole case (a project file alone would lose the
    // case's exhibits) and switches to it.
    QAction* save_as = m_file->addAction(qh::tr("Save Presentation As..."));
    save_as->setObjectName(QStringLiteral("action_save_as"));
    // Needs an open project that has a path; otherwise no dialog appears. The choice is just
    // passed on as a signal, and nothing is written here.
    connect(save_as, &QAction::triggered, this, [this] {
        DatabaseManager* db = context().database_manager;
        if (!db || !db->has_project() || db->project_path().isEmpty())
            return;
        // Window-modal and not run in a loop of its own: the choice arrives
        // as a signal, and an existing name is refused later, not confirmed.
        auto* dialog = new QFileDialog(window(), qh::tr("Save Case As"), db->get_base_cases_dir(), CASE_FILTER);
        dialog->setObjectName(QStringLiteral("save_case_dialog"));
        // open() returns at once and no member keeps the dialog, so it has to delete itself when
        // it closes.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        // The path is made absolute before it leaves, so the receiver does not depend on the
        // working folder.
        connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& chosen) {
            if (!chosen.isEmpty())
                emit save_as_requested(QFileInfo(chosen).absoluteFilePath());
        });
        dialog->open();
    });
    // No Import or Export entry: a case takes files by drop and intake, and
    // nothing exports a whole case yet.
    QAction* print = create_action(qh::tr("Print"), QStringLiteral("print.svg"), QStringLiteral("file.print"));
    // The menu entry and the row's print button send two different signals: this one
    // printRequested, the button print_canvas_requested.
    connect(print, &QAction::triggered, this, &MenuDockTabs::printRequested);
    m_file->addAction(print);
    m_file->addSeparator();
    // Closes the window instead of quitting the application, so the window gets its close event
    // and can still refuse.
    connect(m_file->addAction(qh::tr("Exit")), &QAction::triggered, this, [this] {
        if (QWidget* top = window())
            top->close();
    });
}

// Undo and Redo are real actions with keys from the start. The other entries are placeholders
// named "pending_" plus their id, the name by which adopt_edit_action finds the one to replace.
void MenuDockTabs::build_edit_menu()
{
    m_edit = m_menu_bar->addMenu(qh::tr("Edit"));
    m_edit->setObjectName(QStringLiteral("menu_edit"));
    QAction* undo_action = create_action(qh::tr("Undo"), QStringLiteral("icons/undo.png"), QStringLiteral("edit.undo"));
    connect(undo_action, &QAction::triggered, this, &MenuDockTabs::undo);
    QAction* redo_action = create_action(qh::tr("Redo"), QStringLiteral("icons/redo.png"), QStringLiteral("edit.redo"));
    connect(redo_action, &QAction::triggered, this, &MenuDockTabs::redo);
    m_edit->addAction(undo_action);
    m_edit->addAction(redo_action);
    m_edit->addSeparator();
    // The clipboard and z-order entries are the window's canvas actions
    // (`adopt_edit_action`); until one is adopted its entry shows disabled.
    for (const auto& [id, text] : {std::pair{"edit.copy", QT_TRANSLATE_NOOP("QuillHarbor", "Copy")},
                                   std::pair{"edit.cut", QT_TRANSLATE_NOOP("QuillHarbor", "Cut")},
                                   std::pair{"edit.paste", QT_TRANSLATE_NOOP("QuillHarbor", "Paste")}}) {
        QAction* entry = m_edit->addAction(qh::tr(text));
        entry->setObjectName(QStringLiteral("pending_") + QLatin1String(id));
        unavailable_control::mark(entry, qh::tr(text));
    }
    // This separator doubles as a position: adopt_delete_action inserts in front of it, which puts
    // Delete at the end of the clipboard group.
    m_delete_slot = m_edit->addSeparator();
    for (const auto& [id, text] :
         {std::pair{"edit.send_to_back", QT_TRANSLATE_NOOP("QuillHarbor", "Send to Back")},
          std::pair{"edit.send_to_front", QT_TRANSLATE_NOOP("QuillHarbor", "Bring to Front")}}) {
        QAction* entry = m_edit->addAction(qh::tr(text));
        entry->setObjectName(QStringLiteral("pending_") + QLatin1String(id));
        unavailable_control::mark(entry, qh::tr(text));
    }
}

// Swaps the placeholder for the window's action at the same position. Returns false, and changes
// nothing, for a null action or an id without a placeholder, which includes an id whose
// placeholder has already been deleted. The menu does not take ownership of the adopted action.
bool MenuDockTabs::adopt_edit_action(const QString& id, QAction* action)
{
    // addAction with a text makes the menu the parent of the new action, which is why a search
    // among the menu's children finds it.
    QAction* pending = m_edit ? m_edit->findChild<QAction*>(QStringLiteral("pending_") + id) : nullptr;
    if (!action || !pending)
        return false;
    // The new action goes in before the old one comes out, because the old one marks the place.
    m_edit->insertAction(pending, action);
    m_edit->removeAction(pending);
    // Removal from the menu leaves the object alive, so it is deleted separately, once control is
    // back in the event loop.
    pending->deleteLater();
    return true;
}

void MenuDockTabs::build_settings_menu()
{
    m_settings = m_menu_bar->addMenu(qh::tr("Settings"));
    m_settings->setObjectName(QStringLiteral("menu_settings"));
    QAction* prefs = create_action(qh::tr("Preferences…"), QStringLiteral("settings.svg"),
                                   QStringLiteral("app.preferences"));
    connect(prefs, &QAction::triggered, this, &MenuDockTabs::preferences_requested);
    m_settings->addAction(prefs);
    QAction* feedback = m_settings->addAction(qh::tr("Feedback…"));
    feedback->setObjectName(QStringLiteral("action_feedback"));
    connect(feedback, &QAction::triggered, this, [this] { emit surface_requested(surface_ids::FEEDBACK); });
    m_settings->addSeparator();
    // A submenu whose single entry is disabled: it is there to be read, not clicked.
    QMenu* about = m_settings->addMenu(qh::tr("About QuillHarbor"));
    about->addAction(about_text())->setEnabled(false);
}

QString MenuDockTabs::about_text() { return QStringLiteral("QuillHarbor ") + QString::fromLatin1(APP_VERSION); }

void MenuDockTabs::adopt_delete_action(QAction* action)
{
    // The menu lists the action without owning it. A null action, or a call before the Edit menu
    // is built, is ignored.
    if (action && m_delete_slot)
        m_edit->insertAction(m_delete_slot, action);
}

// Creates the project file through the database manager but leaves the switch to whoever answers
// the signal. A cancelled dialog, a name of blanks or an empty path from the creation ends it
// without a signal.
void MenuDockTabs::new_case()
{
    DatabaseManager* db = context().database_manager;
    if (!db)
        return;
    NewCaseDialog dialog(db->get_base_cases_dir(), window());
    if (dialog.exec() != QDialog::Accepted || dialog.case_name().trimmed().isEmpty())
        return;
    // The name is stored without outer blanks: " Trial 1 " becomes "Trial 1".
    const QString path = db->create_case_project(dialog.case_name().trimmed(), dialog.base_dir());
    if (!path.isEmpty())
        emit switch_case_requested(path);
}

void MenuDockTabs::open_case()
{
    // Cases live under the cases folder; the program's working folder means nothing to a user.
    DatabaseManager* db = context().database_manager;
    // Without a database manager there is no cases folder to ask for, so the dialog starts in the
    // home folder.
    const QString start = db ? db->get_base_cases_dir() : QDir::homePath();
    const QString chosen = QFileDialog::getOpenFileName(window(), qh::tr("Open Case"), start, CASE_FILTER);
    // A cancelled dialog returns an empty string.
    if (!chosen.isEmpty())
        emit switch_case_requested(QFileInfo(chosen).absoluteFilePath());
}

// Rows are taken in the order the database returns them, and the first row with a given path wins.
// Rows without a path are skipped.
void MenuDockTabs::rebuild_recent()
{
    m_recent->clear();
    QSet<QString> seen;
    if (DatabaseManager* db = context().database_manager) {
        QVariantList rows;
        // A failing read is treated like an empty list, so the menu still opens and shows its
        // disabled entry.
        try {
            rows = db->get_recent_projects();
        } catch (const std::exception&) {
            rows.clear();
        }
        for (const QVariant& row : std::as_const(rows)) {
            const QVariantMap entry = row.toMap();
            const QString path = entry.value(QStringLiteral("path")).toString();
            if (path.isEmpty() || seen.contains(path))
                continue;
            seen.insert(path);
            QAction* recent = m_recent->addAction(QFileInfo(path).fileName());
            recent->setToolTip(path);
            // The path is captured by value, since the row it came from is gone by the time of the
            // click.
            connect(recent, &QAction::triggered, this, [this, path] { emit switch_case_requested(path); });
            // Tested after the insert, so the loop ends with the tenth distinct path. Of 14 rows
            // with 3 repeats, 11 paths remain and the first 10 are shown.
            if (seen.size() >= RECENT_LIMIT)
                break;
        }
    }
    // Covers a missing database manager, a failed read and an empty list alike.
    if (seen.isEmpty())
        m_recent->addAction(qh::tr("No recent projects"))->setEnabled(false);
}

void MenuDockTabs::show_hamburger_menu()
{
    // Every menu of the bar, so nothing is out of reach while it is hidden.
    m_hamburger_menu->clear();
    // The menus are shared with the bar, not copied: the same QMenu objects appear here, so their
    // entries, states and aboutToShow handlers work in both places.
    for (QAction* top : m_menu_bar->actions())
        if (top->menu())
            m_hamburger_menu->addMenu(top->menu());
    // popup() returns at once, which lets open_menus_from_keyboard choose an entry while the menu
    // is open.
    m_hamburger_menu->popup(m_hamburger->mapToGlobal(m_hamburger->rect().bottomLeft()));
}

// Goes to whichever form of the menus is showing. With the bar visible its first visible menu
// becomes active; otherwise the hamburger menu opens with its first usable entry active, so the
// arrow keys have a place to start.
void MenuDockTabs::open_menus_from_keyboard()
{
    if (m_menu_bar->isVisible()) {
        for (QAction* top : m_menu_bar->actions())
            if (top->menu() && top->isVisible()) {
                m_menu_bar->setActiveAction(top);
                return;
            }
        return;
    }
    show_hamburger_menu();
    for (QAction* entry : m_hamburger_menu->actions())
        if (entry->isVisible() && entry->isEnabled() && !entry->isSeparator()) {
            m_hamburger_menu->setActiveAction(entry);
            return;
        }
}

// Just notes the entry; the Window Tools menu adds it, or moves it down, the next time it opens.
// Noted entries keep the order of these calls and stand above the themes. Null and repeated
// entries are ignored.
void MenuDockTabs::keep_at_end(QAction* entry)
{
    if (entry && !m_tail.contains(entry))
        m_tail.append(entry);
}

void MenuDockTabs::toggle_dock(const QString& panel_id)
{
    if (DockFacade* docks = dock_facade())
        docks->toggle_dock(panel_id);
}

// The registry's answer is final when there is one. Without it the shortcut's definition supplies
// its default followed by its fixed alternates, and an unknown id gives an empty list.
QStringList MenuDockTabs::sequences_for(const QString& shortcut_id) const
{
    if (auto* keys = context().keybinding_registry.data())
        return keys->sequences_for(shortcut_id);
    QStringList found;
    if (const ShortcutDef* def = shortcuts::by_id(shortcut_id)) {
        found << def->default_seq;
        found << def->fixed_alternates;
    }
    return found;
}

// Replaces the action's whole set of keys, so sequences that are no longer listed stop working and
// an empty list leaves it without any. Ids that have no action here are ignored, which matters
// because the registry announces changes by id.
void MenuDockTabs::apply_sequences(const QString& shortcut_id)
{
    QAction* bound = m_bound.value(shortcut_id);
    if (!bound)
        return;
    QList<QKeySequence> keys;
    // Empty texts are dropped so that no empty key sequence is set. Portable text reads "Ctrl+S"
    // the same way in each user language and on each platform.
    for (const QString& text : sequences_for(shortcut_id))
        if (!text.isEmpty())
            keys << QKeySequence(text, QKeySequence::PortableText);
    bound->setShortcuts(keys);
}

// The action belongs to this row and is put in no menu; the caller does that. An empty id gives a
// plain action without object name or keys, and one that is not added to the window.
QAction* MenuDockTabs::create_action(const QString& text, const QString& icon_path, const QString& shortcut_id,
                                     Qt::ShortcutContext shortcut_context)
{
    QIcon icon;
    // A bare name such as "print.svg" is drawn as a tinted glyph, while a path such as
    // "icons/undo.png" is loaded as a file if it exists.
    if (icon_path.endsWith(QLatin1String(".svg")) && !icon_path.contains(QLatin1Char('/')))
        icon = tinted_glyph(icon_path, top_bar_colors({}).second, 20);
    else if (!icon_path.isEmpty() && QFileInfo::exists(icon_path))
        // A missing file would have the image reader try the name with every
        // format's suffix and load every image plug-in to ask it.
        icon = QIcon(icon_path);
    // Undo and redo fall back to the desktop's icon theme when their files give no icon. That can
    // come up empty as well, which the strip's arrows handle with characters.
    if (icon.isNull() && icon_path.contains(QLatin1String("undo"), Qt::CaseInsensitive))
        icon = QIcon::fromTheme(QStringLiteral("edit-undo"));
    else if (icon.isNull() && icon_path.contains(QLatin1String("redo"), Qt::CaseInsensitive))
        icon = QIcon::fromTheme(QStringLiteral("edit-redo"));
    auto* created = new QAction(icon, text, this);
    if (shortcut_id.isEmpty())
        return created;
    created->setObjectName(QStringLiteral("action_") + shortcut_id);
    created->setShortcutContext(shortcut_context);
    // Has to come before apply_sequences, which finds the action through this map. A second action
    // with the same id would take the first one's place here and leave it out of later key
    // changes.
    m_bound.insert(shortcut_id, created);
    apply_sequences(shortcut_id);
    // On the window, so the keys work while no menu shows the action.
    QWidget* top = window();
    (top && top != this ? top : static_cast<QWidget*>(this))->addAction(created);
    return created;
}

// May be called again with another manager or with null. The theme entries are made on the first
// call, whatever it passes, and kept from then on.
void MenuDockTabs::set_theme_manager(ThemeManager* manager)
{
    // Drops all links from the earlier manager to this row, so its theme changes no longer restyle
    // it.
    if (m_theme_manager)
        disconnect(m_theme_manager, nullptr, this, nullptr);
    m_theme_manager = manager;
    if (!m_themes) {
        // The separator is kept in the same list as the themes, so it moves to the end of the menu
        // together with them.
        m_theme_tail.append(m_window_tools->addSeparator());
        m_themes = new QActionGroup(this);
        m_themes->setExclusive(true);
        const struct
        {
            const char* text;
            const char* key;
        } themes[] = {{QT_TRANSLATE_NOOP("QuillHarbor", "Dark Mode"), "dark"},
                      {QT_TRANSLATE_NOOP("QuillHarbor", "Light Mode"), "light"},
                      {QT_TRANSLATE_NOOP("QuillHarbor", "Default"), "default"}};
        for (const auto& theme : themes) {
            QAction* entry = m_window_tools->addAction(qh::tr(theme.text));
            const QString key = QString::fromLatin1(theme.key);
            entry->setObjectName(QStringLiteral("action_theme_") + key);
            entry->setData(key);
            entry->setCheckable(true);
            // Agrees with the dark look the constructor gives the row, until a manager reports its
            // own theme.
            entry->setChecked(key == QLatin1String("dark"));
            m_themes->addAction(entry);
            m_theme_tail.append(entry);
            connect(entry, &QAction::triggered, this, [this, key] {
                // Reads the member at the click, so the entries follow a change of manager without
                // being connected again.
                if (m_theme_manager)
                    m_theme_manager->apply_theme(key);
            });
        }
    }
    if (!manager)
        return;
    connect(manager, &ThemeManager::theme_changed, this, &MenuDockTabs::apply_theme);
    // The signal reports later changes; the theme already in force has to be asked for.
    apply_theme(manager->current_theme());
}

void MenuDockTabs::apply_theme(const QString& theme)
{
    // The entries may have been made after m_applied_theme got its value, so the check marks are
    // set even when the theme is the same and the method returns below.
    if (m_themes)
        for (QAction* entry : m_themes->actions())
            entry->setChecked(entry->data().toString() == theme);
    // The same theme again (the manager's first signal, a re-pick) changes
    // nothing here, and restyling the bar each time cost 2 % of a start.
    if (theme == m_applied_theme)
        return;
    m_applied_theme = theme;
    // Just "default" brings up the menu bar, and just "light" picks the light sheets. Any other
    // name is shown like dark, with the hamburger.
    const bool bar = theme == QLatin1String("default");
    const bool light = theme == QLatin1String("light");
    m_menu_bar->setVisible(bar);
    m_hamburger->setVisible(!bar);
    // Setting a sheet restyles the strip and its buttons, so it happens when the light flag
    // changes and not, for instance, between dark and default.
    if (light != m_light_strip) {
        m_light_strip = light;
        m_strip->setStyleSheet(QString::fromLatin1(light ? LIGHT_STRIP_SHEET : STRIP_SHEET));
    }
    // Without the menu bar the glyph corner is part of the strip; the
    // default theme's platform menu bar keeps its own face.
    setAttribute(Qt::WA_StyledBackground, !bar);
    // An empty sheet takes the row's own background away again, in step with the attribute above.
    setStyleSheet(bar ? QString() : QString::fromLatin1(light ? LIGHT_ROW_SHEET : ROW_SHEET));
    m_hamburger->set_theme(theme);
    m_print->set_theme(theme);
    m_snapshot->set_theme(theme);
}

void MenuDockTabs::set_snapshot_mode(const QString& mode)
{
    if (m_snapshot)
        m_snapshot->set_mode(mode);
}

// The actions are looked up by id, so the Edit menu has to be built by then; the constructor does
// that.
void MenuDockTabs::set_undo_manager(UndoManager* manager)
{
    // Without this the earlier manager would go on switching the entries on and off.
    if (m_undo_manager)
        disconnect(m_undo_manager, nullptr, this, nullptr);
    m_undo_manager = manager;
    QAction* undo_action = action(QStringLiteral("edit.undo"));
    QAction* redo_action = action(QStringLiteral("edit.redo"));
    if (!manager)
        return;
    // With nothing to take back the entries and the strip's arrows say so.
    const auto show_undo = [this, undo_action](bool can) {
        const QString why = qh::tr("Nothing to undo");
        // Entry and arrow are set together and given the same reason, so that the two do not
        // disagree.
        unavailable_control::set_available(undo_action, can, why);
        unavailable_control::set_available(m_undo_button, can, why);
    };
    const auto show_redo = [this, redo_action](bool can) {
        const QString why = qh::tr("Nothing to redo");
        unavailable_control::set_available(redo_action, can, why);
        unavailable_control::set_available(m_redo_button, can, why);
    };
    // Passing this row as the context ties the lambdas to it: they end with the row, and the
    // disconnect above also covers them.
    connect(manager, &UndoManager::can_undo_changed, this, show_undo);
    connect(manager, &UndoManager::can_redo_changed, this, show_redo);
    // The signals tell of changes, so the state at this moment is read from the stack once.
    show_undo(manager->stack()->canUndo());
    show_redo(manager->stack()->canRedo());
}

// The one place that decides which manager undo and redo act on.
UndoManager* MenuDockTabs::undo_target() const { return m_undo_manager.data(); }

// Menu entry, key and arrow all end here through the undo action. Without a manager nothing
// happens.
void MenuDockTabs::undo()
{
    if (UndoManager* manager = undo_target())
        manager->undo();
}

void MenuDockTabs::redo()
{
    if (UndoManager* manager = undo_target())
        manager->redo();
}
