/*
 * Plays a user at the main window by sending synthetic mouse, keyboard and drag events, then reads
 * the outcome from the screen, the application context or the case file. Widgets are found by what
 * they display, such as captions, tooltips, placeholders and menu entries, so a changed caption
 * breaks the lookup here. Most actions only report that the input was delivered; their effect
 * arrives through the event loop, and callers poll for it with wait_for. The case file is read
 * over a separate read-only SQLite connection opened for each query, so a row seen there has been
 * committed by the program. Work on a case starts with a Session, then create_case or new_case,
 * before the canvas and file helpers have anything to look at.
 */
#include "user_driver.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/registries/dock_facade.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/runtime/app_context.h"
#include "core/modes/mode_manager.h"
#include "core/presentation/presentation_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "core/storage/database_manager.h"

#include <QFileInfo>
#include <QAbstractButton>
#include <QCheckBox>
#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QDeadlineTimer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsScene>
#include <QImage>
#include <algorithm>
#include <array>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTest>
#include <QUrl>

#include <sqlite3.h>

#include "test_support.h"

namespace user {

// The application is prepared before the window is built, and a failed start leaves `window` null,
// which callers must check before using it.
Session::Session()
{
    prepare_application(*qApp);
    window = show_main_window();
    if (window) {
        // QApplication::focusWidget() is null while no window of the program is active, and key()
        // and type_into() aim their keys by it.
        QApplication::setActiveWindow(window.get());
        (void)QTest::qWaitForWindowExposed(window.get());
    }
}

Session::~Session()
{
    // Closing comes before destruction so that the window still receives its close event as a
    // whole object.
    if (window)
        window->close();
    window.reset();
}

GlobalStageCanvas* Session::view() const { return context().canvas; }

// Empty both when there is no database manager and when no project is open, so it can be compared
// with a path without a null check.
QString Session::project() const
{
    DatabaseManager* db = context().database_manager;
    return db && db->has_project() ? db->project_path() : QString();
}

// Goes through the start page as a user would: NEW, the linked files box if asked for, the name,
// then the create button. False means a control was missing or the canvas did not settle in time.
bool create_case(QWidget* window, const QString& name, LinkedFiles linked)
{
    QAbstractButton* start_new = button(window, QStringLiteral("NEW"));
    if (!start_new)
        return false;
    click(start_new);
    // With any other value of `linked` the box is left as the program set it.
    if (linked == LinkedFiles::CopiedIntoTheCase) {
        QCheckBox* future = nullptr;
        // The box is polled for because it may appear only some turns after the click on NEW. It
        // is matched by the start of its text, so the rest of the wording may vary.
        const bool found = wait_for([&] {
            for (QCheckBox* box : window->findChildren<QCheckBox*>())
                if (box->isVisible() && box->text().startsWith(QStringLiteral("Future linked files")))
                    future = box;
            return future != nullptr;
        });
        if (!found)
            return false;
        // A click toggles, so a box that is already checked must be left alone. The second look
        // confirms that the click took effect.
        if (!future->isChecked())
            click(future);
        if (!future->isChecked())
            return false;
    }
    if (!type_into(window, QStringLiteral("New Case Name"), name))
        return false;
    QAbstractButton* create = button(window, QStringLiteral("Create New Case"));
    if (!create)
        return false;
    click(create);
    // For a window of another class the cast gives null and the result is false, even though the
    // create button has been clicked.
    auto* main = qobject_cast<AppMainWindow*>(window);
    // Input is held until the switch to the new case has settled; the
    // surface it shows is laid out on the turn after.
    const bool shown = main &&
        wait_for([&] { return main->is_canvas_surface_visible() && !main->is_switching_case(); });
    QCoreApplication::processEvents();
    return shown;
}

// The members depend on one another in order: the session must exist before its window is taken,
// the case must be created before its path is read, and the view is fetched last. If the window or
// the case fails, `project` is empty and `file` has no path to read.
StartedCase::StartedCase(const QString& name)
    : w(s.window.get()), project(w && create_case(w, name) ? s.project() : QString()), file(project), view(s.view())
{
}

namespace {

// Reduces a displayed text to the caption a user reads: "&Bring to Front\tCtrl+Shift+]" becomes
// "Bring to Front". Every ampersand goes, an escaped "&&" too, so labels passed in for comparison
// must be written without any.
QString plain(QString text)
{
    // A menu entry's key, after the tab, is not part of its caption.
    text = text.section(QLatin1Char('\t'), 0, 0);
    text.remove(QLatin1Char('&'));
    for (const QString& arrow : {QStringLiteral("▾"), QStringLiteral("▸"), QStringLiteral("▼")})
        text.remove(arrow);
    return text.trimmed();
}

// Text and tooltip are compared in their plain form, which lets icon-only buttons be found by
// tooltip. The accessible name has to match exactly as it stands.
bool names(const QAbstractButton* b, const QString& label)
{
    return plain(b->text()) == label || plain(b->toolTip()) == label || b->accessibleName() == label;
}

} // namespace

// Disabled buttons are included, so a caller can check that a button is shown but not available;
// button() leaves them out.
std::vector<QAbstractButton*> buttons_named(QWidget* root, const QString& label)
{
    std::vector<QAbstractButton*> found;
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        if (b->isVisible() && names(b, label))
            found.push_back(b);
    return found;
}

// The first visible, enabled match wins. Null covers both a missing button and one that is
// disabled for now.
QAbstractButton* button(QWidget* root, const QString& label)
{
    for (QAbstractButton* b : buttons_named(root, label))
        if (b->isEnabled())
            return b;
    return nullptr;
}

// Returns the leftmost visible button that shares a parent with the caption, enabled or not. For a
// tool group this is its first tool.
QAbstractButton* button_under_caption(QWidget* root, const QString& caption)
{
    // Tool groups first: a panel's field caption ("Line" beside a swatch)
    // is not a group of tools.
    QList<QLabel*> labels = root->findChildren<QLabel*>(QStringLiteral("CanvasGroupLabel"));
    for (QLabel* label : root->findChildren<QLabel*>())
        if (!labels.contains(label))
            labels << label;
    // The tool group labels were put in front, so another label with the same caption is used only
    // if no visible tool group yields a button.
    for (QLabel* label : std::as_const(labels)) {
        if (!label->isVisible() || plain(label->text()) != caption || !label->parentWidget())
            continue;
        // The group's buttons sit below its caption.
        QAbstractButton* best = nullptr;
        // The strict comparison keeps the first button found when two have the same x.
        for (QAbstractButton* b : label->parentWidget()->findChildren<QAbstractButton*>())
            if (b->isVisible() && (!best || b->x() < best->x()))
                best = b;
        if (best)
            return best;
    }
    return nullptr;
}

// `id` serves both as the dock's id and as its entry in the Window Tools menu, so the two must be
// the same text. The menu is used only if the dock is hidden, since choosing the entry of a
// visible one could do something else than show it.
QWidget* show_panel(QWidget* window, const QString& id)
{
    DockFacade* docks = dock_facade();
    if (!docks)
        return nullptr;
    if (!docks->is_dock_visible(id) && !choose_menu(window, QStringLiteral("Window Tools"), id))
        return nullptr;
    QWidget* panel = docks->get_dock(id);
    if (!panel || !wait_for([&] { return panel->isVisible(); }))
        return nullptr;
    // A panel built on first show is laid out over the next turns: a drop
    // aimed at it before its place settles lands beside it.
    std::optional<QRect> last;
    // Settled means two looks in a row with the same non-empty rectangle. The first look can never
    // pass because `last` is still unset.
    return wait_for([&] {
        const QRect place(panel->mapTo(window, QPoint(0, 0)), panel->size());
        const bool settled = last && *last == place && !place.isEmpty();
        last = place;
        return settled;
    })
        ? panel
        : nullptr;
}

namespace {

// Walks `path` down from an open menu: each step clicks an enabled entry,
// opening its submenu until the last one, which is chosen.
bool walk_menu(QMenu* menu, const QStringList& path, int step)
{
    // `step` is the index in `path` that this menu has to supply. The function calls itself for
    // the submenu with the next index, so the depth equals the length of the path.
    for (QAction* item : menu->actions()) {
        if (plain(item->text()) != path.at(step) || !item->isEnabled())
            continue;
        const bool last = step == path.size() - 1;
        // An entry without a submenu cannot lead further, so the search goes on to a later entry
        // with the same caption.
        if (!last && !item->menu())
            continue;
        // The click lands at the entry's own place in the open menu, so the menu must be visible
        // by now; both the callers and the wait below see to that.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        QCoreApplication::processEvents();
        if (last)
            return true;
        QMenu* sub = item->menu();
        if (!QTest::qWaitFor([sub] { return sub->isVisible(); }, 3000))
            return false;
        // The first matching entry decides the outcome: if the rest of the path fails below it,
        // its siblings are not tried.
        return walk_menu(sub, path, step + 1);
    }
    return false;
}

} // namespace

// Tries the visible menu bars first and the menu button after them. A path needs at least a menu
// title and one entry, so a shorter one is refused before anything is clicked.
bool choose_menu_path(QWidget* window, const QStringList& path)
{
    if (path.size() < 2)
        return false;
    const QString& title = path.first();
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        if (!bar->isVisible())
            continue;
        for (QAction* top : bar->actions()) {
            if (plain(top->text()) != title || !top->menu())
                continue;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
            QMenu* menu = top->menu();
            if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000))
                return false;
            // The title has been used up by the click on the bar, so the walk starts at index 1.
            // For {"Window Tools", "Start Screen"} only "Start Screen" is left to find.
            if (walk_menu(menu, path, 1))
                return true;
            // An open popup takes the mouse and the keys, so it has to be closed before anything
            // else is tried.
            menu->close();
        }
    }
    // Themes that hide the menu bar show the menu button instead: its popup
    // holds the same menus as submenus.
    for (QAbstractButton* burger : window->findChildren<QAbstractButton*>(QStringLiteral("btn_hamburger"))) {
        if (!burger->isVisible())
            continue;
        QTest::mouseClick(burger, Qt::LeftButton);
        QMenu* popup = window->findChild<QMenu*>(QStringLiteral("hamburger_menu"));
        if (!popup || !QTest::qWaitFor([popup] { return popup->isVisible(); }, 3000))
            return false;
        // The popup lists the menu titles themselves, so here the walk starts at index 0.
        if (walk_menu(popup, path, 0))
            return true;
        popup->close();
    }
    return false;
}

