// Every kind of object a user places, and every edit the window offers for
// that kind, made through the real main window, undone and redone. After
// each step three readings must agree: the case file read through a second
// connection, the items on the canvas and the courtroom picture grabbed from
// the second screen. Undo must bring back what the case file held before the
// edit, redo what it held after it.
//
// The cases are a table: a kind (how it is placed, where the pointer takes
// hold of it, what of its record its item must show) by an edit (a small
// driver that makes it as a user does).
#include "courtroom_picture_support.h"
#include "flag_journey_support.h"
#include "focus_journey_support.h"
#include "map_journey_support.h"
#include "transcript_journey_support.h"
#include "user_driver.h"
#include "video_journey_support.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/selectable_line_base_item.h"
#include "core/focus/focus_items.h"
#include "core/focus/focus_mode_controller.h"
#include "core/image_tools/callout_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/map_object/map_object_item.h"
#include "core/modes/mode_manager.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/registries/dock_facade.h"
#include "core/runtime/app_context.h"
#include "core/services/import/selectable_image_item.h"
#include "core/stage/global_stage_canvas.h"
#include "core/stamps/bates_text_box_item.h"
#include "core/stamps/exhibit_sticker_item.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/undo/undo_manager.h"
#include "core/video/video_controller_item.h"
#include "test_files.h"
#include "ui/docks/panel_tab_bar.h"
#include "ui/palettes/tool_palettes.h"
#include "ui/panels/color_picker/ui_color_picker.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "ui/panels/slide_elements/canvas_selection_tree_model.h"
#include "ui/panels/slide_elements/ui_canvas_stage_selection.h"
#include "ui/widgets/ribbon/pages/text_page.h"
#include "ui/widgets/switches/toggle_slider_switch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace user;

namespace {

int undo_steps()
{
    UndoManager* undo = context().undo_manager;
    return undo ? undo->stack()->index() : -1;
}

ProjectorManager* projector() { return context().projector_manager; }

// How many fatal failures the running test has had: a cell that could not
// be driven stops, the next one still runs.
int fatal_failures()
{
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int fatal = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        fatal += result->GetTestPartResult(i).fatally_failed() ? 1 : 0;
    return fatal;
}

enum class Edit {
    // The placing itself, undone and redone.
    Add,
    Move,
    // A drag with Escape pressed before the button is let go.
    MoveEscape,
    Resize,
    // A corner handle's drag with Escape pressed before the button is let go.
    ResizeEscape,
    Style,
    TextStyle,
    Text,
    Crop,
    Restack,
    Hide,
    Show,
    AnnotationsOff,
    // A new name typed into Selection Properties.
    Rename,
    // A picture file dropped onto the object.
    Replace,
    Paste,
    Remove,
};

const char* name_of(Edit e)
{
    switch (e) {
    case Edit::Add:
        return "add";
    case Edit::Move:
        return "move";
    case Edit::MoveEscape:
        return "move, Escape before the release";
    case Edit::ResizeEscape:
        return "resize, Escape before the release";
    case Edit::Resize:
        return "resize";
    case Edit::Style:
        return "style";
    case Edit::TextStyle:
        return "text style";
    case Edit::Text:
        return "text";
    case Edit::Crop:
        return "crop";
    case Edit::Restack:
        return "z-order";
    case Edit::Hide:
        return "hide";
    case Edit::Show:
        return "show";
    case Edit::AnnotationsOff:
        return "annotations switch";
    case Edit::Rename:
        return "rename";
    case Edit::Replace:
        return "replace";
    case Edit::Paste:
        return "paste";
    case Edit::Remove:
        return "remove";
    }
    return "?";
}

// Where a click takes hold of an object on screen.
using Grip = std::function<QPoint(GlobalStageCanvas*, CanvasObjectItem*)>;

QPoint centre_grip(GlobalStageCanvas* view, CanvasObjectItem* item) { return view_rect_of(view, item).center(); }

// A pen path is taken by its stroke: a quarter along its first segment,
// clear of the handles at the corners and the middles of its box.
QPoint stroke_grip(GlobalStageCanvas* view, CanvasObjectItem* item)
{
    auto* path = qobject_cast<SelectablePathItem*>(item);
    if (!path || path->points().size() < 2)
        return centre_grip(view, item);
    const QPointF quarter = path->points()[0].anchor * 0.75 + path->points()[1].anchor * 0.25;
    return view->mapFromScene(path->mapToScene(quarter));
}

// The outline's left side a quarter down: clear of the handles at the
// corners and the middle of the side, which resize.
QPoint outline_grip(GlobalStageCanvas* view, CanvasObjectItem* item)
{
    const QRect r = view_rect_of(view, item);
    return {r.left() + 1, r.top() + r.height() / 4};
}

// The outline's right side a quarter down: a callout reaches past the page
// it enlarges there, so it is taken there also when sent behind the page.
QPoint far_outline_grip(GlobalStageCanvas* view, CanvasObjectItem* item)
{
    const QRect r = view_rect_of(view, item);
    return {r.right() - 1, r.top() + r.height() / 4};
}

// A colour change from the Color Picker: on which side, stored under which
// key of the visuals, shown by which of the item's paints.
struct Colour
{
    const char* channel; // "line" or "fill"
    const char* key; // "pen_color" or "brush_color"
    std::function<QColor(CanvasObjectItem*)> shown;
};

// One thing of its record an item must show: the row's reading and the
// item's.
using Reading = std::function<std::pair<QString, QString>(const QVariantMap&, CanvasObjectItem*)>;

struct Kind
{
    const char* name;
    // Places what the object needs first (a page for a highlight); runs once
    // on a fresh slide.
    std::function<void()> setup;
    // Places the object itself; its id.
    std::function<QString()> add;
    Grip grip;
    std::vector<Edit> edits;
    std::optional<Colour> colour = std::nullopt;
    // What of its own record the item must show: each entry a reading of the
    // row and the same reading of the item.
    std::vector<Reading> readings = {};
    // A file dropped from outside the case is placed for good; what a tool
    // draws is an undo step.
    bool add_undoable = true;
    // Cells where the program is known to part the three readings and that
    // are not mended yet, with what goes wrong: they are not run, so that
    // the rest of the table guards what holds.
    std::vector<std::pair<Edit, const char*>> unmended = {};

