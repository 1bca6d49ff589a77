#pragma once

// Drives the real main window only through what a user touches: visible
// buttons, keys to the focused widget, file drops on the widget under a
// point, mouse gestures on the canvas. Reads the case file through its own
// SQLite connection, never through the program's.

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AppMainWindow;
class QAbstractButton;
class QGraphicsItem;
class QMimeData;
class QWidget;
class CanvasObjectItem;
class GlobalStageCanvas;
class PresentationSlideWidget;

namespace user {

class CaseFile;

// The main window built and shown as the program starts it, closed at the end.
struct Session
{
    std::unique_ptr<AppMainWindow> window;

    Session();
    ~Session();
    GlobalStageCanvas* view() const;
    // The open case file, or empty.
    QString project() const;
};

// Whether a new case copies files linked later into its own folder (the
// page's "Future linked files automatically copy into Case Folder" box).
enum class LinkedFiles { LeftWhereTheyLie, CopiedIntoTheCase };

// The start screen's new-case page: NEW, the name, then "Create New Case";
// true once the canvas shows and the switch to the case has settled.
bool create_case(QWidget* window, const QString& name, LinkedFiles linked = LinkedFiles::LeftWhereTheyLie);

// The visible, enabled button whose text, tooltip or accessible name is
// `label` (mnemonic ampersands and menu arrows ignored). Null when none.
QAbstractButton* button(QWidget* root, const QString& label);
// The visible button standing under the group caption `caption` (the tool
// menu shows one caption over each group).
QAbstractButton* button_under_caption(QWidget* root, const QString& caption);
// Picks `entry` of the split button standing under the caption `caption`.
bool pick_from_menu(QWidget* window, const QString& caption, const QString& entry);
// Picks `entry` from whichever visible split button of the tool menu offers
// it (the Paste and Special Copy buttons share one caption).
bool pick_from_any_menu(QWidget* window, const QString& entry);
// The mode the window's mode manager is in ("select", "paintbrush", ...).
QString mode();
// The SHA-256 of a file's bytes; empty when it cannot be read.
QByteArray sha256_of(const QString& path);
// The first PDF page on the canvas that has rendered its picture.
CanvasObjectItem* rendered_page(GlobalStageCanvas* view);
// Drops `pdf` on the middle of the canvas and waits for its rendered page.
CanvasObjectItem* drop_page(AppMainWindow* w, GlobalStageCanvas* view, const QString& pdf);

// The slide the canvas shows, or empty.
QString current_slide();
// Clicks "Add slide" once the canvas shows a slide, and waits until the
// canvas shows the new slide and the case file stores its row: its id, or
// empty when a step fails.
QString add_slide(QWidget* window, const CaseFile& file);
// Clicks the timeline tile of `slide_id`; false when no tile of it is on screen.
bool click_tile(QWidget* window, const QString& slide_id);
// Waits until the canvas shows `slide_id` and `also` (when given) holds.
bool shown_slide(const QString& slide_id, const std::function<bool()>& also = {}, int timeout_ms = 10000);
// The visible timeline tile of `slide_id`, or null.
PresentationSlideWidget* tile_of(QWidget* window, const QString& slide_id);

// Every visible button labelled `label`, enabled or not.
std::vector<QAbstractButton*> buttons_named(QWidget* root, const QString& label);

// Opens the menu `title` of the window's visible menu bar (or of the menu
// button's popup while the bar is hidden) and clicks `entry`.
bool choose_menu(QWidget* window, const QString& title, const QString& entry);
// The same down a path of submenus: {"Bates", "Bates Font", "Georgia"}.
bool choose_menu_path(QWidget* window, const QStringList& path);
// The panel of a catalogue id brought to the front from Window Tools unless
// it is already shown; null when it does not show.
QWidget* show_panel(QWidget* window, const QString& id);

void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton);
void click_at(QWidget* widget, QPoint local, Qt::MouseButton button = Qt::LeftButton);

// Right-clicks the canvas at `at` (viewport pixels) and picks `entry` from the
// menu that opens. The menu stays open until `before_choice` holds, as a user
// reads it; `seen` gets its entries (a disabled one marked "~", separators "|").
bool choose_from_context_menu(GlobalStageCanvas* view, QPoint at, const QString& entry,
                              const std::function<bool()>& before_choice = {}, QStringList* seen = nullptr);