bool choose_from_context_menu(GlobalStageCanvas* view, QPoint at, const QString& entry,
                              const std::function<bool()>& before_choice, QStringList* seen)
{
    // The menu is not known in advance; whatever popup is active after the right click is taken,
    // provided it is a QMenu.
    click_at(view->viewport(), at, Qt::RightButton);
    QMenu* menu = nullptr;
    if (!wait_for([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 3000))
        return false;
    // `before_choice` is waited for while the menu is open, so it can look at state that exists
    // only then.
    if (before_choice && !wait_for(before_choice))
        return false;
    // The record is made before the search, so `seen` is filled even if the entry is not there. A
    // menu of Cut, a separator and a disabled Paste is recorded as "Cut", "|", "Paste~".
    for (QAction* action : menu->actions())
        if (seen)
            *seen << (action->isSeparator() ? QStringLiteral("|")
                                            : action->text() + (action->isEnabled() ? QString() : QStringLiteral("~")));
    // Texts are compared raw here, without plain(): a mnemonic ampersand or a key after a tab must
    // be part of `entry`.
    for (QAction* action : menu->actions())
        if (action->text() == entry && action->isEnabled()) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return true;
        }
    menu->close();
    return false;
}

bool choose_menu(QWidget* window, const QString& title, const QString& entry)
{
    return choose_menu_path(window, {title, entry});
}