    const char* unmended_reason(Edit e) const
    {
        for (const auto& [edit, reason] : unmended)
            if (edit == e)
                return reason;
        return nullptr;
    }
};

QString number(double v) { return QString::number(std::round(v * 100) / 100, 'f', 2); }

QString stored_colour(const QVariantMap& row, const char* key)
{
    const QString s = section_of(row, "visuals").value(QLatin1String(key)).toString();
    return s.isEmpty() ? QString() : QColor::fromString(s).name();
}

// Numbers to ten significant digits: a place stored as a fraction of its
// page and read back in the page's units comes back a unit in the last
// place away from where it stood, and a write from there spells it so.
QJsonValue rounded(const QJsonValue& value)
{
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 10).toDouble();
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& each : value.toArray())
            out.append(rounded(each));
        return out;
    }
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), rounded(it.value()));
        return out;
    }
    return value;
}

// The parts of a slide's rows an edit changes, for comparing before and
// after: columns of place and stacking, and the record's sections without
// the passing state of a pick.
QString row_state(const QVariantMap& row)
{
    QJsonObject meta = QJsonDocument::fromJson(row.value("metadata_json").toString().toUtf8()).object();
    QJsonObject interaction = meta.value("interaction").toObject();
    const QJsonValue shown = interaction.value("is_visible");
    meta.remove("interaction");
    // A dropped file's first transform section says 0, 0 while its row's
    // columns hold its place, until its first edit: the columns are compared.
    QJsonObject transform = meta.value("transform").toObject();
    for (const char* key : {"x", "y", "scene_x", "scene_y"})
        transform.remove(QLatin1String(key));
    if (!transform.isEmpty())
        meta.insert("transform", transform);
    if (!shown.isUndefined())
        meta.insert("is_visible", shown);
    // An empty name is no name: the object shows its kind and number.
    QJsonObject identity = meta.value("identity").toObject();
    if (identity.value("user_name").toString().isEmpty() && identity.contains("user_name")) {
        identity.remove("user_name");
        meta.insert("identity", identity);
    }
    // The words' markup is compared through their text and styles: a box
    // written again spells the same look another way.
    QJsonObject content = meta.value("content").toObject();
    content.remove("text_html");
    if (!content.isEmpty())
        meta.insert("content", content);
    // An object written again states the width every stroke has by default.
    QJsonObject visuals = meta.value("visuals").toObject();
    if (visuals.value("pen_width").toDouble() == 2.0) {
        visuals.remove("pen_width");
        meta.insert("visuals", visuals);
    }
    meta = rounded(meta).toObject();
    return QStringLiteral("%1 %2 parent=%3 at %4,%5 %6x%7 z=%8 %9\n")
        .arg(row.value("object_id").toString(), row.value("object_type").toString(), row.value("parent_id").toString(),
             number(row.value("rel_x").toDouble()), number(row.value("rel_y").toDouble()),
             number(row.value("rel_w").toDouble()), number(row.value("rel_h").toDouble()),
             row.value("z_index").toString(), QString::fromUtf8(QJsonDocument(meta).toJson(QJsonDocument::Compact)));
}

// The size an item shows: a line's its ends span, another's its rectangle.
QSizeF size_of(CanvasObjectItem* item)
{
    if (auto* line = qobject_cast<SelectableLineBaseItem*>(item))
        return {std::abs(line->line().dx()), std::abs(line->line().dy())};
    return item->item_rect().value_or(item->boundingRect()).size();
}

bool near(double a, double b) { return std::abs(a - b) < 1.0; }

// Whether the slide holds `expected` again. What a placing left unwritten
// (a row's width and height, a stamp's content section, the transform's
// size) an undo or a redo may fill in; everything written must come back
// as it was.
QString state_difference(const QString& actual, const QString& expected);

bool same_state(const QString& actual, const QString& expected) { return state_difference(actual, expected).isEmpty(); }

// The first row that differs once normalised, empty when none does.
QString state_difference(const QString& actual, const QString& expected)
{
    const QStringList have = actual.split(QLatin1Char('\n'));
    const QStringList want = expected.split(QLatin1Char('\n'));
    if (have.size() != want.size())
        return QStringLiteral("rows differ");
    static const QRegularExpression size(QStringLiteral(" -?[0-9.]+x-?[0-9.]+ z="));
    for (qsizetype i = 0; i < have.size(); ++i) {
        QString got = have[i];
        const QString& line = want[i];
        if (got == line)
            continue;
        if (got.section(QLatin1Char(' '), 0, 0) != line.section(QLatin1Char(' '), 0, 0))
            return QStringLiteral("other rows: ") + got.left(60) + QStringLiteral(" / ") + line.left(60);
        if (line.contains(QStringLiteral(" 0.00x0.00 z=")))
            got.replace(size, QStringLiteral(" 0.00x0.00 z="));
        const qsizetype a = got.indexOf(QLatin1Char('{'));
        const qsizetype b = line.indexOf(QLatin1Char('{'));
        if (a < 0 || b < 0 || got.left(a) != line.left(b))
            return got.left(a) + QStringLiteral(" / ") + line.left(b);
        QJsonObject mine = QJsonDocument::fromJson(got.mid(a).toUtf8()).object();
        const QJsonObject theirs = QJsonDocument::fromJson(line.mid(b).toUtf8()).object();
        if (!theirs.contains("content"))
            mine.remove("content");
        QJsonObject transform = mine.value("transform").toObject();
        const QJsonObject wanted = theirs.value("transform").toObject();
        for (const char* key : {"rel_w", "rel_h"})
            if (!wanted.contains(QLatin1String(key)))
                transform.remove(QLatin1String(key));
            else if (wanted.value(QLatin1String(key)).isNull())
                transform.insert(QLatin1String(key), QJsonValue());
        if (mine.contains("transform"))
            mine.insert("transform", transform);
        if (mine != theirs)
            return QString::fromUtf8(QJsonDocument(mine).toJson(QJsonDocument::Compact)) + QStringLiteral(" / ") +
                QString::fromUtf8(QJsonDocument(theirs).toJson(QJsonDocument::Compact));
    }
    return {};
}

class Table
{
public:
    explicit Table(StartedCase& started)
        : w(started.w), view(started.view), file(started.file), project(started.project)
    {
    }

    AppMainWindow* w;
    GlobalStageCanvas* view;
    CaseFile& file;
    QString project;
    QTemporaryDir dir;
    // Slides used so far; each kind gets a fresh one.
    int slides = 0;
    // Names and files given so far, so that each is new.
    int renames = 0;

    QString slide_state() const
    {
        QString s;
        for (const QVariantMap& row :
             file.rows(QStringLiteral("SELECT * FROM canvas_objects WHERE slide_id = '%1' ORDER BY object_id")
                           .arg(current_slide())))
            s += row_state(row);
        // The pages' annotation switches that are off (one never set is on).
        for (const QVariantMap& row : file.rows(QStringLiteral(
                 "SELECT key, value FROM project_metadata WHERE key LIKE 'vis%' AND value <> '1' ORDER BY key")))
            s += row.value("key").toString() + QLatin1Char('=') + row.value("value").toString() + QLatin1Char('\n');
        return s;
    }

