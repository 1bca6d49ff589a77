// The window on a 1366 x 768 laptop screen: it opens and stays inside the
// screen while a case fills with a PDF page, a picture and a video, and
// every control of the ribbon, the panels and the Video Editor can be
// reached there (scrolled to at worst); maximised and after Reset Layout it
// still fits. Also the start page reached and a case opened by keyboard.
#include "reachable_controls_support.h"
#include "user_driver.h"
#include "video_journey_support.h"

#include "app/app_main_window.h"
#include "core/settings/language_settings.h"
#include "core/canvas/canvas_object_item.h"
#include "core/stage/global_stage_canvas.h"
#include "core/video/video_controller_item.h"
#include "ui/docks/panel_group.h"
#include "ui/docks/panel_tab_bar.h"
#include "ui/panels/video_editor/timecode_edit.h"
#include "app/dock_panels.h"
#include "core/registries/dock_facade.h"
#include "core/runtime/translation.h"

#include "plain_text_pdf.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QComboBox>
#include <QAbstractSpinBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace user;
using video_journey::Dropped;

namespace {

QRect screen_of(QWidget* w) { return w->screen()->availableGeometry(); }

std::string listed(const QStringList& lines) { return lines.join(QStringLiteral("\n  ")).toStdString(); }

// The window stands inside its screen and every control in it can be reached.
void expect_fits(AppMainWindow* w, const char* when)
{
    SCOPED_TRACE(when);
    QCoreApplication::processEvents();
    const QRect screen = screen_of(w);
    const QRect frame = w->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << "the window stands at " << frame.x() << "," << frame.y() << " "
                                        << frame.width() << "x" << frame.height() << " on a " << screen.width() << "x"
                                        << screen.height() << " screen; wide minimums:\n  "
                                        << listed(reachable::wide_minimums(w, screen.width() / 2, screen.height() / 2));
    const QStringList lost = reachable::unreachable(w, screen);
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " controls cannot be reached:\n  " << listed(lost);
}

// Where `c` shows when the user scrolls down to it: every parent cuts it, a
// scroll area sideways always (a control behind a sideways scroll is cut
// off where the user looks for it) and downwards only when it cannot
// scroll there, in global coordinates.
QRect whole_rect(const QWidget* c)
{
    QRect shown(c->mapToGlobal(QPoint(0, 0)), c->size());
    for (const QWidget* parent = c->parentWidget(); parent; parent = parent->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        if (area && parent == area->viewport()) {
            const QRect port(parent->mapToGlobal(QPoint(0, 0)), parent->size());
            const QScrollBar* down = area->verticalScrollBar();
            if (area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && down->maximum() > down->minimum())
                shown.moveTop(std::clamp(shown.y(), port.y(), std::max(port.y(), port.bottom() + 1 - shown.height())));
            shown = shown.intersected(port);
            continue;
        }
        if (parent->isWindow())
            break;
        shown = shown.intersected(QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size()));
    }
    return shown;
}

// The width a button draws its words in: inside its edges, beside its icon
// or its menu arrow (a style sheet's padding may give way to the words).
int words_room(const QAbstractButton* b)
{
    const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
    if (const auto* tool = qobject_cast<const QToolButton*>(b))
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return 1 << 20;
    if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)) {
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        const auto element = qobject_cast<const QCheckBox*>(b) ? QStyle::SE_CheckBoxContents
                                                               : QStyle::SE_RadioButtonContents;
        return b->style()->subElementRect(element, &option, b).width() - icon;
    }
    const auto* push = qobject_cast<const QPushButton*>(b);
    const int arrow = push && push->menu() ? b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b) : 0;
    return b->width() - 4 - icon - arrow;
}

// What keeps `c` from showing whole: empty when it lies inside the screen
// and inside every parent (scrolled to at worst) and its words fit in it.
std::string cut_of(const QWidget* c)
{
    if (!c)
        return "it is not there";
    if (!c->isVisible())
        return "it is not shown";
    const QRect full(c->mapToGlobal(QPoint(0, 0)), c->size());
    const QRect shown = whole_rect(c);
    const auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    if (shown.size() != full.size())
        return "its parents show " + text(shown) + " of it at " + text(full);
    if (!screen_of(const_cast<QWidget*>(c)).contains(shown))
        return "it stands at " + text(full) + ", past the screen";
    const auto* b = qobject_cast<const QAbstractButton*>(c);
    // Words that wrap need the height they ask for at the width they have.
    const bool wrapped = b && b->hasHeightForWidth() && b->height() >= b->heightForWidth(b->width());
    // The start page's tiles lay their captions out themselves, wrapped and
    // shrunk to the width they have.
    const bool lays_out_its_words = c->inherits("start_screen::DashboardActionButton");
    if (b && !b->text().isEmpty() && !wrapped && !lays_out_its_words) {
        const int room = words_room(b);
        const int need = b->fontMetrics().horizontalAdvance(QString(b->text()).remove(QLatin1Char('&')));
        if (room < need)
            return "its words need " + std::to_string(need) + " px of its " + std::to_string(room);
    }
    return {};
}