void click(QWidget* widget, Qt::MouseButton button) { click_at(widget, widget->rect().center(), button); }

// Events posted by the click are processed before returning, so its immediate consequences are in
// place. Anything slower needs a wait_for.
void click_at(QWidget* widget, QPoint local, Qt::MouseButton button)
{
    QTest::mouseClick(widget, button, {}, local);
    QCoreApplication::processEvents();
}

// The field is known by its placeholder, which must match exactly. True means the keys were sent,
// not that the field accepted them.
bool type_into(QWidget* root, const QString& placeholder, const QString& text)
{
    for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
        if (!edit->isVisible() || edit->placeholderText() != placeholder)
            continue;
        click(edit);
        edit->setFocus(Qt::MouseFocusReason);
        // Keys go to whatever has the focus after the click, as they would for a user. The field
        // itself is the fallback when the program has no focus widget.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : edit;
        // Whatever the field held is replaced, as a user selects it first.
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus, text);
        return true;
    }
    return false;
}

// Sends the key to the focus widget, so the result depends on what was clicked or focused before.
// `window` receives it only when nothing has the focus.
void key(QWidget* window, int key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window, static_cast<Qt::Key>(key), modifiers);
    QCoreApplication::processEvents();
}

namespace {

// Enters at `window_point`; `release_at` may pick another point (in the
// receiver's coordinates) once the receiver has seen the drag.
bool drag_data(QWidget* window, QPoint window_point, const QMimeData& mime,
               const std::function<std::optional<QPoint>(QWidget* receiver)>& release_at,
               const std::function<void()>& before_drop = {})
{
    // childAt() gives null where no child covers the point, and the window itself is then the
    // target.
    QWidget* target = window->childAt(window_point);
    if (!target)
        target = window;
    // Qt hands the drop to the nearest ancestor that accepts drops.
    QWidget* receiver = target;
    while (receiver && !receiver->acceptDrops())
        receiver = receiver->parentWidget();
    if (!receiver)
        return false;
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    // Drag events carry positions in the receiver's coordinates, not the window's.
    QPoint at = receiver->mapFrom(window, window_point);
    QDragEnterEvent enter(at, actions, &mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(receiver, &enter);
    // A receiver that refuses the enter event gets no move and no drop, as in a real drag.
    if (!enter.isAccepted())
        return false;
    QCoreApplication::processEvents();
    if (release_at) {
        // A target that appears on the drag's entry may need a layout pass.
        std::optional<QPoint> moved;
        // `release_at` is asked again and again while events run, until it gives a point; no value
        // within five seconds abandons the drag without a drop.
        if (!QTest::qWaitFor([&] { return (moved = release_at(receiver)).has_value(); }, 5000))
            return false;
        at = *moved;
    }
    QDragMoveEvent move(at, actions, &mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(receiver, &move);
    // At this moment the drag hovers over its final point and nothing has been dropped, so
    // `before_drop` can examine the highlight or hint shown.
    if (before_drop) {
        QCoreApplication::processEvents();
        before_drop();
    }
    QDropEvent drop(QPointF(at), actions, &mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(receiver, &drop);
    // The result is the receiver's own answer to the drop. Work it has put off to later turns may
    // still be running.
    const bool accepted = drop.isAccepted();
    QCoreApplication::processEvents();
    return accepted;
}

bool drag_files(QWidget* window, QPoint window_point, const QStringList& files,
                const std::function<std::optional<QPoint>(QWidget* receiver)>& release_at,
                const std::function<void()>& before_drop = {})
{
    // The drag events hold only a pointer to this object, so it must live until drag_data() has
    // returned.
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& f : files)
        urls << QUrl::fromLocalFile(f);
    mime.setUrls(urls);
    return drag_data(window, window_point, mime, release_at, before_drop);
}

} // namespace

bool drop_data(QWidget* window, QPoint window_point, const QMimeData& data)
{
    return drag_data(window, window_point, data, {});
}

bool drop_files(QWidget* window, QPoint window_point, const QStringList& files)
{
    return drag_files(window, window_point, files, {});
}

// `look` is called while the files hover over the target, after the move has been handled and
// before the drop.
bool drop_files_looking(QWidget* window, QPoint window_point, const QStringList& files,
                        const std::function<void()>& look)
{
    return drag_files(window, window_point, files, {}, look);
}

bool drop_on_canvas(QWidget* window, GlobalStageCanvas* view, const QStringList& files)
{
    // The centre of the viewport is mapped to window coordinates because drop_files() searches for
    // its target from the window down.
    return view && drop_files(window, view->viewport()->mapTo(window, view->viewport()->rect().center()), files);
}

bool drop_files_on_label(QWidget* window, QPoint window_point, const QString& label, const QStringList& files)
{
    // The target may still be growing into place: release over it once its
    // place has stopped changing between two looks.
    std::optional<QRect> last;
    // An empty result tells drag_data() to keep waiting. If the target measures 200 by 40, then
    // 200 by 80, then 200 by 80 again, the release happens on the third look.
    return drag_files(window, window_point, files, [&](QWidget* receiver) -> std::optional<QPoint> {
        // All widgets are searched, not just labels, because a target that paints its own text can
        // still be recognised by its accessible name.
        for (QWidget* l : receiver->findChildren<QWidget*>()) {
            auto* text = qobject_cast<QLabel*>(l);
            if (!l->isVisible() || l->rect().isEmpty() ||
                !((text && plain(text->text()) == label) || l->accessibleName() == label))
                continue;
            const QRect place(l->mapTo(receiver, QPoint(0, 0)), l->size());
            const bool settled = last && *last == place;
            last = place;
            if (!settled)
                return std::nullopt;
            return place.center();
        }
        return std::nullopt;
    });
}

void drag_on_view(GlobalStageCanvas* view, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers)
{
    QWidget* port = view->viewport();
    QTest::mouseMove(port, from);
    QTest::mousePress(port, Qt::LeftButton, modifiers, from);
    // Eight even steps, the last exactly on `to`. From (100, 100) to (190, 170) the first is at
    // (111, 109) and the fourth at (145, 135).
    for (int i = 1; i <= 8; ++i) {
        const QPoint p = from + (to - from) * i / 8;
        // Built by hand because QTest::mouseMove takes no modifiers; this event carries both them
        // and the held left button.
        QMouseEvent move(QEvent::MouseMove, p, port->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(port, &move);
    }
    QTest::mouseRelease(port, Qt::LeftButton, modifiers, to);
    QCoreApplication::processEvents();
}

namespace {

// The visible row of an item view on screen whose text contains `text`.
std::optional<std::pair<QAbstractItemView*, QPoint>> row_on_screen(QWidget* root, const QString& text, int role)
{
    // Views are searched in child order and the first matching row wins. Only top-level rows in
    // column 0 are looked at, so nested rows of a tree are not found.
    for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() || !view->model())
            continue;
        QAbstractItemModel* model = view->model();
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
            const QModelIndex index = model->index(r, 0, view->rootIndex());
            // The model's text needs only to contain `text`, whereas a label in a row's own widget
            // must equal it. Labels are consulted for the display role only.
            bool shown = index.data(role).toString().contains(text);
            // Rows drawn by a widget of their own show their text in its labels.
            if (QWidget* row = role == Qt::DisplayRole ? view->indexWidget(index) : nullptr)
                for (QLabel* l : row->findChildren<QLabel*>())
                    shown = shown || plain(l->text()) == text;
            if (!shown)
                continue;
            // Scrolling must come first: visualRect() depends on the scroll position, and a row
            // outside the viewport could not be clicked.
            view->scrollTo(index);
            return std::make_pair(view, view->visualRect(index).center());
        }
    }
    return std::nullopt;
}

} // namespace