    // The stored annotation switch of the page object `page_object`.
    bool annotations_shown(const QString& page_object) const
    {
        const auto row = file.object(page_object);
        if (!row)
            return true;
        const QString page = section_of(*row, "identity").value("pdf_page_id").toString();
        for (const QVariantMap& meta :
             file.rows(QStringLiteral("SELECT value FROM project_metadata WHERE key = 'vis_%1'").arg(page)))
            return meta.value("value").toString() != QLatin1String("0") &&
                meta.value("value").toString() != QLatin1String("false");
        return true;
    }

    QStringList slide_ids() const
    {
        QStringList ids;
        for (const QVariantMap& row : file.objects(QStringLiteral("slide_id = '%1'").arg(current_slide())))
            ids << row.value("object_id").toString();
        return ids;
    }

    // The case file against the canvas: each row of the slide has its item,
    // standing, sized and shown as the row says, and each item its row. The
    // mismatches, empty when they agree.
    std::vector<std::string> rows_against_canvas(const Kind& kind, const QString& id) const
    {
        std::vector<std::string> wrong;
        const QStringList ids = slide_ids();
        for (const QString& row_id : ids) {
            const auto row = file.object(row_id);
            CanvasObjectItem* item = find_object(view, row_id);
            const std::string who = row_id.toStdString() + " (" + row->value("object_type").toString().toStdString() +
                ")";
            if (!item) {
                wrong.push_back(who + ": stored, not on the canvas");
                continue;
            }
            // What is put on a PDF page stores its place and size as
            // fractions of the page, anything else in its parent's units.
            CanvasObjectItem* parent = item->parent_canvas_item();
            const QSizeF unit = parent && parent->is_pdf_page() ? parent->norm_reference_rect().size() : QSizeF(1, 1);
            const QPointF stored_pos(row->value("rel_x").toDouble() * unit.width(),
                                     row->value("rel_y").toDouble() * unit.height());
            const QSizeF stored_size(row->value("rel_w").toDouble() * unit.width(),
                                     row->value("rel_h").toDouble() * unit.height());
            const QPointF pos = item->pos();
            if (!near(pos.x(), stored_pos.x()) || !near(pos.y(), stored_pos.y()))
                wrong.push_back(who + ": at " + number(pos.x()).toStdString() + "," + number(pos.y()).toStdString() +
                                ", stored " + number(stored_pos.x()).toStdString() + "," +
                                number(stored_pos.y()).toStdString());
            const QSizeF size = size_of(item);
            // Where placing a kind is known to store no size (see its
            // unmended placing), a row without one is left to that cell.
            const bool unwritten = kind.unmended_reason(Edit::Add) && stored_size.isNull();
            if (!unwritten && (!near(size.width(), stored_size.width()) || !near(size.height(), stored_size.height())))
                wrong.push_back(who + ": " + number(size.width()).toStdString() + "x" +
                                number(size.height()).toStdString() + ", stored " +
                                number(stored_size.width()).toStdString() + "x" +
                                number(stored_size.height()).toStdString());
            const QVariant shown = section_of(*row, "interaction").value("is_visible");
            bool stored_visible = !shown.isValid() || shown.toBool();
            // What is put on a page shows only while the page's annotations do.
            if (parent && parent->is_pdf_page() && !annotations_shown(parent->object_id()))
                stored_visible = false;
            // Its own switch: a child of a hidden object is hidden with it.
            const bool own = item->isVisibleTo(item->parentItem());
            if (own != stored_visible)
                wrong.push_back(who + (own ? ": shows, stored hidden" : ": hidden, stored shown"));
            if (row_id == id)
                for (const Reading& reading : kind.readings)
                    if (const auto [stored, shown] = reading(*row, item); stored != shown)
                        wrong.push_back(who + ": shows " + shown.toStdString() + ", stored " + stored.toStdString());
        }
        for (CanvasObjectItem* item : canvas_objects(view))
            if (!ids.contains(item->object_id()))
                wrong.push_back(item->object_id().toStdString() + ": on the canvas, not stored");
        return wrong;
    }

    double court_difference() const
    {
        return courtroom_view::mean_difference(courtroom_view::settled_picture(projector()),
                                               courtroom_view::expected_picture(view));
    }

    // The three readings agree; `expected` (when given) is what the case
    // file must hold of the slide.
    void agree(const Kind& kind, const QString& id, const char* step, const QString* expected = nullptr)
    {
        SCOPED_TRACE(step);
        if (expected) {
            const bool back = wait_for([&] { return same_state(slide_state(), *expected); });
            EXPECT_TRUE(back) << "the case file holds\n"
                              << slide_state().toStdString() << "instead of\n"
                              << expected->toStdString()
                              << "first difference: " << state_difference(slide_state(), *expected).toStdString();
        }
        std::vector<std::string> wrong;
        const bool agreed = wait_for([&] { return (wrong = rows_against_canvas(kind, id)).empty(); }, 5000);
        if (!agreed) {
            std::string all;
            for (const std::string& s : wrong)
                all += "  " + s + "\n";
            ADD_FAILURE() << "the case file and the canvas part:\n" << all;
        }
        EXPECT_TRUE(wait_for([&] { return court_difference() < 2.0; }, 5000))
            << "the courtroom shows the slide as the canvas does: " << court_difference();
    }

    void press(const char* label)
    {
        QAbstractButton* b = nullptr;
        ASSERT_TRUE(wait_for([&] { return (b = button(w, QLatin1String(label))) != nullptr; })) << label;
        click(b);
    }