// The visible button under `root` that reads `label`, enabled or not.
QAbstractButton* shown_button(QWidget* root, const QString& label)
{
    const std::vector<QAbstractButton*> found = buttons_named(root, label);
    return found.empty() ? nullptr : found.front();
}

void expect_whole(const QWidget* control, const QString& name) { EXPECT_EQ(cut_of(control), "") << name.toStdString(); }

// Each field and caption of the new-case form, whole.
void expect_the_new_case_form_whole(AppMainWindow* w)
{
    auto* form = w->findChild<QWidget*>(QStringLiteral("new_case_form"));
    ASSERT_NE(form, nullptr);
    for (QLabel* label : form->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            expect_whole(label, label->text());
    for (QLineEdit* field : form->findChildren<QLineEdit*>())
        if (field->isVisible())
            expect_whole(field, field->placeholderText());
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        if (b->isVisible())
            expect_whole(b, b->text());
}
// A control the walk looks at: what a user presses, types in or drags.
bool is_walked_control(const QWidget* w)
{
    if (qobject_cast<const QScrollBar*>(w))
        return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
        qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
        qobject_cast<const QSlider*>(w) || qobject_cast<const QTabBar*>(w) || qobject_cast<const PanelTabBar*>(w);
}

QString described(const QWidget* c)
{
    QString text;
    if (const auto* b = qobject_cast<const QAbstractButton*>(c))
        text = b->text().isEmpty() ? b->toolTip() : b->text();
    else if (const auto* e = qobject_cast<const QLineEdit*>(c))
        text = e->placeholderText();
    else if (const auto* box = qobject_cast<const QComboBox*>(c))
        text = box->currentText();
    else if (const auto* label = qobject_cast<const QLabel*>(c))
        text = label->text();
    QString path;
    for (const QWidget* p = c->parentWidget(); p && !p->isWindow() && path.size() < 80; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            path = p->objectName() + QLatin1Char('/') + path;
    return QStringLiteral("%1 '%2' '%3' in %4")
        .arg(QString::fromLatin1(c->metaObject()->className()), c->objectName(), text.left(40), path);
}

// What keeps the words of `c` from showing whole, beyond its place: a combo
// box's or spin box's text wider than its field, a tab's title squeezed.
std::string words_cut(const QWidget* c)
{
    if (const auto* box = qobject_cast<const QComboBox*>(c)) {
        if (box->isEditable() || box->currentText().isEmpty())
            return {};
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.currentText = box->currentText();
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                                         box);
        const int need = box->fontMetrics().horizontalAdvance(box->currentText());
        if (field.width() + 2 < need)
            return "its words need " + std::to_string(need) + " px of its field's " + std::to_string(field.width());
        return {};
    }
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(c)) {
        const QLineEdit* edit = spin->findChild<QLineEdit*>();
        if (!edit)
            return {};
        const int need = edit->fontMetrics().horizontalAdvance(edit->text());
        if (edit->width() - 2 < need)
            return "its value needs " + std::to_string(need) + " px of its field's " + std::to_string(edit->width());
        return {};
    }
    if (const auto* bar = qobject_cast<const QTabBar*>(c)) {
        const QRect port(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            const QRect tab(bar->mapToGlobal(bar->tabRect(i).topLeft()), bar->tabRect(i).size());
            if (!port.contains(tab))
                return "its tab '" + bar->tabText(i).toStdString() + "' lies past the strip";
            const int icon = bar->tabIcon(i).isNull() ? 0 : bar->iconSize().width();
            if (bar->tabRect(i).width() < bar->fontMetrics().horizontalAdvance(bar->tabText(i)) + icon)
                return "its tab '" + bar->tabText(i).toStdString() + "' is squeezed";
        }
        return {};
    }
    if (const auto* strip = qobject_cast<const PanelTabBar*>(c)) {
        QFont bold = strip->font();
        bold.setBold(true);
        for (const QString& key : strip->keys()) {
            const QRect tab = strip->tab_rect(key);
            const QString title = strip->title_for(key).value_or(key);
            if (!strip->rect().contains(tab))
                return "its tab '" + title.toStdString() + "' lies past the strip";
            if (tab.width() < QFontMetrics(bold).horizontalAdvance(title) + 2 * PanelTabBar::TIGHT_PADDING)
                return "its tab '" + title.toStdString() + "' is cut to " + std::to_string(tab.width()) + " px";
        }
        return {};
    }
    return {};
}