// `role` chooses the data that is searched, so a row can also be found by an id it does not
// display.
bool click_row(QWidget* root, const QString& text, int role)
{
    auto row = row_on_screen(root, text, role);
    if (!row)
        return false;
    QTest::mouseClick(row->first->viewport(), Qt::LeftButton, {}, row->second);
    QCoreApplication::processEvents();
    return true;
}

// The row is looked up once and both clicks go to the same point. True says only that a row was
// found; the opening it triggers has to be waited for.
bool double_click_list_row(QWidget* root, const QString& text)
{
    auto row = row_on_screen(root, text, Qt::DisplayRole);
    if (!row)
        return false;
    QTest::mouseClick(row->first->viewport(), Qt::LeftButton, {}, row->second);
    QTest::mouseDClick(row->first->viewport(), Qt::LeftButton, {}, row->second);
    QCoreApplication::processEvents();
    return true;
}

namespace {

// Difference between the lightest and darkest grey: greys from 30 to 220 give 190, and a uniform
// face gives 0. A margin of 4 pixels is left out so that a border does not count. An image 8
// pixels or less in either direction has nothing left to sample and gives -255.
int grey_spread(const QImage& image)
{
    int lo = 255;
    int hi = 0;
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 4; x < image.width() - 4; ++x) {
            const int g = qGray(image.pixel(x, y));
            lo = std::min(lo, g);
            hi = std::max(hi, g);
        }
    return hi - lo;
}

} // namespace