    bool select(const Kind& kind, const QString& id)
    {
        CanvasObjectItem* item = find_object(view, id);
        if (!item)
            return false;
        if (context().matrix->get_selection() == QStringList{id})
            return true;
        QApplication::setActiveWindow(w);
        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_Escape);
        click_at(view->viewport(), kind.grip(view, item));
        return wait_for([&] { return context().matrix->get_selection() == QStringList{id}; });
    }

    // A fresh slide with a small rectangle in its top-left corner, so that
    // there is something to stack against.
    void fresh_slide()
    {
        if (slides++ > 0) {
            QApplication::setActiveWindow(w);
            view->viewport()->setFocus(Qt::MouseFocusReason);
            key(w, Qt::Key_Escape);
            click_at(view->viewport(), QPoint(4, 4));
            // A video's editor takes the timeline's place below the canvas:
            // its tab brings the slides back.
            if (!button(w, QStringLiteral("Add slide")))
                for (PanelTabBar* strip : w->findChildren<PanelTabBar*>())
                    for (const QString& key : strip->keys())
                        if (strip->isVisible() && strip->title_for(key) == QLatin1String("Presentation Timeline"))
                            click_at(strip, strip->tab_rect(key).center());
            const QString slide = add_slide(w, file);
            if (slide.isEmpty())
                w->grab().save(QStringLiteral("/tmp/table/add_slide_failed.png"));
            ASSERT_FALSE(slide.isEmpty());
            ASSERT_TRUE(shown_slide(slide));
        }
        QAbstractButton* tool = button_under_caption(w, QStringLiteral("Shape"));
        ASSERT_NE(tool, nullptr);
        click(tool);
        const QRectF slide = view->canvas_rect();
        const QPoint from = view->mapFromScene(slide.topLeft() + QPointF(slide.width() * 0.02, slide.height() * 0.03));
        const int before = int(slide_ids().size());
        drag_on_view(view, from, from + QPoint(40, 30));
        ASSERT_TRUE(wait_for([&] { return int(slide_ids().size()) == before + 1; })) << "the corner rectangle";
        ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
        // Picked no more: the ribbon shows the tools again, not the shape's page.
        click_at(view->viewport(), view->mapFromScene(slide.center() + QPointF(0, slide.height() * 0.4)));
        ASSERT_TRUE(wait_for([] { return context().matrix->get_selection().isEmpty(); }));
    }

    // ----- the kinds' placing -----

    QString drawn(const QString& caption, const QString& type, QPoint from, QPoint to)
    {
        QAbstractButton* tool = button_under_caption(w, caption);
        if (!tool)
            return {};
        click(tool);
        const QStringList before = slide_ids();
        drag_on_view(view, from, to);
        return new_row(before, type);
    }

    QString new_row(const QStringList& before, const QString& type)
    {
        QString found;
        wait_for([&] {
            const QString where = type.isEmpty()
                ? QStringLiteral("slide_id = '%1'").arg(current_slide())
                : QStringLiteral("slide_id = '%1' AND object_type = '%2'").arg(current_slide(), type);
            for (const QVariantMap& row : file.objects(where))
                if (!before.contains(row.value("object_id").toString()))
                    found = row.value("object_id").toString();
            return !found.isEmpty() && mode() == QLatin1String("select");
        });
        return found;
    }

    QPoint centre() const { return view->viewport()->rect().center(); }

    QString typed_box(const QString& words)
    {
        QAbstractButton* text_button = button_under_caption(w, QStringLiteral("Text"));
        if (!text_button)
            return {};
        const QStringList before = slide_ids();
        click(text_button);
        click_at(view->viewport(), centre() - QPoint(100, 40));
        QString id;
        if (!wait_for([&] {
                for (const QVariantMap& row : file.objects(QStringLiteral("object_type = 'Text Box'")))
                    if (!before.contains(row.value("object_id").toString()))
                        id = row.value("object_id").toString();
                return !id.isEmpty();
            }))
            return {};
        auto* box = qobject_cast<TextBoxItem*>(find_object(view, id));
        if (!box || !wait_for([&] { return box->is_editing(); }))
            return {};
        QTest::keyClicks(view->viewport(), words);
        key(w, Qt::Key_Return);
        if (!wait_for([&] { return !box->is_editing(); }) ||
            !wait_for([] { return mode() == QLatin1String("select"); }))
            return {};
        return id;
    }

    QString pen_path()
    {
        QAbstractButton* tool = button_under_caption(w, QStringLiteral("Pen"));
        if (!tool)
            return {};
        const QStringList before = slide_ids();
        click(tool);
        if (!wait_for([] { return mode() == QLatin1String("pen"); }))
            return {};
        const QPoint c = centre() + QPoint(120, 60);
        const std::vector<QPoint> corners{c, c + QPoint(120, 0), c + QPoint(60, 90)};
        for (const QPoint& p : corners)
            click_at(view->viewport(), p);
        click_at(view->viewport(), corners.front() + QPoint(1, 1));
        return new_row(before, QStringLiteral("Path"));
    }

    QString page_id;

    void drop_exhibit_page()
    {
        const QString pdf = test_files::write_letter_pdf(dir.filePath(QStringLiteral("Exhibit %1.pdf").arg(slides)), 1);
        SelectablePDFItem* page = drop_pdf(w, view, pdf);
        ASSERT_NE(page, nullptr);
        page_id = page->object_id();
        ASSERT_TRUE(wait_for([&] { return file.object(page_id).has_value(); }));
        ASSERT_TRUE(wait_for([&] { return rendered_page(view) != nullptr; }));
    }

    CanvasObjectItem* page() const { return find_object(view, page_id); }

    QString highlight()
    {
        const QStringList before = slide_ids();
        if (!drag_highlight_on(w, view, page()))
            return {};
        const QString id = new_row(before, {});
        key(w, Qt::Key_Escape);
        return id;
    }

    QString callout()
    {
        const QStringList before = slide_ids();
        click(button_under_caption(w, QStringLiteral("Callout")));
        if (!wait_for([] { return mode() == QLatin1String("callout"); }))
            return {};
        const QRect on_screen = view_rect_of(view, page());
        const QPoint from = on_screen.topLeft() + QPoint(on_screen.width() / 8, on_screen.height() / 8);
        drag_on_view(view, from, on_screen.topLeft() + QPoint(on_screen.width() / 2, on_screen.height() / 3));
        return new_row(before, QStringLiteral("Callout"));
    }

    QString stamp(const QString& entry, const QString& type)
    {
        const QStringList before = slide_ids();
        QApplication::setActiveWindow(w);
        click_at(view->viewport(), view_rect_of(view, page()).center());
        if (!wait_for([&] { return context().matrix->is_selected(page_id); }))
            return {};
        if (!choose_menu(w, QStringLiteral("Bates"), entry))
            return {};
        return new_row(before, type);
    }

    QString dropped(const QString& path, const std::function<bool(CanvasObjectItem*)>& is_kind, double fx = 0.5,
                    double fy = 0.5, int timeout_ms = 30000)
    {
        const QStringList before = slide_ids();
        const QRect port = view->viewport()->rect();
        if (!drop_files(w, view->viewport()->mapTo(w, QPoint(int(port.width() * fx), int(port.height() * fy))), {path}))
            return {};
        QString id;
        wait_for(
            [&] {
                for (CanvasObjectItem* c : canvas_objects(view))
                    if (is_kind(c) && !before.contains(c->object_id()) && file.object(c->object_id()))
                        id = c->object_id();
                return !id.isEmpty();
            },
            timeout_ms);
        return id;
    }

    // ----- the edits -----

    UICanvasStageSelection* elements() const
    {
        return qobject_cast<UICanvasStageSelection*>(dock_facade()->get_dock(QStringLiteral("Canvas Stage Selection")));
    }

    void click_eye(const QString& id)
    {
        UICanvasStageSelection* panel = elements();
        ASSERT_NE(panel, nullptr);
        CanvasSelectionTreeModel* model = panel->tree_manager()->model();
        QTreeView* tree = panel->tree_view();
        ASSERT_TRUE(wait_for([&] { return model->get_item_by_object_id(id).isValid(); })) << "listed in Slide Elements";
        QApplication::setActiveWindow(w);
        const QModelIndex eye = model->get_item_by_object_id(id).siblingAtColumn(0);
        // A page's children show under it once its arrow is opened.
        for (QModelIndex up = eye.parent(); up.isValid(); up = up.parent())
            tree->expand(up);
        tree->scrollTo(eye);
        click_at(tree->viewport(), tree->visualRect(eye).center());
    }

    void swatch(const Kind& kind, const QString& id)
    {
        ASSERT_TRUE(kind.colour);
        ASSERT_TRUE(select(kind, id));
        auto* picker = qobject_cast<UI_ColorPicker*>(show_panel(w, QStringLiteral("Color Picker")));
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(wait_for([&] { return !picker->is_frozen(); })) << "the picker colours the selection";
        const bool line = QLatin1String(kind.colour->channel) == QLatin1String("line");
        if (picker->mode() != QLatin1String(kind.colour->channel)) {
            auto* side = picker->findChild<QAbstractButton*>(line ? QStringLiteral("LineSwatch")
                                                                  : QStringLiteral("FillSwatch"));
            ASSERT_NE(side, nullptr);
            click(side);
        }
        ASSERT_TRUE(wait_for([&] { return picker->mode() == QLatin1String(kind.colour->channel); }));
        // New objects take the colour last picked: a colour they do not have.
        const bool blue_now = stored_colour(*file.object(id), kind.colour->key) == QLatin1String("#0099ff");
        QAbstractButton* swatch = button(picker, blue_now ? QStringLiteral("#FF8C00") : QStringLiteral("#0099FF"));
        ASSERT_NE(swatch, nullptr);
        click(swatch);
    }

    void crop(const QString& id)
    {
        CanvasObjectItem* item = find_object(view, id);
        ASSERT_NE(item, nullptr);
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(wait_for([&] {
            FocusModeController* c = view->findChild<FocusModeController*>();
            if (modes()->focused_item() == item && c && c->crop_rect() && c->crop_rect()->scene())
                return true;
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
            return wait_for([&] { return modes()->focused_item() == item; }, 700);
        })) << "focus opens on a double-click";
        FocusCropRectItem* frame = view->findChild<FocusModeController*>()->crop_rect();
        const QRectF framed = frame->scene_rect();
        const QPointF left_mid(framed.left(), framed.center().y());
        drag_on_view(view, view->mapFromScene(left_mid),
                     view->mapFromScene(left_mid + QPointF(framed.width() * 0.3, 0)));
        ASSERT_TRUE(wait_for([&] { return frame->scene_rect().width() < framed.width() * 0.8; })) << "the frame moved";
        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_Escape);
        ASSERT_TRUE(wait_for([&] { return !modes()->is_focus_active(); })) << "Escape ends focus";
    }

    void annotations_off(const QString& id)
    {
        CanvasObjectItem* item = find_object(view, id);
        ASSERT_NE(item, nullptr);
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(wait_for([&] {
            if (focus_manager()->active_key() == QLatin1String("PDF"))
                return true;
            const QRect shown = view_rect_of(view, item);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                               QPoint(shown.center().x(), shown.top() + shown.height() * 7 / 8));
            return wait_for([&] { return focus_manager()->active_key() == QLatin1String("PDF"); }, 700);
        })) << "focus opens on the page";
        PDFFocusModeBar* bar = focus_manager()->pdf_bar();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(
            wait_for([&] { return bar->annotations_switch->isEnabled() && bar->annotations_switch->isChecked(); }));
        click(bar->annotations_switch);
        QApplication::setActiveWindow(w);
        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_Escape);
        ASSERT_TRUE(wait_for([&] { return !modes()->is_focus_active(); })) << "Escape ends focus";
    }

    void make(const Kind& kind, Edit edit, const QString& id)
    {
        CanvasObjectItem* item = find_object(view, id);
        ASSERT_NE(item, nullptr);
        switch (edit) {
        case Edit::Add:
            ADD_FAILURE() << "placing is each kind's own";
            break;
        case Edit::Move: {
            ASSERT_TRUE(select(kind, id));
            const QPoint from = kind.grip(view, item);
            drag_on_view(view, from, from + QPoint(40, 25));
            break;
        }
        case Edit::MoveEscape: {
            ASSERT_TRUE(select(kind, id));
            const QPoint from = kind.grip(view, item);
            drag_on_screen(view->viewport(), from, view->viewport()->mapToGlobal(from + QPoint(-35, 30)),
                           [&] { key(w, Qt::Key_Escape); });
            break;
        }
        case Edit::Resize:
        case Edit::ResizeEscape: {
            ASSERT_TRUE(select(kind, id));
            ASSERT_TRUE(wait_for([&] { return item->handles_visible(); })) << "the handles show";
            // The handle's outer part: inside a small object (a sticker at
            // the usual zoom) a press moves it.
            const QRectF box = item->bounding_rect();
            const QPoint corner = view->mapFromScene(item->mapToScene(box.bottomRight())) + QPoint(2, 2);
            ASSERT_EQ(item->get_handle_at(item->mapFromScene(view->mapToScene(corner))), ItemHandle::BottomRight)
                << "the corner handle is under the pointer";
            if (edit == Edit::Resize)
                drag_on_view(view, corner, corner + QPoint(30, 20));
            else
                drag_on_screen(view->viewport(), corner, view->viewport()->mapToGlobal(corner + QPoint(30, 20)),
                               [&] { key(w, Qt::Key_Escape); });
            break;
        }
        case Edit::Style:
            swatch(kind, id);
            break;
        case Edit::TextStyle: {
            ASSERT_TRUE(select(kind, id));
            if (qobject_cast<BatesTextBoxItem*>(item)) {
                ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Bold Bates")));
                break;
            }
            RibbonTextPage* page = nullptr;
            ASSERT_TRUE(wait_for([&] {
                auto* host = w->findChild<PaletteContentSwitcher*>(QStringLiteral("palette_content_switcher"));
                if (host && host->isVisible())
                    for (RibbonTextPage* p : host->findChildren<RibbonTextPage*>())
                        if (p->isVisible())
                            page = p;
                return page != nullptr;
            })) << "the ribbon's text page shows";
            click(page->panel()->bold());
            break;
        }
        case Edit::Text: {
            auto* box = qobject_cast<TextBoxItem*>(item);
            ASSERT_NE(box, nullptr);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view_rect_of(view, box).center());
            ASSERT_TRUE(wait_for([&] { return box->is_editing(); })) << "the box is edited";
            QTest::keyClicks(view->viewport(), QStringLiteral("Pier 9 at dusk"));
            QTest::keyClick(view->viewport(), Qt::Key_Return);
            ASSERT_TRUE(wait_for([&] { return !box->is_editing(); }));
            break;
        }
        case Edit::Crop:
            crop(id);
            break;
        case Edit::Restack: {
            QStringList siblings;
            const QString parent = file.object(id)->value("parent_id").toString();
            double top = -1e9;
            QString top_id;
            for (const QVariantMap& row : file.objects(QStringLiteral("slide_id = '%1'").arg(current_slide())))
                if (row.value("parent_id").toString() == parent && row.value("z_index").toDouble() >= top) {
                    top = row.value("z_index").toDouble();
                    top_id = row.value("object_id").toString();
                }
            ASSERT_TRUE(select(kind, id));
            ASSERT_TRUE(choose_from_context_menu(view, kind.grip(view, item),
                                                 top_id == id ? QStringLiteral("Send to Back")
                                                              : QStringLiteral("Bring to Front")));
            break;
        }
        case Edit::Hide:
        case Edit::Show:
            click_eye(id);
            break;
        case Edit::AnnotationsOff:
            annotations_off(page_id);
            break;
        case Edit::Rename: {
            ASSERT_TRUE(select(kind, id));
            auto* inspector = qobject_cast<SelectionProperties*>(show_panel(w, QStringLiteral("Selection Properties")));
            ASSERT_NE(inspector, nullptr);
            QLineEdit* name = inspector->name_box();
            ASSERT_TRUE(wait_for([&] { return name->isVisible() && name->isEnabled(); })) << "the Name box";
            click(name);
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("Pier %1 ledger").arg(++renames));
            QTest::keyClick(name, Qt::Key_Return);
            break;
        }
        case Edit::Replace: {
            const QString png = test_files::write_png(dir.filePath(QStringLiteral("dock %1.png").arg(++renames)), 240,
                                                      160, QColor(200, 60, 40));
            ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, view_rect_of(view, item).center()), {png}));
            break;
        }
        case Edit::Paste:
            ASSERT_TRUE(select(kind, id));
            view->viewport()->setFocus(Qt::MouseFocusReason);
            key(w, Qt::Key_C, Qt::ControlModifier);
            key(w, Qt::Key_V, Qt::ControlModifier);
            break;
        case Edit::Remove:
            ASSERT_TRUE(select(kind, id));
            view->viewport()->setFocus(Qt::MouseFocusReason);
            key(w, Qt::Key_Delete);
            break;
        }
    }

    void undo()
    {
        QApplication::setActiveWindow(w);
        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_Z, Qt::ControlModifier);
    }
    void redo()
    {
        QApplication::setActiveWindow(w);
        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }

    // One kind: placed on a fresh slide, the placing undone and redone, then
    // each of its edits made, undone and redone (and, for a paste or a
    // removal, undone again so the next edit finds the slide as it was).
    void run(const Kind& kind)
    {
        SCOPED_TRACE(kind.name);
        const int fatal = fatal_failures();
        leave_any_mode();
        fresh_slide();
        if (fatal_failures() > fatal)
            return;
        if (kind.setup)
            kind.setup();
        if (fatal_failures() > fatal)
            return;
        const QString empty = slide_state();
        const int before_add = undo_steps();
        const QString id = kind.add();
        ASSERT_FALSE(id.isEmpty()) << "placed";
        ASSERT_TRUE(wait_for([&] { return mode() == QLatin1String("select"); }));
        if (!kind.unmended_reason(Edit::Add))
            agree(kind, id, "added");
        if (kind.add_undoable && !kind.unmended_reason(Edit::Add))
            undo_and_redo_the_add(kind, id, empty, before_add);
        for (Edit edit : kind.edits) {
            if (const char* reason = kind.unmended_reason(edit)) {
                std::printf("not run: %s x %s: %s\n", kind.name, name_of(edit), reason);
                continue;
            }
            const int before = fatal_failures();
            edit_undo_and_redo(kind, id, edit);
            if (fatal_failures() > before)
                leave_any_mode();
        }
    }

    // Out of focus, editing or a tool after a cell that could not finish.
    void leave_any_mode()
    {
        for (int i = 0; i < 3 && (mode() != QLatin1String("select") || modes()->is_focus_active()); ++i) {
            QApplication::setActiveWindow(w);
            view->viewport()->setFocus(Qt::MouseFocusReason);
            key(w, Qt::Key_Escape);
            wait_for([] { return mode() == QLatin1String("select") && !modes()->is_focus_active(); }, 2000);
        }
    }

    void undo_and_redo_the_add(const Kind& kind, const QString& id, const QString& empty, int before_add)
    {
        ASSERT_TRUE(wait_for([&] { return undo_steps() > before_add; })) << "placing is an undo step";
        const QString added = slide_state();
        // A typed box's words are steps of their own: undo all of them.
        const int add_steps = undo_steps() - before_add;
        for (int i = 0; i < add_steps; ++i)
            undo();
        EXPECT_TRUE(wait_for([&] { return undo_steps() == before_add; }));
        agree(kind, id, "add undone", &empty);
        for (int i = 0; i < add_steps; ++i)
            redo();
        EXPECT_TRUE(wait_for([&] { return undo_steps() == before_add + add_steps; }));
        agree(kind, id, "add redone", &added);
    }

    void edit_undo_and_redo(const Kind& kind, const QString& id, Edit edit)
    {
        {
            SCOPED_TRACE(name_of(edit));
            ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
            ASSERT_TRUE(wait_for([&] { return find_object(view, id) != nullptr; }));
            const QString before = slide_state();
            const int steps = undo_steps();
            const int fatal = fatal_failures();
            make(kind, edit, id);
            if (fatal_failures() > fatal)
                return;
            const bool one_step = wait_for([&] { return undo_steps() == steps + 1; });
            EXPECT_TRUE(one_step) << "one undo step: " << undo_steps() - steps;
            if (!one_step) {
                agree(kind, id, "made, without a step");
                return;
            }
            EXPECT_TRUE(wait_for([&] { return slide_state() != before; })) << "the edit is stored";
            // Writes may trail the step a little: the state once settled.
            QString made = slide_state();
            wait_for([&] {
                const QString now = slide_state();
                const bool same = now == made;
                made = now;
                return same;
            });
            agree(kind, id, "made");
            undo();
            EXPECT_TRUE(wait_for([&] { return undo_steps() == steps; }));
            agree(kind, id, "undone", &before);
            redo();
            EXPECT_TRUE(wait_for([&] { return undo_steps() == steps + 1; }));
            agree(kind, id, "redone", &made);
            if (edit == Edit::Paste || edit == Edit::Remove || edit == Edit::Replace) {
                undo();
                agree(kind, id, "undone again", &before);
            }
        }
    }
};