// Every visible control of the window that is not whole on the screen.
QStringList cut_controls(QWidget* w)
{
    QCoreApplication::processEvents();
    QStringList out;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!is_walked_control(c) || !c->isVisible() || c->width() <= 0 || c->height() <= 0)
            continue;
        std::string cut = cut_of(c);
        if (cut.empty())
            cut = words_cut(c);
        if (!cut.empty())
            out << described(c) + QStringLiteral(": ") + QString::fromStdString(cut);
    }
    // A panel that scrolls sideways hides part of itself where nobody looks.
    for (QScrollArea* page : w->findChildren<QScrollArea*>(QStringLiteral("panel_page"))) {
        const QScrollBar* across = page->horizontalScrollBar();
        if (page->isVisible() && page->widget() && across->maximum() > across->minimum()) {
            // What reaches past the panel's width, innermost first.
            QStringList past;
            for (QWidget* part : page->widget()->findChildren<QWidget*>()) {
                const int right = part->mapTo(page->widget(), QPoint(part->width(), 0)).x();
                if (part->isVisible() && right > page->viewport()->width() && past.size() < 4 &&
                    std::none_of(part->children().cbegin(), part->children().cend(), [&](QObject* o) {
                        auto* inner = qobject_cast<QWidget*>(o);
                        return inner && inner->isVisible() &&
                            inner->mapTo(page->widget(), QPoint(inner->width(), 0)).x() > page->viewport()->width();
                    }))
                    past << described(part);
            }
            out << QStringLiteral("the panel %1 scrolls sideways by %2 px: %3")
                       .arg(page->widget()->objectName())
                       .arg(across->maximum() - across->minimum())
                       .arg(past.join(QStringLiteral("; ")));
        }
    }
    return out;
}

// The Window Tools entry that brings panel `id` to the front.
QAction* window_tools_entry(QWidget* w, const QString& id)
{
    for (QAction* a : w->findChildren<QAction*>(dock_panels::action_name(id)))
        if (!a->text().isEmpty())
            return a;
    return nullptr;
}

enum class BroughtUp { Shown, NotOffered, Failed };

// Panel `id` in front of its group, brought there as a user does: by its
// tab when its group shows it, else by its Window Tools entry (a panel the
// menu does not offer, its entry disabled with its reason, is left).
BroughtUp bring_up(AppMainWindow* w, const QString& id)
{
    DockFacade* docks = dock_facade();
    if (!docks)
        return BroughtUp::Failed;
    if (!docks->is_dock_visible(id)) {
        bool clicked = false;
        for (PanelGroup* g : w->findChildren<PanelGroup*>())
            if (g->isVisible() && g->panel_keys().contains(id) && g->tab_bar()->isVisible()) {
                click_at(g->tab_bar(), g->tab_bar()->tab_rect(id).center());
                clicked = true;
            }
        // Panels only their tools bring up (the brushes, the flag timeline)
        // have no entry.
        QAction* entry = window_tools_entry(w, id);
        if (!clicked && (!entry || !entry->isEnabled()))
            return BroughtUp::NotOffered;
        if (!clicked &&
            (!entry || !choose_menu(w, qh::tr("Window Tools"), QString(entry->text()).remove(QLatin1Char('&')))))
            return BroughtUp::Failed;
    }
    QWidget* panel = docks->get_dock(id);
    if (!panel || !wait_for([&] { return docks->is_dock_visible(id) && panel->isVisible(); }))
        return BroughtUp::Failed;
    std::optional<QRect> last;
    return wait_for([&] {
        const QRect place(panel->mapTo(w, QPoint(0, 0)), panel->size());
        const bool settled = last && *last == place && !place.isEmpty();
        last = place;
        return settled;
    })
        ? BroughtUp::Shown
        : BroughtUp::Failed;
}

// The canvas object `item` selected by a click where it shows alone.
bool select_on_canvas(GlobalStageCanvas* view, QGraphicsItem* item)
{
    view->centerOn(item);
    QCoreApplication::processEvents();
    const QRect shown = view_rect_of(view, item).intersected(view->viewport()->rect());
    for (const QPointF f : {QPointF(0.5, 0.5), QPointF(0.25, 0.25), QPointF(0.75, 0.75), QPointF(0.25, 0.75),
                            QPointF(0.75, 0.25), QPointF(0.1, 0.1), QPointF(0.9, 0.9)}) {
        const QPoint at(shown.x() + int(shown.width() * f.x()), shown.y() + int(shown.height() * f.y()));
        click_at(view->viewport(), at);
        if (wait_for([&] { return item->isSelected() && view->scene()->selectedItems().size() == 1; }, 1500))
            return true;
    }
    return false;
}