// Grabs the widget by itself, so whatever lies over it in the window is not in the picture.
int contrast_of(QWidget* widget) { return grey_spread(widget->grab().toImage()); }

// Cuts the widget's area out of a grab of the whole window, so siblings painted over it and the
// background behind it count as well.
int contrast_on_screen(QWidget* widget)
{
    QWidget* top = widget->window();
    return grey_spread(top->grab(QRect(widget->mapTo(top, QPoint(0, 0)), widget->size())).toImage());
}

// Leaves out backgrounds and items without an id. QGraphicsScene::items() lists the topmost item
// first, and that order is kept. The scene owns the items, so the pointers should not be held
// across a change of slide or case.
std::vector<CanvasObjectItem*> canvas_objects(GlobalStageCanvas* view)
{
    std::vector<CanvasObjectItem*> found;
    if (QGraphicsScene* scene = view ? view->scene() : nullptr)
        for (QGraphicsItem* item : scene->items())
            if (auto* c = dynamic_cast<CanvasObjectItem*>(item); c && !c->is_background() && !c->object_id().isEmpty())
                found.push_back(c);
    return found;
}

// A single object whose id lacks the prefix fails the check, however many others match. An empty
// canvas passes for a count of 0.
bool shows_only(GlobalStageCanvas* view, const QString& prefix, int count)
{
    int shown = 0;
    for (CanvasObjectItem* item : canvas_objects(view)) {
        if (!item->object_id().startsWith(prefix))
            return false;
        ++shown;
    }
    return shown == count;
}

QString drop_picture(QWidget* window, GlobalStageCanvas* view, const CaseFile& file, const QString& png, double fx,
                     double fy)
{
    // The objects present beforehand are remembered by address, so the picture that arrives can be
    // told from those already there.
    const std::vector<CanvasObjectItem*> before = canvas_objects(view);
    const QRect port = view->viewport()->rect();
    // `fx` and `fy` are fractions of the viewport: 0.5 of a width of 800 is x = 400.
    const QPoint at(static_cast<int>(port.width() * fx), static_cast<int>(port.height() * fy));
    if (!drop_files(window, view->viewport()->mapTo(window, at), {png}))
        return {};
    CanvasObjectItem* placed = nullptr;
    wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if (c->is_image() && std::find(before.begin(), before.end(), c) == before.end())
                placed = c;
        return placed != nullptr;
    });
    if (!placed)
        return {};
    const QString id = placed->object_id();
    // The id is handed out only once the case file holds its row, so the caller can query the
    // object at once. An empty string means that the drop, the item or the row did not come.
    return wait_for([&] { return file.object(id).has_value(); }) ? id : QString();
}

// The history is searched too, because a later notice may already have replaced the one looked
// for.
bool notice_shown(const QString& text)
{
    StatusSnackbar* bar = context().status_snackbar;
    return bar && (bar->current_text().contains(text) || bar->history().join(QLatin1Char('\n')).contains(text));
}

CanvasObjectItem* find_object(GlobalStageCanvas* view, const QString& object_id)
{
    for (CanvasObjectItem* c : canvas_objects(view))
        if (c->object_id() == object_id)
            return c;
    return nullptr;
}

// The result is in viewport coordinates, ready for click_at() and drag_on_view(). Under a rotation
// it is the upright rectangle around the item, so its corners may lie outside the item.
QRect view_rect_of(GlobalStageCanvas* view, const QGraphicsItem* item)
{
    return view->mapFromScene(item->sceneBoundingRect()).boundingRect();
}