void show_in_court(Table& t)
{
    t.view->viewport()->setFocus(Qt::MouseFocusReason);
    key(t.w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([] { return projector() && projector()->is_showing(); })) << "F5 shows the projector";
}

QColor pen_of(CanvasObjectItem* item) { return item->pen().color(); }
QColor brush_of(CanvasObjectItem* item) { return item->brush().color(); }

// The colour the row stores under `key`, and the same paint of the item,
// when the row stores one.
Reading colour_reading(const char* key, std::function<QColor(CanvasObjectItem*)> shown)
{
    return [key, shown](const QVariantMap& row, CanvasObjectItem* item) {
        const QString stored = stored_colour(row, key);
        return std::pair{stored, stored.isEmpty() ? QString() : shown(item).name()};
    };
}

// A reading of the row and of the item of kind `Item`.
template <typename Item>
Reading reading(std::function<QString(const QVariantMap&)> stored, std::function<QString(Item*)> shown)
{
    return [stored, shown](const QVariantMap& row, CanvasObjectItem* item) {
        auto* typed = qobject_cast<Item*>(item);
        return std::pair{stored(row), typed ? shown(typed) : QStringLiteral("(another kind)")};
    };
}

// A crop as the row stores it and as an item holds it: its left edge and
// width in source pixels.
QString crop_of(const QRectF& r) { return QStringLiteral("%1 %2").arg(number(r.left()), number(r.width())); }
QString stored_crop(const QVariantMap& row)
{
    const QVariantList l = section_of(row, "geometry").value("crop_rect").toList();
    return l.size() == 4 ? crop_of(QRectF(l[0].toDouble(), l[1].toDouble(), l[2].toDouble(), l[3].toDouble()))
                         : QStringLiteral("none");
}