// Every control of the ribbon, each panel and the Video Editor whole on the
// laptop's screen with `what` selected: each panel is brought to the front
// of its group in turn, and each tab of a tab strip inside it chosen.
void expect_every_control_whole(AppMainWindow* w, const QString& what)
{
    SCOPED_TRACE(what.toStdString());
    DockFacade* docks = dock_facade();
    ASSERT_NE(docks, nullptr);
    expect_fits(w, "as selected");
    const auto walk = [&](const QString& where) {
        const QStringList cut = cut_controls(w);
        EXPECT_TRUE(cut.isEmpty()) << where.toStdString() << ": " << cut.size() << " controls are cut:\n  "
                                   << listed(cut);
    };
    walk(QStringLiteral("as selected"));
    for (const QString& id : docks->dock_ids()) {
        // A panel the window does not show until asked is put away again
        // after its walk, as a user who opened it to look would.
        const bool hidden = docks->is_dock_hidden(id) || !docks->get_dock(id);
        const BroughtUp up = bring_up(w, id);
        if (up == BroughtUp::NotOffered)
            continue;
        if (up == BroughtUp::Failed) {
            QAction* entry = window_tools_entry(w, id);
            ADD_FAILURE() << "the panel " << id.toStdString() << " cannot be brought up"
                          << (entry ? " by its entry " + entry->text().toStdString() : " (no entry)");
            continue;
        }
        walk(id);
        QWidget* panel = docks->get_dock(id);
        for (QTabBar* bar : panel->findChildren<QTabBar*>()) {
            if (!bar->isVisible())
                continue;
            for (int i = 0; i < bar->count(); ++i) {
                if (!bar->isTabVisible(i) || !bar->isTabEnabled(i) || i == bar->currentIndex())
                    continue;
                click_at(bar, bar->tabRect(i).center());
                walk(id + QStringLiteral(" ▸ ") + bar->tabText(i));
            }
        }
        if (QAction* entry = window_tools_entry(w, id); hidden && entry) {
            EXPECT_TRUE(choose_menu(w, qh::tr("Window Tools"), QString(entry->text()).remove(QLatin1Char('&'))));
            EXPECT_TRUE(wait_for([&] { return !docks->is_dock_visible(id); })) << id.toStdString() << " stays up";
        }
    }
}