// The event loop keeps running between looks at the condition, so the program goes on working
// meanwhile. The condition may be called many times and must bear being repeated.
bool wait_for(const std::function<bool()>& condition, int timeout_ms) { return QTest::qWaitFor(condition, timeout_ms); }

QImage CaseFile::thumbnail(const QString& slide_id) const
{
    // As hex: rows() reads columns as text.
    const QString sql = QStringLiteral("SELECT hex(image_data) AS png FROM slide_thumbnails WHERE slide_id = '%1'");
    // The first row is enough, and without one the image is null. Read as text, the raw bytes
    // would end at the first zero byte, whereas hex digits pass through unchanged.
    for (const QVariantMap& row : rows(sql.arg(slide_id)))
        return QImage::fromData(QByteArray::fromHex(row.value(QStringLiteral("png")).toString().toLatin1()));
    return {};
}

QRgb colour_at(const QImage& image, QPointF fraction)
{
    // A null image or a negative fraction gives 0, a fully transparent value that differs from
    // opaque black.
    if (image.isNull() || fraction.x() < 0 || fraction.y() < 0)
        return 0;
    // A fraction of 0.25 on a width of 200 reads column 50. A fraction of 1.0 would give 200, one
    // past the end, and is clamped to 199.
    const int x = std::clamp(int(fraction.x() * image.width()), 0, image.width() - 1);
    const int y = std::clamp(int(fraction.y() * image.height()), 0, image.height() - 1);
    return image.pixel(x, y);
}

// Samples every second pixel in both directions, so the count is about a quarter of the dark area:
// a solid dark square of 100 by 100 gives 2500.
int dark_pixels(const QImage& image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qGray(image.pixel(x, y)) < 60)
                ++dark;
    return dark;
}

// Opens and closes the file on each call, so every query sees the latest committed state. A file
// that cannot be opened and a statement that cannot be prepared both give an empty list, just like
// a query without matches.
std::vector<QVariantMap> CaseFile::rows(const QString& sql) const
{
    std::vector<QVariantMap> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return out;
    }
    // The program may be writing at this moment, so a locked file is retried for up to two seconds
    // before the read gives up.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QVariantMap row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    row[name] = static_cast<qlonglong>(sqlite3_column_int64(stmt, c));
                    break;
                case SQLITE_FLOAT:
                    row[name] = sqlite3_column_double(stmt, c);
                    break;
                case SQLITE_NULL:
                    // The column stays in the map with an invalid value, so a NULL can be told
                    // from a column that was not selected.
                    row[name] = QVariant();
                    break;
                default:
                    row[name] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
                }
            }
            out.push_back(row);
        }
    }
    // The statement must be finalized first, since sqlite3_close() refuses a connection that still
    // has one. Finalizing null is harmless when the prepare failed.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

// `where` is inserted as raw SQL, so the caller does the quoting. Rows come ordered by id, not by
// stacking, which keeps the order the same from one query to the next.
std::vector<QVariantMap> CaseFile::objects(const QString& where) const
{
    return rows(QStringLiteral("SELECT * FROM canvas_objects WHERE %1 ORDER BY object_id").arg(where));
}

std::optional<QVariantMap> CaseFile::object(const QString& object_id) const
{
    QString quoted = object_id;
    // Doubling the quote keeps the literal intact: an id of a'b is searched for as 'a''b'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    auto found = objects(QStringLiteral("object_id = '%1'").arg(quoted));
    if (found.empty())
        return std::nullopt;
    return found.front();
}

// Empty unless there is exactly one deck, so a caller never gets an arbitrary one of several.
QString CaseFile::only_deck() const
{
    const std::vector<QVariantMap> decks = rows(QStringLiteral("SELECT deck_id FROM decks"));
    return decks.size() == 1 ? decks.front().value(QStringLiteral("deck_id")).toString() : QString();
}