// Once a crop is stored, the item shows it.
template <typename Item>
Reading crop_reading()
{
    return [](const QVariantMap& row, CanvasObjectItem* item) {
        const QString stored = stored_crop(row);
        auto* typed = qobject_cast<Item*>(item);
        if (stored == QLatin1String("none"))
            return std::pair{stored, stored};
        return std::pair{stored, typed ? crop_of(typed->crop_rect()) : QStringLiteral("(another kind)")};
    };
}

const std::vector<Edit> GEOMETRY = {Edit::Move, Edit::Resize, Edit::Restack, Edit::Hide, Edit::Show, Edit::Rename};

} // namespace

// A shape, a text box, a line and a pen path, drawn with their tools.
TEST(EveryEditJourney, DrawnKindsAgreeThroughEveryEditUndoAndRedo)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    StartedCase started(QStringLiteral("Marram v. Sedge"));
    ASSERT_TRUE(started.opened());
    Table t(started);
    show_in_court(t);
    const QPoint c = t.centre();
    auto with = [](std::vector<Edit> edits, std::initializer_list<Edit> more) {
        edits.insert(edits.end(), more);
        return edits;
    };
    const std::vector<Kind> kinds = {
        {"text box",
         {},
         [&] { return t.typed_box(QStringLiteral("Dock ledger")); },
         centre_grip,
         with(GEOMETRY, {Edit::MoveEscape, Edit::Style, Edit::TextStyle, Edit::Text, Edit::Paste, Edit::Remove}),
         Colour{"fill", "brush_color", brush_of},
         {colour_reading("brush_color", brush_of),
          reading<TextBoxItem>(
              [](const QVariantMap& row) { return section_of(row, "content").value("text").toString(); },
              [](TextBoxItem* box) { return box->to_plain_text(); }),
          reading<TextBoxItem>(
              [](const QVariantMap& row) {
                  return QString(section_of(row, "content").value("bold").toBool() ? "bold" : "plain");
              },
              [](TextBoxItem* box) { return QString(box->is_bold() ? "bold" : "plain"); })}},
        {"line",
         {},
         [&] {
             return t.drawn(QStringLiteral("Line"), QStringLiteral("Line"), c - QPoint(90, 30), c + QPoint(70, 60));
         },
         centre_grip,
         {Edit::Move, Edit::MoveEscape, Edit::Restack, Edit::Hide, Edit::Show, Edit::Rename, Edit::Style, Edit::Paste,
          Edit::Remove},
         Colour{"line", "pen_color", pen_of},
         {colour_reading("pen_color", pen_of)}},
        {"pen path",
         {},
         [&] { return t.pen_path(); },
         stroke_grip,
         {Edit::Move, Edit::MoveEscape, Edit::Resize, Edit::ResizeEscape, Edit::Restack, Edit::Hide, Edit::Show,
          Edit::Rename, Edit::Style, Edit::Paste, Edit::Remove},
         Colour{"line", "pen_color", pen_of},
         {colour_reading("pen_color", pen_of)}},
        {"shape",
         {},
         [&] {
             return t.drawn(QStringLiteral("Shape"), QStringLiteral("Rectangle"), c - QPoint(80, 50),
                            c + QPoint(80, 50));
         },
         outline_grip,
         with(GEOMETRY, {Edit::MoveEscape, Edit::ResizeEscape, Edit::Style, Edit::Paste, Edit::Remove}),
         Colour{"line", "pen_color", pen_of},
         {colour_reading("pen_color", pen_of)}},
    };
    for (const Kind& kind : kinds)
        t.run(kind);
}