// The laptop walk: a case opened, a PDF page, a picture and a video dropped,
// and each selected in turn, every control whole on the screen.
void walk_a_case_on_a_laptop(const QString& language)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768)) << "runs on the laptop offscreen screen";
    QTemporaryDir files;
    const QString pdf = plain_text_pdf::write(files.filePath("Exhibit 4.pdf"), {{"Bill of lading", "Carrier: Vale"}});
    const QString picture = files.filePath("dock photo.png");
    {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(QColor(30, 120, 200));
        ASSERT_TRUE(image.save(picture));
    }
    const QString video = video_journey::make_mp4(files.filePath("witness Hale.mp4"));
    ASSERT_FALSE(video.isEmpty()) << "ffmpeg made the clip";
    language_settings::set_language(language);

    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    expect_fits(w, "the start screen");
    EXPECT_TRUE(cut_controls(w).isEmpty()) << "the start screen:\n  " << listed(cut_controls(w));

    // The new-case page, its Create button in sight without scrolling.
    click(button(w, qh::tr("NEW")));
    ASSERT_TRUE(type_into(w, qh::tr("New Case Name"), QStringLiteral("Hale v. Vale")));
    QAbstractButton* create = nullptr;
    ASSERT_TRUE(wait_for([&] { return (create = button(w, qh::tr("Create New Case"))) != nullptr; }));
    expect_fits(w, "the new-case page");
    expect_the_new_case_form_whole(w);
    EXPECT_TRUE(cut_controls(w).isEmpty()) << "the new-case page:\n  " << listed(cut_controls(w));
    const QRect sight = reachable::in_sight(create);
    EXPECT_EQ(sight.size(), create->size()) << "Create New Case is in sight without scrolling: " << sight.width() << "x"
                                            << sight.height() << " of it shows";
    EXPECT_TRUE(screen_of(w).contains(sight));
    click(create);
    ASSERT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && !w->is_switching_case(); }));
    GlobalStageCanvas* view = s.view();
    ASSERT_NE(view, nullptr);
    expect_fits(w, "the open case");

    // A PDF page, a picture and a video dropped on the slide.
    const QRect port = view->viewport()->rect();
    const auto at = [&](double fx, double fy) {
        return view->viewport()->mapTo(w, QPoint(int(port.width() * fx), int(port.height() * fy)));
    };
    const size_t before = canvas_objects(view).size();
    ASSERT_TRUE(drop_files(w, at(0.25, 0.4), {pdf}));
    ASSERT_TRUE(wait_for([&] { return rendered_page(view) != nullptr; }, 20000));
    ASSERT_TRUE(drop_files(w, at(0.7, 0.3), {picture}));
    ASSERT_TRUE(wait_for([&] { return canvas_objects(view).size() >= before + 2; }));
    ASSERT_TRUE(drop_files(w, at(0.6, 0.7), {video}));
    ASSERT_TRUE(wait_for([&] { return video_journey::video_on(view) != nullptr; }, 30000));
    CanvasObjectItem* page = rendered_page(view);
    CanvasObjectItem* image = nullptr;
    for (CanvasObjectItem* c : canvas_objects(view))
        if (c->is_image() && !c->is_pdf_page())
            image = c;
    ASSERT_NE(image, nullptr) << "the picture is on the slide";
    // The ribbon changes pages as the dropped video is selected.

    ASSERT_TRUE(select_on_canvas(view, page)) << "the PDF page selected";
    expect_every_control_whole(w, QStringLiteral("the PDF page selected"));
    ASSERT_TRUE(select_on_canvas(view, image)) << "the picture selected";
    expect_every_control_whole(w, QStringLiteral("the picture selected"));
    VideoControllerItem* item = video_journey::video_on(view);
    ASSERT_TRUE(select_on_canvas(view, item)) << "the video selected";
    video_editor::VideoPage* editor = video_journey::editor_page(w);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(wait_for([&] { return editor->timeline()->bound_source() == item->source_id(); }));
    expect_every_control_whole(w, QStringLiteral("the video selected"));
    ASSERT_EQ(bring_up(w, QStringLiteral("Video Editor")), BroughtUp::Shown);
    expect_whole(shown_button(editor, qh::tr("Export")), QStringLiteral("the Video Editor's Export"));

    // A time field clicked into wears a focus frame.
    video_editor::TimecodeEdit* time = nullptr;
    for (auto* field : editor->findChildren<video_editor::TimecodeEdit*>())
        if (field->isVisible() && field->isEnabled() && !time)
            time = field;
    ASSERT_NE(time, nullptr);
    const QRgb unfocused = time->grab().toImage().pixel(0, time->height() / 2);
    QApplication::setActiveWindow(w);
    click(time);
    ASSERT_TRUE(wait_for([&] { return time->hasFocus(); }));
    EXPECT_NE(time->grab().toImage().pixel(0, time->height() / 2), unfocused) << "the focused time field is framed";

    // The Print tab: each control whole, and the page and zoom bar clear of
    // the sheet's preview.
    ASSERT_TRUE(choose_menu(w, qh::tr("File"), qh::tr("Print")));
    QWidget* print_bar = nullptr;
    ASSERT_TRUE(wait_for([&] {
        print_bar = w->findChild<QWidget*>(QStringLiteral("PrintNavBar"));
        return print_bar && print_bar->isVisible();
    })) << "the Print tab shows";
    QCoreApplication::processEvents();
    EXPECT_TRUE(cut_controls(w).isEmpty()) << "the Print tab:\n  " << listed(cut_controls(w));
    auto* preview = w->findChild<QWidget*>(QStringLiteral("print_preview"));
    ASSERT_NE(preview, nullptr);
    const QRect sheet(preview->mapToGlobal(QPoint(0, 0)), preview->size());
    const QRect bar(print_bar->mapToGlobal(QPoint(0, 0)), print_bar->size());
    EXPECT_FALSE(sheet.intersects(bar)) << "the page and zoom bar at " << bar.y() << ".." << bar.bottom()
                                        << " covers the preview's bottom at " << sheet.bottom();
    expect_fits(w, "the Print tab up");

    // Maximised, and then put back by Reset Layout, it still fits.
    w->showMaximized();
    ASSERT_TRUE(wait_for([&] { return w->isMaximized(); }));
    expect_fits(w, "maximised");
    w->showNormal();
    ASSERT_TRUE(choose_menu(w, qh::tr("Window Tools"), qh::tr("Reset Layout")));
    QCoreApplication::processEvents();
    expect_fits(w, "after Reset Layout");
}

} // namespace

// Every control of the ribbon, the panels and the Video Editor, with the PDF
// page, the picture and the video each selected, lies inside the screen and
// its parents with its words whole (a sideways scroll does not count).
TEST(LaptopScreenJourney, EveryControlStaysReachableOnALaptopScreen) { walk_a_case_on_a_laptop(QStringLiteral("en")); }