int CaseFile::count(const QString& table, const QString& where) const
{
    auto r = rows(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE %2").arg(table, where));
    // COUNT returns a row even for zero matches, so an empty result means the query itself failed.
    // That is reported as -1, which cannot be taken for a count.
    return r.empty() ? -1 : r.front().value(QStringLiteral("n")).toInt();
}

bool go_to_start_screen(AppMainWindow* window)
{
    if (!choose_menu(window, QStringLiteral("Window Tools"), QStringLiteral("Start Screen")))
        return false;
    // The start screen counts as shown once the canvas surface is gone.
    return wait_for([&] { return !window->is_canvas_surface_visible(); });
}

std::optional<NewCase> new_case(Session& s, const QString& name)
{
    if (!create_case(s.window.get(), name))
        return std::nullopt;
    // The slide comes from the running program and the deck from the file. Both are read after
    // create_case() has waited for the switch to settle, as before that they could belong to the
    // previous case.
    NewCase made{s.project(), current_slide(), CaseFile(s.project()).only_deck()};
    if (made.project.isEmpty() || made.first_slide.isEmpty() || made.deck.isEmpty())
        return std::nullopt;
    return made;
}

bool reopen(Session& s, const QString& name, const QString& other, const QString& project,
            const std::function<bool()>& write_closed)
{
    AppMainWindow* w = s.window.get();
    // Creating `other` is what closes the case under test, so `write_closed` runs while its file
    // is not the open project. A callback that returns false ends the sequence.
    if (!go_to_start_screen(w) || !create_case(w, other) || (write_closed && !write_closed()) || !go_to_start_screen(w))
        return false;
    // A large case written behind the program's back takes a while to list and open.
    const QString listed = project.isEmpty() ? name : QFileInfo(project).completeBaseName();
    // The double-click is itself the condition: it is tried until the row is listed and stops once
    // it lands. The row is sought by complete base name, because case names contain dots: "Birch
    // v. Ferrow.ext" gives "Birch v. Ferrow", where baseName() would stop at "Birch v".
    if (!wait_for([&] { return double_click_list_row(w, listed); }, 30000))
        return false;
    // All three are needed: a visible canvas alone could still belong to the case being left, and
    // the path can change before the switch is over.
    return wait_for([&] { return w->is_canvas_surface_visible() && s.project() == project && !w->is_switching_case(); },
                    30000);
}

// The most frequent grey in the widget's area, which is its face rather than its text: 300 pixels
// of 240 against 40 of 20 give 240. On a tie the darker one wins, because max_element returns the
// first maximum.
int face_on_screen(QWidget* widget)
{
    QWidget* top = widget->window();
    const QImage image = top->grab(QRect(widget->mapTo(top, QPoint(0, 0)), widget->size()))
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    // qGray() yields 0 to 255, so each result is a valid index.
    std::array<int, 256> count{};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++count[static_cast<size_t>(qGray(image.pixel(x, y)))];
    return static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
}

QVariantMap section_of(const QVariantMap& row, const char* section)
{
    // Missing or malformed JSON is not an error here: each step falls back to an empty object, so
    // the caller gets an empty map.
    const QJsonObject meta = QJsonDocument::fromJson(row.value("metadata_json").toString().toUtf8()).object();
    return meta.value(QLatin1String(section)).toObject().toVariantMap();
}

namespace {

// Fires the action directly without opening the menu. The text must match exactly, and a disabled
// entry counts as absent.
bool trigger_entry(DefaultBtnDropdown* split, const QString& entry)
{
    if (!split || !split->menu() || !split->isEnabled())
        return false;
    for (QAction* action : split->menu()->actions())
        if (action->text() == entry && action->isEnabled()) {
            action->trigger();
            return true;
        }
    return false;
}

} // namespace

bool pick_from_menu(QWidget* window, const QString& caption, const QString& entry)
{
    QAbstractButton* main = button_under_caption(window, caption);
    DefaultBtnDropdown* split = nullptr;
    // Climbs from the button through its parents to the enclosing dropdown, since the button found
    // under the caption may be only a part of it. With no button or no dropdown, `split` stays
    // null and trigger_entry() returns false.
    for (QWidget* up = main; up && !split; up = up->parentWidget())
        split = qobject_cast<DefaultBtnDropdown*>(up);
    return trigger_entry(split, entry);
}

// Goes on to the next visible dropdown when one lacks the entry, so an entry offered by several is
// taken from the first in child order.
bool pick_from_any_menu(QWidget* window, const QString& entry)
{
    for (DefaultBtnDropdown* split : window->findChildren<DefaultBtnDropdown*>())
        if (split->isVisible() && trigger_entry(split, entry))
            return true;
    return false;
}

// Empty while there is no mode manager, which equals no mode name a caller waits for.
QString mode()
{
    return context().mode_manager ? AppMode::to_string(context().mode_manager->current_mode()) : QString();
}

// Gives the 32 raw bytes, not hex. An unreadable file gives an empty array, so check for that
// before comparing two results, as two unreadable files would compare equal.
QByteArray sha256_of(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A page counts as rendered once it has a real width and a picture; a page item still waiting for
// either is passed over.
CanvasObjectItem* rendered_page(GlobalStageCanvas* view)
{
    for (CanvasObjectItem* c : canvas_objects(view))
        if (c->is_pdf_page() && c->rect().width() > 1 && !c->original_picture().isNull())
            return c;
    return nullptr;
}

CanvasObjectItem* drop_page(AppMainWindow* w, GlobalStageCanvas* view, const QString& pdf)
{
    if (!drop_on_canvas(w, view, {pdf}))
        return nullptr;
    CanvasObjectItem* page = nullptr;
    // Any rendered page ends the wait, so the canvas should hold none before the drop. After a
    // timeout `page` is still null, which is the failure result.
    wait_for([&] { return (page = rendered_page(view)) != nullptr; });
    return page;
}

QString current_slide()
{
    PresentationManager* presentation = context().presentation_manager;
    return presentation ? presentation->current_slide_id() : QString();
}

// Slide ids are looked up under the user role, as they are not part of what the row displays.
bool click_tile(QWidget* window, const QString& slide_id) { return click_row(window, slide_id, Qt::UserRole); }

bool shown_slide(const QString& slide_id, const std::function<bool()>& also, int timeout_ms)
{
    // `also` is asked only while the slide is the current one, so it may rely on that.
    return wait_for([&] { return current_slide() == slide_id && (!also || also()); }, timeout_ms);
}

// Hidden tiles are skipped, so null can also mean that the tile exists but is not shown at the
// moment.
PresentationSlideWidget* tile_of(QWidget* window, const QString& slide_id)
{
    for (PresentationSlideWidget* tile : window->findChildren<PresentationSlideWidget*>())
        if (tile->slide_id == slide_id && tile->isVisible())
            return tile;
    return nullptr;
}

QString add_slide(QWidget* window, const CaseFile& file)
{
    // Without a current slide to compare with, the first slide to appear could be mistaken for the
    // added one.
    if (!wait_for([] { return !current_slide().isEmpty(); }))
        return {};
    const QString shown = current_slide();
    QAbstractButton* add = button(window, QStringLiteral("Add slide"));
    if (!add)
        return {};
    click(add);
    QString added;
    // Two things must hold in the same look: another slide has become current, and the file has
    // exactly one row for it. The id can then be used in queries at once.
    const bool stored = wait_for([&] {
        added = current_slide();
        return !added.isEmpty() && added != shown &&
            file.count(QStringLiteral("slides"), QStringLiteral("slide_id = '%1'").arg(added)) == 1;
    });
    return stored ? added : QString();
}

bool drag_highlight_on(QWidget* window, GlobalStageCanvas* view, const QGraphicsItem* page)
{
    QAbstractButton* highlight = button_under_caption(window, QStringLiteral("Highlight"));
    if (!highlight)
        return false;
    click(highlight);
    const QRect on_screen = view_rect_of(view, page);
    // The stroke starts a fifth of the way into the page and stays inside it. For a page of 500 by
    // 800 at (100, 50) it runs from (200, 210) to (366, 310).
    const QPoint from = on_screen.topLeft() + QPoint(on_screen.width() / 5, on_screen.height() / 5);
    drag_on_view(view, from, from + QPoint(on_screen.width() / 3, on_screen.height() / 8));
    return true;
}

void drag_on_screen(QWidget* widget, QPoint from, QPoint to_global, const std::function<void()>& before_release,
                    int steps)
{
    // `from` is in the widget's coordinates but `to_global` is in screen coordinates, so a drag
    // can end over another widget or window.
    const QPoint from_global = widget->mapToGlobal(from);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), QPointF(from_global), Qt::LeftButton, Qt::LeftButton,
                      {});
    QApplication::sendEvent(widget, &press);
    for (int i = 1; i <= steps; ++i) {
        // Fractions of the whole way are used rather than added steps, so rounding does not build
        // up and the last move is exactly on `to_global`.
        const QPoint g = from_global + (to_global - from_global) * (double(i) / steps);
        // Events sent directly bypass Qt's own routing to a mouse grabber. It is looked up on each
        // step because handling the press or a move may start or end a grab.
        QWidget* receiver = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : widget;
        QMouseEvent move(QEvent::MouseMove, QPointF(receiver->mapFromGlobal(g)), QPointF(g), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(receiver, &move);
        QCoreApplication::processEvents();
    }
    // Called with the button still down, so it can examine what is shown only during the drag.
    if (before_release)
        before_release();
    // Looked up afresh, because the last move or `before_release` may have changed the grabber.
    // The release reports no held buttons, as Qt gives the state after the event.
    QWidget* receiver = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : widget;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(receiver->mapFromGlobal(to_global)), QPointF(to_global),
                        Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(receiver, &release);
    QCoreApplication::processEvents();
}

// Starts this same test program again as a separate process, limited by the filter to `test`, so
// that it can run with an environment of its own.
ChildRun run_child(const QString& test, const std::vector<std::pair<QString, QString>>& env, ChildOutput output)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : env)
        environment.insert(name, value);
    // Inserted after the caller's values, so it wins over an entry of the same name in `env` and
    // the child uses the same home as this process.
    environment.insert(QStringLiteral("TEST_FIXED_HOME"), test_home_dir());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(output == ChildOutput::Merged ? QProcess::MergedChannels : QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    ChildRun run;
    // False covers a child that did not start as well as one still running after 120 seconds; both
    // are reported with exit code -1. A child still running is killed when `child` goes out of
    // scope.
    run.finished = child.waitForFinished(120000);
    run.exit_code = run.finished ? child.exitCode() : -1;
    // With separate channels only standard output is returned, and what the child wrote to
    // standard error is left out.
    run.out = QString::fromUtf8(output == ChildOutput::Merged ? child.readAll() : child.readAllStandardOutput());
    return run;
}

} // namespace user