// A picture and a PDF page, each dropped.
TEST(EveryEditJourney, PicturesAndPagesAgreeThroughEveryEditUndoAndRedo)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    StartedCase started(QStringLiteral("Quince v. Alder"));
    ASSERT_TRUE(started.opened());
    Table t(started);
    show_in_court(t);
    auto with = [](std::vector<Edit> edits, std::initializer_list<Edit> more) {
        edits.insert(edits.end(), more);
        return edits;
    };
    const std::vector<Kind> kinds = {
        {"picture",
         {},
         [&] {
             const QString png = test_files::write_png(t.dir.filePath(QStringLiteral("pier.png")), 300, 200,
                                                       QColor(40, 90, 200));
             return t.dropped(
                 png, [](CanvasObjectItem* c) { return c->is_image(); }, 0.55, 0.55);
         },
         centre_grip,
         with(GEOMETRY, {Edit::MoveEscape, Edit::Crop, Edit::Replace, Edit::Paste, Edit::Remove}),
         std::nullopt,
         {crop_reading<SelectableImageItem>()},
         false},
        {"PDF page",
         {},
         [&] {
             t.drop_exhibit_page();
             return t.page_id;
         },
         centre_grip,
         with(GEOMETRY, {Edit::Crop, Edit::Paste, Edit::Remove}),
         std::nullopt,
         {crop_reading<SelectablePDFItem>()},
         false},
    };
    for (const Kind& kind : kinds)
        t.run(kind);
}