// In Spanish, whose words run longer, the window still fits the laptop's
// screen and the Video Editor's Export shows whole.
TEST(LaptopScreenJourney, InSpanishTheWindowFitsAndTheVideoEditorsExportShows)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768)) << "runs on the laptop offscreen screen";
    QTemporaryDir files;
    const QString video = video_journey::make_mp4(files.filePath("witness Hale.mp4"));
    ASSERT_FALSE(video.isEmpty());
    language_settings::set_language(QStringLiteral("es"));
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    expect_fits(w, "the start screen in Spanish");
    click(button(w, QStringLiteral("NUEVO")));
    ASSERT_TRUE(type_into(w, QStringLiteral("Nombre del nuevo caso"), QStringLiteral("Hale v. Vale")));
    click(button(w, QStringLiteral("Crear caso nuevo")));
    ASSERT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && !w->is_switching_case(); }));
    expect_fits(w, "the open case in Spanish");
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(drop_on_canvas(w, view, {video}));
    ASSERT_TRUE(wait_for([&] { return video_journey::video_on(view) != nullptr; }, 30000));
    VideoControllerItem* item = video_journey::video_on(view);
    view->centerOn(item);
    QCoreApplication::processEvents();
    click_at(view->viewport(), view_rect_of(view, item).center());
    video_editor::VideoPage* page = video_journey::editor_page(w);
    ASSERT_TRUE(page);
    ASSERT_TRUE(wait_for([&] { return page->isVisible(); }));
    QCoreApplication::processEvents();
    expect_fits(w, "the Video Editor up in Spanish");
    expect_whole(shown_button(page, QStringLiteral("Exportar")), QStringLiteral("Exportar"));
    // The Resource Manager's search row keeps its Spanish Filter whole.
    QWidget* resources = show_panel(w, QStringLiteral("Resource Manager"));
    ASSERT_NE(resources, nullptr);
    QCoreApplication::processEvents();
    for (const char* name : {"search_edit", "dropdown_btn", "DropDownMain"})
        expect_whole(resources->findChild<QWidget*>(QString::fromLatin1(name)), QString::fromLatin1(name));
    expect_fits(w, "the Resource Manager up in Spanish");
}

// In Spanish, with a picture selected, each panel brought up in turn: the
// longer words widen the window, which stays on the screen rather than
// passing its right edge.
TEST(LaptopScreenJourney, InSpanishAWindowWidenedByAPanelStaysOnTheScreen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768)) << "runs on the laptop offscreen screen";
    QTemporaryDir files;
    const QString pdf = plain_text_pdf::write(files.filePath("Exhibit 4.pdf"), {{"Bill of lading", "Carrier: Vale"}});
    const QString picture = files.filePath("dock photo.png");
    {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(QColor(30, 120, 200));
        ASSERT_TRUE(image.save(picture));
    }
    language_settings::set_language(QStringLiteral("es"));
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    click(button(w, qh::tr("NEW")));
    ASSERT_TRUE(type_into(w, qh::tr("New Case Name"), QStringLiteral("Hale v. Vale")));
    click(button(w, qh::tr("Create New Case")));
    ASSERT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && !w->is_switching_case(); }));
    GlobalStageCanvas* view = s.view();
    const QRect port = view->viewport()->rect();
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, QPoint(port.width() / 4, port.height() * 2 / 5)), {pdf}));
    ASSERT_TRUE(wait_for([&] { return rendered_page(view) != nullptr; }, 20000));
    const size_t before = canvas_objects(view).size();
    // Beside the page: a file dropped onto the page would replace it.
    const QRect page_rect = view_rect_of(view, rendered_page(view));
    const QPoint beside(std::min(page_rect.right() + 60, port.width() - 30), port.height() / 5);
    ASSERT_FALSE(page_rect.contains(beside)) << "no room beside the page";
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, beside), {picture}));
    ASSERT_TRUE(wait_for([&] { return canvas_objects(view).size() > before; }));
    CanvasObjectItem* image = nullptr;
    for (CanvasObjectItem* c : canvas_objects(view))
        if (c->is_image() && !c->is_pdf_page())
            image = c;
    ASSERT_NE(image, nullptr);
    const QRect screen = screen_of(w);
    DockFacade* docks = dock_facade();
    ASSERT_NE(docks, nullptr);
    // Each panel brought up in turn, and put away again when it was hidden.
    for (CanvasObjectItem* selected : {rendered_page(view), image}) {
        ASSERT_TRUE(select_on_canvas(view, selected));
        for (const QString& id : docks->dock_ids()) {
            const bool hidden = docks->is_dock_hidden(id) || !docks->get_dock(id);
            if (bring_up(w, id) != BroughtUp::Shown)
                continue;
            EXPECT_TRUE(wait_for([&] { return screen.contains(w->frameGeometry()); }))
                << id.toStdString() << " up: the window stands at " << w->frameGeometry().x() << ","
                << w->frameGeometry().y() << " " << w->frameGeometry().width() << "x" << w->frameGeometry().height()
                << " on a " << screen.width() << "x" << screen.height() << " screen";
            if (QAction* entry = window_tools_entry(w, id); hidden && entry) {
                ASSERT_TRUE(choose_menu(w, qh::tr("Window Tools"), QString(entry->text()).remove(QLatin1Char('&'))));
            }
        }
    }
}