// Clicks the line edit showing `placeholder`, then types into whatever has focus.
bool type_into(QWidget* root, const QString& placeholder, const QString& text);
// A key to the focused widget (the window itself when nothing has focus).
void key(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Drags files from outside and drops them at `window_point` on whatever
// widget lies there. True when that widget accepted the drop.
bool drop_files(QWidget* window, QPoint window_point, const QStringList& files);
// As drop_files, with `look` run while the drag is over the target, just
// before the release (what the user sees of the drop preview).
bool drop_files_looking(QWidget* window, QPoint window_point, const QStringList& files,
                        const std::function<void()>& look);
// Files dropped on the middle of the canvas, as a user drops them from a
// file manager.
bool drop_on_canvas(QWidget* window, GlobalStageCanvas* view, const QStringList& files);
// As drop_files, for a drag carrying `data` (a panel's own drag formats).
bool drop_data(QWidget* window, QPoint window_point, const QMimeData& data);
// As drop_files, but the drag enters at `window_point` and is released over
// the visible label reading `label` (a target that appears once a drag
// enters, such as a choice band).
bool drop_files_on_label(QWidget* window, QPoint window_point, const QString& label, const QStringList& files);
// A press, a few moves and a release on the canvas viewport, in view pixels.
void drag_on_view(GlobalStageCanvas* view, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A drag whose pointer positions are fixed on the screen, for a widget that
// moves under the pointer (a palette or dock dragged by its grip);
// `before_release` runs once the pointer is there, before the release.
void drag_on_screen(QWidget* widget, QPoint from, QPoint to_global, const std::function<void()>& before_release = {},
                    int steps = 20);
// Arms the Highlight tool and drags a box over the upper left of `page` as
// it shows in the view; false when the tool's button is not there.
bool drag_highlight_on(QWidget* window, GlobalStageCanvas* view, const QGraphicsItem* page);
// Clicks the row of an item view on screen whose text contains `text`.
bool click_row(QWidget* root, const QString& text, int role = Qt::DisplayRole);
// Double-clicks the row of a list on screen whose text contains `text`.
bool double_click_list_row(QWidget* root, const QString& text);

// The canvas objects of the current scene (the stage background excluded).
std::vector<CanvasObjectItem*> canvas_objects(GlobalStageCanvas* view);
CanvasObjectItem* find_object(GlobalStageCanvas* view, const QString& object_id);
// Whether the current scene holds exactly `count` objects, every one of
// them `prefix`'s (its id starts with it): a switch showed that case whole.
bool shows_only(GlobalStageCanvas* view, const QString& prefix, int count);
// Drops a picture file at (fx, fy) of the canvas viewport and waits for the
// new picture on the canvas and its row in the case file; its id, or empty.
QString drop_picture(QWidget* window, GlobalStageCanvas* view, const CaseFile& file, const QString& png,
                     double fx = 0.5, double fy = 0.5);
// The first canvas object of the current scene that is a T.
template <class T>
T* first_object_of(GlobalStageCanvas* view)
{
    for (CanvasObjectItem* c : canvas_objects(view))
        if (auto* t = qobject_cast<T*>(c))
            return t;
    return nullptr;
}
QRect view_rect_of(GlobalStageCanvas* view, const QGraphicsItem* item);

bool wait_for(const std::function<bool()>& condition, int timeout_ms = 10000);
// Whether the status bar's notice shows `text`, now or earlier this run.
bool notice_shown(const QString& text);

// The spread of grey levels inside a widget as it paints (a 4-pixel rim
// left out): the contrast between its words or glyph and its face.
int contrast_of(QWidget* widget);
// The same as the user sees it: the window painted over the widget's place,
// so a see-through face is measured over what lies behind it.
int contrast_on_screen(QWidget* widget);

// Window Tools ▸ Start Screen; true once the start screen shows.
bool go_to_start_screen(AppMainWindow* window);
// A case made from the start screen for a journey to write into once it is
// closed: its file, its first slide and its one deck; nullopt when a step
// fails.
struct NewCase
{
    QString project;
    QString first_slide;
    QString deck;
};
std::optional<NewCase> new_case(Session& s, const QString& name);
// Closes the case `name` by creating `other`, runs `write_closed` (when
// given) on the closed case file, then opens it again from Recent Cases,
// which names it by its file (the name without what a folder name drops);
// true once `project` is open on the canvas.
bool reopen(Session& s, const QString& name, const QString& other, const QString& project,
            const std::function<bool()>& write_closed = {});
// This test program run again as the one test `test` (a --gtest_filter),
// with `env` added and the test home kept, so that it shares this run's
// settings and Recent Cases; up to two minutes.
// `out` is what it printed: its standard output, and with Merged its
// errors and log too.
enum class ChildOutput { Merged, StdoutOnly };
struct ChildRun
{
    bool finished = false;
    int exit_code = -1;
    QString out;
};
ChildRun run_child(const QString& test, const std::vector<std::pair<QString, QString>>& env,
                   ChildOutput output = ChildOutput::Merged);

// The grey most of a widget's place shows on screen: its face, where words
// or a glyph cover less than the rest.
int face_on_screen(QWidget* widget);

// One metadata section of a stored canvas_objects row.
QVariantMap section_of(const QVariantMap& row, const char* section);

// A second connection to a case file.
class CaseFile
{
public:
    explicit CaseFile(QString path) : path(std::move(path)) {}

    // Rows of canvas_objects matching `where` (an SQL condition over fixed
    // column names, written by the test itself).
    std::vector<QVariantMap> objects(const QString& where = QStringLiteral("1")) const;
    std::optional<QVariantMap> object(const QString& object_id) const;
    int count(const QString& table, const QString& where = QStringLiteral("1")) const;
    // The id of the case's one deck; empty unless it stores exactly one.
    QString only_deck() const;
    std::vector<QVariantMap> rows(const QString& sql) const;
    // The slide's stored thumbnail; null when none is stored.
    QImage thumbnail(const QString& slide_id) const;

private:
    QString path;
};

// The colour at the point `fraction` of the way across and down `image`; 0
// for a null image or a negative fraction (a place that was not found).
QRgb colour_at(const QImage& image, QPointF fraction);
// How many of every other pixel across and down `image` are near black: an
// outline drawn in black shows as more than a few.
int dark_pixels(const QImage& image);
inline bool reddish(QRgb c) { return qRed(c) > 150 && qBlue(c) < 110; }
inline bool bluish(QRgb c) { return qBlue(c) > 150 && qRed(c) < 110; }

// How most journeys begin: the window as the program starts it, and a new
// case made through the start screen. Unpacked where it is used:
//     StartedCase started(QStringLiteral("Alder v. Birch"));
//     ASSERT_TRUE(started.opened());
//     auto& [s, w, project, file, view] = started;
struct StartedCase
{
    explicit StartedCase(const QString& name);
    // The window was built and the case opened on the canvas.
    bool opened() const { return !project.isEmpty() && view; }

    Session s;
    AppMainWindow* w;
    QString project; // the case file; empty when the case did not open
    CaseFile file; // read through its own connection
    GlobalStageCanvas* view;
};

} // namespace user