// What is put on a page: a highlight, a callout, a Bates stamp and an
// exhibit sticker.
TEST(EveryEditJourney, WhatIsPutOnAPageAgreesThroughEveryEditUndoAndRedo)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    StartedCase started(QStringLiteral("Medlar v. Alder"));
    ASSERT_TRUE(started.opened());
    Table t(started);
    show_in_court(t);
    auto on_page = [&] { t.drop_exhibit_page(); };
    const std::vector<Kind> kinds = {
        {"highlight",
         on_page,
         [&] { return t.highlight(); },
         centre_grip,
         {Edit::Move, Edit::Resize, Edit::Restack, Edit::Rename, Edit::Style, Edit::Paste, Edit::Remove,
          Edit::AnnotationsOff},
         Colour{"fill", "brush_color", brush_of},
         {colour_reading("brush_color", brush_of)}},
        {"callout",
         on_page,
         [&] { return t.callout(); },
         far_outline_grip,
         {Edit::Move, Edit::Resize, Edit::Restack, Edit::Hide, Edit::Show, Edit::Rename, Edit::Paste, Edit::Remove,
          Edit::AnnotationsOff}},
        {"Bates stamp",
         on_page,
         [&] { return t.stamp(QStringLiteral("Apply Bates"), QString(BatesTextBoxItem::ELEMENT_NAME)); },
         centre_grip,
         {Edit::Move, Edit::Restack, Edit::Rename, Edit::TextStyle, Edit::Remove},
         std::nullopt,
         {reading<BatesTextBoxItem>(
             [](const QVariantMap& row) { return section_of(row, "identity").value("bates_no").toString(); },
             [](BatesTextBoxItem* stamp) { return stamp->text(); })},
         true,
         {}},
        {"exhibit sticker",
         on_page,
         [&] { return t.stamp(QStringLiteral("Add Exhibit Sticker"), ExhibitStickerItem::ELEMENT_NAME); },
         centre_grip,
         {Edit::Move, Edit::Resize, Edit::Restack, Edit::Rename, Edit::Style, Edit::Paste, Edit::Remove},
         Colour{"fill", "brush_color", brush_of},
         {reading<ExhibitStickerItem>(
              [](const QVariantMap& row) { return section_of(row, "identity").value("exhibit_no").toString(); },
              [](ExhibitStickerItem* sticker) { return sticker->number(); }),
          // The fill it draws: the stored brush where it paints, else the yellow.
          reading<ExhibitStickerItem>(
              [](const QVariantMap& row) {
                  const QColor stored = QColor::fromString(section_of(row, "visuals").value("brush_color").toString());
                  return (stored.isValid() && stored.alpha() > 0 ? stored : ExhibitStickerItem::DEFAULT_FILL).name();
              },
              [](ExhibitStickerItem* sticker) { return sticker->fill_color().name(); })},
         true,
         {}},
    };
    for (const Kind& kind : kinds)
        t.run(kind);
}

// A deposition video, a transcript, a flag timeline and a map.
TEST(EveryEditJourney, MediaTimelinesAndMapsAgreeThroughEveryEditUndoAndRedo)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    QTemporaryDir dir;
    const QString video = video_journey::make_mp4(dir.filePath(QStringLiteral("witness Quay.mp4")));
    ASSERT_FALSE(video.isEmpty());
    const QString transcript = write_qa_transcript(dir.filePath(QStringLiteral("Quay deposition.txt")), 20);
    StartedCase started(QStringLiteral("Fenwick v. Marr"));
    ASSERT_TRUE(started.opened());
    Table t(started);
    show_in_court(t);
    auto with = [](std::vector<Edit> edits, std::initializer_list<Edit> more) {
        edits.insert(edits.end(), more);
        return edits;
    };
    const std::vector<Kind> kinds = {
        {"video",
         {},
         [&] { return t.dropped(video, [](CanvasObjectItem* c) { return qobject_cast<VideoControllerItem*>(c); }); },
         [](GlobalStageCanvas* view, CanvasObjectItem* item) {
             const QRect r = view_rect_of(view, item);
             return r.center() + QPoint(0, r.height() / 3);
         },
         with(GEOMETRY, {Edit::Paste, Edit::Remove}),
         std::nullopt,
         {},
         false},
        {"transcript",
         {},
         [&] {
             return t.dropped(transcript,
                              [](CanvasObjectItem* c) { return qobject_cast<TranscriptControllerItem*>(c); });
         },
         centre_grip,
         with(GEOMETRY, {Edit::Paste, Edit::Remove}),
         std::nullopt,
         {},
         false},
        {"flag timeline",
         {},
         [&] { return draw_timeline(t.w, t.view, t.file); },
         [](GlobalStageCanvas* view, CanvasObjectItem* item) {
             const QRect r = view_rect_of(view, item);
             return QPoint(r.center().x(), r.top() + 8);
         },
         // A timeline's name is shown read-only (it is its kind and
         // number): the Name box offers no rename.
         {Edit::Move, Edit::Resize, Edit::Restack, Edit::Hide, Edit::Show, Edit::Paste, Edit::Remove},
         std::nullopt,
         {},
         true},
        {"map",
         {},
         [&] {
             MapObjectItem* map = place_map(t.w, t.view, QSize(300, 200));
             return map ? map->object_id() : QString();
         },
         [](GlobalStageCanvas* view, CanvasObjectItem* item) {
             return view_rect_of(view, item).topLeft() + QPoint(12, 12);
         },
         with(GEOMETRY, {Edit::Paste, Edit::Remove})},
    };
    for (const Kind& kind : kinds)
        t.run(kind);
}