namespace {

// A video dropped and then selected: the Video Editor comes up inside the
// window as it stood, which grows neither way.
void the_window_keeps_its_size_as_the_video_editor_comes_up(const char* screen)
{
    SCOPED_TRACE(screen);
    Dropped d;
    ASSERT_TRUE(video_journey::drop_video(d));
    AppMainWindow* w = d.w;
    const QRect before = w->frameGeometry();
    ASSERT_TRUE(screen_of(w).contains(before));
    ASSERT_TRUE(video_journey::click_video(d)) << "the Video Editor bound to the video";
    ASSERT_TRUE(wait_for([&] { return video_journey::editor_page(w)->isVisible(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->frameGeometry().size(), before.size())
        << "the window grew from " << before.width() << "x" << before.height() << " to " << w->frameGeometry().width()
        << "x" << w->frameGeometry().height() << " as the Video Editor came up";
    expect_fits(w, "the Video Editor up");
}

} // namespace

TEST(LaptopScreenJourney, TheWindowKeepsItsSizeAsPanelsComeUpOnAFullHdScreen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1920, 1080)) << "runs on the 1920x1080 screen";
    the_window_keeps_its_size_as_the_video_editor_comes_up("1920x1080");
}

TEST(LaptopScreenJourney, TheWindowKeepsItsSizeAsTheVideoEditorComesUpOnALaptop)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768)) << "runs on the laptop offscreen screen";
    the_window_keeps_its_size_as_the_video_editor_comes_up("1366x768");
}

namespace {

QString focus_name()
{
    QWidget* f = QApplication::focusWidget();
    if (!f)
        return QStringLiteral("(none)");
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(f))
        text = b->text();
    return QStringLiteral("%1 '%2' '%3'").arg(QString::fromLatin1(f->metaObject()->className()), f->objectName(), text);
}

// Tab until the focused widget is a button reading `label`; what had the
// focus on the way, when it never comes.
bool tab_to_button(AppMainWindow* w, const QString& label, QStringList* seen, int most = 80)
{
    for (int i = 0; i < most; ++i) {
        if (auto* b = qobject_cast<QAbstractButton*>(QApplication::focusWidget()); b && b->text() == label)
            return true;
        key(w, Qt::Key_Tab);
        if (seen)
            *seen << focus_name();
    }
    return false;
}

} // namespace

TEST(LaptopScreenJourney, TheKeyboardAloneOpensANewCaseFromTheStartPage)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(wait_for([&] { return QApplication::activeWindow() == w; }));

    QStringList seen;
    ASSERT_TRUE(tab_to_button(w, QStringLiteral("NEW"), &seen)) << "Tab never reached NEW:\n  " << listed(seen);
    EXPECT_LE(seen.size(), 1) << "Tab from the start goes through the start page first:\n  " << listed(seen);
    // The button Tab reaches is framed; Shift+Tab goes back.
    QWidget* start_new = QApplication::focusWidget();
    key(w, Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    ASSERT_NE(next, start_new);
    const QImage framed_button = next->grab().toImage();
    key(w, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), start_new) << focus_name().toStdString();
    EXPECT_NE(next->grab().toImage(), framed_button) << "the button Tab reached looks no different";
    key(w, Qt::Key_Space);
    auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(wait_for([&] {
        name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return name && name->placeholderText() == QStringLiteral("New Case Name");
    })) << "the name field has the keyboard: "
        << focus_name().toStdString();
    QTest::keyClicks(name, QStringLiteral("Keel v. Rudder"));
    // The field with the keyboard wears a frame the others do not.
    const QRgb framed = name->grab().toImage().pixel(0, name->height() / 2);
    seen.clear();
    ASSERT_TRUE(tab_to_button(w, QStringLiteral("Create New Case"), &seen))
        << "Tab never reached Create New Case:\n  " << listed(seen);
    const QRgb plain = name->grab().toImage().pixel(0, name->height() / 2);
    EXPECT_NE(framed, plain) << "a focused field shows its focus";
    key(w, Qt::Key_Space);
    EXPECT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && !w->is_switching_case(); }, 20000))
        << "the case opened";
    EXPECT_TRUE(s.project().endsWith(QStringLiteral("Keel v Rudder/Keel v Rudder.qhproj")))
        << s.project().toStdString();
}

namespace {

PanelGroup* group_holding(AppMainWindow* w, const QString& key)
{
    for (PanelGroup* g : w->findChildren<PanelGroup*>())
        if (g->panel_keys().contains(key))
            return g;
    return nullptr;
}

// How much of the slide the canvas shows, as a share of the slide.
double slide_in_sight(GlobalStageCanvas* view)
{
    const QRectF slide = view->mapFromScene(view->canvas_rect()).boundingRect();
    const QRectF shown = slide.intersected(QRectF(view->viewport()->rect()));
    return slide.isEmpty() ? 0.0 : (shown.width() * shown.height()) / (slide.width() * slide.height());
}

} // namespace

namespace {

// A video selected brings the Video Editor's tab up in the bottom group: the
// slide and the video stay whole in view above it, and the Presentation
// Timeline's tab clicked again gives the group back the height it had, and
// the slide its room.
void select_a_video_and_go_back_to_the_timeline()
{
    QTemporaryDir files;
    const QString video = video_journey::make_mp4(files.filePath("witness Vale.mp4"));
    ASSERT_FALSE(video.isEmpty());
    StartedCase started(QStringLiteral("Vale v. Keel"));
    ASSERT_TRUE(started.opened());
    AppMainWindow* w = started.w;
    GlobalStageCanvas* view = started.view;
    PanelGroup* bottom = group_holding(w, QStringLiteral("Video Editor"));
    ASSERT_NE(bottom, nullptr);
    ASSERT_EQ(bottom->current_panel_key(), QStringLiteral("Presentation Timeline"));
    QCoreApplication::processEvents();
    const int height = bottom->height();
    const int canvas_height = view->height();
    ASSERT_GT(slide_in_sight(view), 0.99) << "the case opens on the whole slide";

    // Dropped, the video is selected and brings the editor's tab up.
    ASSERT_TRUE(drop_on_canvas(w, view, {video}));
    ASSERT_TRUE(wait_for([&] { return video_journey::video_on(view) != nullptr; }, 30000));
    VideoControllerItem* item = video_journey::video_on(view);
    ASSERT_TRUE(wait_for([&] { return bottom->current_panel_key() == QStringLiteral("Video Editor"); }));
    ASSERT_TRUE(wait_for([&] { return video_journey::editor_page(w) && video_journey::editor_page(w)->isVisible(); }));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QRect video_shown = view_rect_of(view, item);
    EXPECT_TRUE(view->viewport()->rect().contains(video_shown.center()))
        << "the selected video is out of view: at " << video_shown.x() << "," << video_shown.y() << " in a "
        << view->viewport()->width() << "x" << view->viewport()->height() << " canvas";
    EXPECT_GT(slide_in_sight(view), 0.99)
        << "the slide scrolled out of view: " << slide_in_sight(view) << " of it shows in a "
        << view->viewport()->width() << "x" << view->viewport()->height() << " canvas";

    PanelTabBar* tabs = bottom->tab_bar();
    click_at(tabs, tabs->tab_rect(QStringLiteral("Presentation Timeline")).center());
    ASSERT_TRUE(wait_for([&] { return bottom->current_panel_key() == QStringLiteral("Presentation Timeline"); }));
    EXPECT_TRUE(wait_for([&] { return std::abs(bottom->height() - height) <= 2; }))
        << "back on the timeline the bottom group is " << bottom->height() << " px high, was " << height;
    // The video still selected may keep the side panels wider and the
    // ribbon above shorter: the canvas has at least its height back.
    EXPECT_TRUE(wait_for([&] { return view->height() >= canvas_height - 2; }))
        << "the canvas is " << view->height() << " px high, was " << canvas_height;
    EXPECT_TRUE(wait_for([&] { return slide_in_sight(view) > 0.99; })) << slide_in_sight(view);
}

} // namespace

TEST(LaptopScreenJourney, TheBottomGroupGoesBackToTheTimelinesHeightAfterTheVideoEditorOnALaptop)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768)) << "runs on the laptop offscreen screen";
    select_a_video_and_go_back_to_the_timeline();
}

TEST(LaptopScreenJourney, TheBottomGroupGoesBackToTheTimelinesHeightAfterTheVideoEditorOnAFullHdScreen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1920, 1080)) << "runs on the 1920x1080 screen";
    select_a_video_and_go_back_to_the_timeline();
}
