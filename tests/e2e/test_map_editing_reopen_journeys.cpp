/*
 * Drives the main window through whole sessions on a placed map: pan, zoom and pin, undo and redo,
 * dragging a drawing across the map, and importing markers from files. Every test starts its own
 * StartedCase and uses its window, view and case file together, acting through input events and
 * checking the canvas against the stored rows. What is stored may trail what is shown, so stored
 * values are polled with wait_for before they are compared. Actions that can open a dialog have
 * their answer armed beforehand, because the dialog may run its own event loop inside the click.
 */
#include "map_journey_support.h"

#include "file_dialog_journey_support.h"

#include "app/app_main_window.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/map_object/map_marker_item.h"
#include "core/runtime/app_context.h"
#include "core/undo/undo_manager.h"
#include "core/engines/maps/marker_rows.h"
#include "ui/panels/selection_properties/inspector_map_section.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace user;

namespace {

// The camera lies inside the "map" section, next to the map's name, so a write of that section
// touches both. Absent keys read as an empty map.
QVariantMap camera_of(const QVariantMap& row) { return section_of(row, "map").value("map_viewport").toMap(); }

// A wheel turn over a point of the canvas viewport, as a mouse gives it.
void wheel_at(GlobalStageCanvas* view, QPoint at, int delta)
{
    QWidget* port = view->viewport();
    // An angle delta of 120 eighths of a degree is 15 degrees, one wheel notch; the zoom test
    // below counts on this giving exactly one zoom level.
    QWheelEvent wheel(at, port->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Must be a direct send: a posted event would be deleted by the queue, and this one lives on
    // the stack.
    QCoreApplication::sendEvent(port, &wheel);
    QCoreApplication::processEvents();
}

} // namespace

// The map tool places a map; a Shift drag pans it, the map editor's wheel
// zooms it, its ribbon page drops a pin; the case file holds the map and the
// pin, and after reopening the case both are back at the same place.
TEST(Map2Journey, APlacedMapPannedZoomedAndPinnedComesBackAfterReopening)
{
    StartedCase started(QStringLiteral("Harrow v. Quay"));
    ASSERT_TRUE(started.opened());
    // These names refer into `started`, so it has to outlive every use of them, including those
    // inside the polling lambdas.
    auto& [s, w, project, file, view] = started;

    MapObjectItem* map = place_map(w, view, QSize(300, 200));
    ASSERT_NE(map, nullptr) << "the Map tool is offered and its drag leaves one map";
    const QString map_id = map->object_id();
    EXPECT_EQ(mode(), QStringLiteral("select")) << "the tool puts itself down";
    ASSERT_TRUE(wait_for([&] { return file.object(map_id).has_value(); }));
    const QVariantMap placed = camera_of(*file.object(map_id));
    EXPECT_DOUBLE_EQ(placed.value("center_lon").toDouble(), -40.0);
    EXPECT_EQ(placed.value("zoom").toInt(), 4);

    // The new map is selected: a Shift drag pans its camera, not its box.
    const QPointF box_before = map->scenePos();
    const QPoint middle = view_rect_of(view, map).center();
    drag_on_view(view, middle, middle + QPoint(120, 0), Qt::ShiftModifier);
    EXPECT_EQ(map->scenePos(), box_before) << "panning does not move the map's box";
    // The placed camera stands at longitude -40, so passing -41 takes a move of more than one
    // degree west; a missing camera would read as 0 and keep the wait going.
    ASSERT_TRUE(wait_for([&] { return camera_of(*file.object(map_id)).value("center_lon").toDouble() < -41.0; }))
        << "a drag to the right shows more of the west, and the case file follows";

    // A double-click opens the map editor, whose wheel zooms the map.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, map).center());
    ASSERT_TRUE(wait_for([&] { return map->is_filling(); })) << "the map editor floods the canvas";
    // Read after the editor has opened, so a zoom change made by opening it would not be counted
    // as the wheel's.
    const int zoom_before = map->zoom();
    wheel_at(view, view->viewport()->rect().center(), 120);
    ASSERT_TRUE(wait_for([&] { return map->zoom() == zoom_before + 1; }));
    ASSERT_TRUE(wait_for([&] { return camera_of(*file.object(map_id)).value("zoom").toInt() == zoom_before + 1; }));

    // The ribbon's map page arms one pin; a click on the map drops it there.
    QAbstractButton* arm = button(w, QStringLiteral("+ Marker"));
    ASSERT_NE(arm, nullptr) << "the map page offers a marker";
    click(arm);
    ASSERT_TRUE(map->marker_armed());
    // Away from the centre, so that a pin placed at the centre instead of under the pointer fails
    // the distance check: 40 + 30 = 70 pixels against a limit of 2 scene units.
    const QPoint drop = view->viewport()->rect().center() + QPoint(40, 30);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, drop);
    MapMarkerItem* pin = nullptr;
    // Assigns the pin inside the condition; the emptiness test short-circuits before first(),
    // which an empty list does not allow.
    ASSERT_TRUE(wait_for([&] { return !map->markers().isEmpty() && (pin = map->markers().first()); }));
    EXPECT_FALSE(map->marker_armed()) << "one pin per arming";
    EXPECT_FALSE(arm->isChecked()) << "the button lets go after the pin is placed";
    const QPointF tip = view->mapToScene(drop);
    EXPECT_LT((pin->scenePos() - tip).manhattanLength(), 2.0) << "the pin's tip stands under the pointer";
    const QString pin_id = pin->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(pin_id).has_value(); }));
    const QVariantMap pin_row = *file.object(pin_id);
    EXPECT_EQ(pin_row.value("parent_id").toString(), map_id) << "the pin is stored on the map";
    const QVariantMap geo = section_of(pin_row, "geo");
    EXPECT_EQ(geo.value("anchor").toString(), QStringLiteral("screen"));
    EXPECT_EQ(section_of(pin_row, "marker").value("marker_label").toString(), QStringLiteral("Location Pin 1"));

    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !map->is_filling(); })) << "Esc leaves the map editor";
    // From here on only copies are carried over the reopening; the old map and pin pointers are
    // not used after it.
    const QVariantMap camera = camera_of(*file.object(map_id));
    const QPointF pin_place = pin->scenePos();
    const QPointF map_place = map->scenePos();
    const QRectF map_frame = map->bounding_rect();

    ASSERT_TRUE(reopen(s, QStringLiteral("Harrow v. Quay"), QStringLiteral("Lyle Works"), project));
    MapObjectItem* back = nullptr;
    // `back` is set again on each try and the wait ends only when the map has its pin, so a map
    // that is loaded before its markers is not taken too early.
    ASSERT_TRUE(wait_for([&] { return (back = only_map(s.view())) != nullptr && !back->markers().isEmpty(); }))
        << "the map and its pin come back";
    EXPECT_EQ(back->object_id(), map_id);
    // Longitude and latitude are doubles that went through storage, hence the tiny tolerance; the
    // zoom is a whole number and must match exactly.
    EXPECT_NEAR(back->viewport().center_lon(), camera.value("center_lon").toDouble(), 1e-9);
    EXPECT_NEAR(back->viewport().center_lat(), camera.value("center_lat").toDouble(), 1e-9);
    EXPECT_EQ(back->zoom(), camera.value("zoom").toInt());
    MapMarkerItem* pin_back = back->markers().first();
    EXPECT_EQ(pin_back->object_id(), pin_id);
    EXPECT_EQ(pin_back->label(), QStringLiteral("Location Pin 1"));
    EXPECT_EQ(back->scenePos(), map_place) << "the map's box is where it was";
    EXPECT_EQ(back->bounding_rect(), map_frame)
        << QJsonDocument::fromVariant(section_of(*file.object(map_id), "transform")).toJson().toStdString();
    EXPECT_TRUE(wait_for([&] { return (pin_back->scenePos() - pin_place).manhattanLength() < 1.0; }))
        << "the pin stands on the same place of the map: " << pin_back->scenePos().x() << ","
        << pin_back->scenePos().y() << " against " << pin_place.x() << "," << pin_place.y();
}

// A pin dropped on a map and a name typed for the map in Selection
// Properties are each one undo step: Ctrl+Z and Ctrl+Shift+Z take each off
// and put it back in the case file (a second connection), on the canvas and
// in the name field, the camera untouched.
TEST(Map2Journey, APinAndAMapsNameAreEachOneStepThatUndoAndRedoCarryToTheCaseFile)
{
    StartedCase started(QStringLiteral("Tolley v. Marsh"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    MapObjectItem* map = place_map(w, view, QSize(300, 200));
    ASSERT_NE(map, nullptr);
    const QString map_id = map->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(map_id).has_value(); }));
    // The stack's index is the number of steps now applied: a new step raises it by one, undo
    // lowers it and redo raises it again.
    QUndoStack* stack = context().undo_manager->stack();
    // Focus goes to the canvas first, because a focused line edit handles Ctrl+Z itself and would
    // undo typing instead of the map's step. This matters after the name has been typed below.
    const auto press = [&](Qt::KeyboardModifiers modifiers) {
        QApplication::setActiveWindow(w);
        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_Z, modifiers);
    };

    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, map).center());
    ASSERT_TRUE(wait_for([&] { return map->is_filling(); }));
    QAbstractButton* arm = button(w, QStringLiteral("+ Marker"));
    ASSERT_NE(arm, nullptr);
    // Taken before the button is clicked, so arming and dropping together may add one step and no
    // more.
    const int before_pin = stack->index();
    click(arm);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->viewport()->rect().center() + QPoint(30, 20));
    ASSERT_TRUE(wait_for([&] { return map->markers().size() == 1; }));
    // The pin is followed by its id from here on, since undo takes the item off the map and a
    // pointer to it could not be relied on after redo.
    const QString pin_id = map->markers().first()->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(pin_id).has_value(); }));
    const QVariantMap pin_row = *file.object(pin_id);
    EXPECT_EQ(stack->index(), before_pin + 1) << "the pin is one step";
    EXPECT_EQ(stack->undoText(), QStringLiteral("Add marker"));
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !map->is_filling(); }));

    // The second round starts from a pin that redo has brought back, which shows that a restored
    // pin can be undone and redone like the first one.
    for (int round = 0; round < 2; ++round) {
        press(Qt::ControlModifier);
        EXPECT_TRUE(wait_for([&] { return !file.object(pin_id) && map->markers().isEmpty(); }))
            << "undone, the pin leaves the case file and the map";
        press(Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(wait_for([&] { return file.object(pin_id) && map->markers().size() == 1; }))
            << "redone, it comes back from its record";
        const QVariantMap back = *file.object(pin_id);
        // Parent, marker and geo data are compared with the row saved before the first undo, so a
        // pin that came back with the right id but on another place or with another label fails.
        EXPECT_EQ(back.value("parent_id"), pin_row.value("parent_id"));
        EXPECT_EQ(section_of(back, "marker"), section_of(pin_row, "marker"));
        EXPECT_EQ(section_of(back, "geo"), section_of(pin_row, "geo"));
    }

    // The name, typed into Selection Properties with the map selected.
    click_at(view->viewport(), view_rect_of(view, map).topLeft() + QPoint(12, 12));
    // The name field belongs to the selected map, so typing has to wait until the selection has
    // really changed.
    ASSERT_TRUE(wait_for([&] { return context().matrix && context().matrix->is_selected(map_id); }));
    // The reference for the check at the end: name and camera share one stored section, so a
    // rename that wrote an old or partial section would show up here.
    const QVariantMap camera = camera_of(*file.object(map_id));
    const int before_name = stack->index();
    ASSERT_TRUE(type_into(w, QStringLiteral("Name this map"), QStringLiteral("Quay frontage")));
    key(w, Qt::Key_Return);
    // Reads the name anew on each call. A name that is absent and one that is blank both come out
    // empty, so the undo check accepts either. The map's row itself must exist.
    const auto stored_name = [&] { return section_of(*file.object(map_id), "map").value("name").toString(); };
    ASSERT_TRUE(wait_for([&] { return stored_name() == QLatin1String("Quay frontage"); }));
    EXPECT_EQ(stack->index(), before_name + 1) << "the name is one step";
    EXPECT_EQ(stack->undoText(), QStringLiteral("Rename map"));
    QLineEdit* field = nullptr;
    // The field is found by its placeholder text, the same text that type_into was given; if
    // several fields carried it, the last one found would be used.
    for (QLineEdit* edit : w->findChildren<QLineEdit*>())
        if (edit->placeholderText() == QLatin1String("Name this map"))
            field = edit;
    ASSERT_NE(field, nullptr);

    press(Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return stored_name().isEmpty() && map->name().isEmpty(); }))
        << "undone, the name leaves the case file and the map";
    EXPECT_TRUE(wait_for([&] { return field->text().isEmpty(); })) << "the field follows the map";
    press(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(
        wait_for([&] { return stored_name() == QLatin1String("Quay frontage") && map->name() == stored_name(); }));
    EXPECT_TRUE(wait_for([&] { return field->text() == QLatin1String("Quay frontage"); }));
    EXPECT_EQ(camera_of(*file.object(map_id)), camera) << "the camera stays as it was";
    // Undo took the index back to before_name and redo raised it again, so the round trip has
    // added no step of its own.
    EXPECT_EQ(stack->index(), before_name + 1);
}

namespace {

// A FeatureCollection of `points` labelled points, each carrying `samples`
// readings that the import passes over, as a survey tool exports them.
QByteArray survey(int points, int samples = 0)
{
    // The readings are built once and repeated in every point. They only add bulk: n samples take
    // 2n - 1 bytes, as each but the first brings a comma.
    QByteArray readings;
    for (int i = 0; i < samples; ++i)
        readings += i ? ",0" : "0";
    QByteArray text = "{\"type\": \"FeatureCollection\", \"features\": [";
    // Longitudes run from -40 to -21 and then start over, so point 20 lies on point 0 and only the
    // label tells them apart. With no points the result is still a valid, empty collection.
    for (int i = 0; i < points; ++i)
        text += QByteArray(i ? "," : "") + "{\"type\": \"Feature\", \"geometry\": {\"type\": \"Point\", " +
            "\"coordinates\": [" + QByteArray::number(-40 + i % 20) + ", 20.5]}, \"properties\": {\"label\": \"Site " +
            QByteArray::number(i) + "\", \"samples\": [" + readings + "]}}";
    return text + "]}";
}

// The text of the next message box, which is closed as it opens (polled by
// a timer, which also runs inside the box's own loop).
std::shared_ptr<QString> read_next_message_box()
{
    // Shared between the caller and the timer's lambda, so the string lives on whichever of them
    // ends first. It stays empty until a box has been read, which is what callers wait on.
    auto text = std::make_shared<QString>();
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    // Has to be armed before the action that opens the box, since that action may not return until
    // the box is closed. A modal window of another kind fails the cast and is left alone, and the
    // polling goes on.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the box is closed, so one call reads one box; deleteLater is used because
        // the timer is still inside its own signal.
        poll->stop();
        poll->deleteLater();
        *text = box->text();
        box->accept();
    });
    poll->start();
    return text;
}

InspectorMapSection* shown_map_section(QWidget* w)
{
    // The window may hold more than one such section, so the first whose import button can be seen
    // is taken. Null means that none is shown yet, and the caller polls.
    for (InspectorMapSection* section : w->findChildren<InspectorMapSection*>())
        if (section->isVisible() && section->import_button()->isVisible())
            return section;
    return nullptr;
}

} // namespace

// Markers imported from a file through the map's inspector: a file with more
// points than a map takes is refused with the limit named and leaves the map
// as it was; a large file the limits allow is read while the window goes on
// running (a busy bar shows, a timer keeps its beat) and its pins are stored.
// A rectangle drawn on a map is pinned where it stands; dragged to another
// place on the same map it is pinned afresh there, in the case file too.
TEST(Map2Journey, ADrawingDraggedAcrossItsMapIsPinnedWhereItIsLetGo)
{
    StartedCase started(QStringLiteral("Quarry Lane"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    MapObjectItem* map = place_map(w, view, QSize(480, 340));
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    // Offsets are in viewport pixels from the map's centre. The rectangle runs from (-100, -60) to
    // (-40, -20), with its middle near (-70, -40); the later drag of 150 takes it to about (80,
    // -40), across the centre.
    const QPoint at = view->mapFromScene(map->sceneBoundingRect().center()) - QPoint(100, 60);
    drag_on_view(view, at, at + QPoint(60, 40));
    auto rects = [&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")); };
    ASSERT_TRUE(wait_for([&] { return rects().size() == 1; }));
    const QString id = rects().front().value("object_id").toString();
    // While the shape tool is still active a drag could draw a second shape instead of moving this
    // one.
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    // Empty when the row, its geo section or the longitude is missing, so a drawing without a pin
    // is not mistaken for one at longitude 0.
    auto stored_lon = [&]() -> std::optional<double> {
        const auto row = file.object(id);
        const QVariantMap geo = row ? section_of(*row, "geo") : QVariantMap();
        return geo.contains("lon") ? std::optional<double>(geo.value("lon").toDouble()) : std::nullopt;
    };
    ASSERT_TRUE(wait_for([&] { return stored_lon().has_value(); })) << "drawn on the map, it is pinned";
    const double before = *stored_lon();

    CanvasObjectItem* drawn = find_object(view, id);
    ASSERT_NE(drawn, nullptr);
    // The drawing hangs below the map in the scene, so this parent is what the last check compares
    // with after the move.
    ASSERT_EQ(drawn->parentItem(), map);
    const QPoint grab = view->mapFromScene(drawn->sceneBoundingRect().center());
    click_at(view->viewport(), grab);
    drag_on_view(view, grab, grab + QPoint(150, 0));
    // Longitude grows to the east. The margin of a millionth of a degree keeps a rounding
    // difference from counting as a move.
    ASSERT_TRUE(wait_for([&] { return stored_lon() && *stored_lon() > before + 1e-6; }))
        << "let go further east, it is pinned further east: " << before;
    EXPECT_EQ(drawn->parentItem(), map) << "still on its map";
}

// Runs two imports on one map, the refused one first, so the second also shows that a refusal
// leaves the import usable. The large one is watched by a timer on the same thread: its ticks stop
// whenever the event loop is held up, so the gaps between them measure how long the window stood
// still.
TEST(Map2Journey, AnOversizedMarkerFileIsRefusedAndALargeOneImportsWhileTheWindowRuns)
{
    StartedCase started(QStringLiteral("Harrow v. Quay"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    MapObjectItem* map = place_map(w, view, QSize(300, 200));
    ASSERT_NE(map, nullptr);
    const QString map_id = map->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(map_id).has_value(); }));
    InspectorMapSection* section = nullptr;
    ASSERT_TRUE(wait_for([&] { return (section = shown_map_section(w)) != nullptr; }))
        << "the selected map shows its rows in the inspector";

    // The folder and its files are removed when this goes out of scope, so it must last until both
    // imports have been read.
    QTemporaryDir dir;
    const QString too_many = dir.filePath(QStringLiteral("county survey.geojson"));
    // One point over the limit, the smallest file that has to be refused. The message check below
    // spells the limit out as 2000, so a changed constant needs that text changed too.
    ASSERT_FALSE(test_files::write_bytes(too_many, survey(int(maps::MAX_GEOJSON_POINTS) + 1)).isEmpty());
    // Both the message box reader and the file answer are set up before the click, which may not
    // return until the dialogs are done.
    const std::shared_ptr<QString> refused = read_next_message_box();
    answer_file_question(too_many);
    click(section->import_button());
    ASSERT_TRUE(wait_for([&] { return !refused->isEmpty(); }, 30000));
    EXPECT_TRUE(refused->contains(QStringLiteral("more than 2000 points"))) << refused->toStdString();
    EXPECT_TRUE(map->markers().isEmpty());
    // Checked in the file as well, so pins stored without being shown would be noticed.
    EXPECT_EQ(file.count(QStringLiteral("canvas_objects"), QStringLiteral("parent_id = '%1'").arg(map_id)), 0);

    const QString large = dir.filePath(QStringLiteral("site survey.geojson"));
    ASSERT_FALSE(test_files::write_bytes(large, survey(150, 40 * 1024)).isEmpty());
    // Makes sure the file is big enough to take time: 40960 samples give 81919 bytes a point, and
    // 150 points about 12.3 million bytes, over the 10485760 asked for here.
    ASSERT_GT(QFileInfo(large).size(), 10 * 1024 * 1024);
    // Ticks while the busy bar shows: the read itself, not the file
    // question before it.
    QElapsedTimer clock;
    // -1 stands for no tick yet, because 0 is a time the clock can really give.
    qint64 first_tick = -1;
    qint64 last_tick = -1;
    qint64 longest_gap = 0;
    int ticks_while_reading = 0;
    QTimer beat;
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        // Looked up at every tick, since the bar need not exist before the read or after it.
        auto* busy = section->findChild<QProgressBar*>();
        if (!busy || !busy->isVisible())
            return;
        const qint64 now = clock.elapsed();
        // The first counted tick only sets the start, so the wait before the bar appears is not
        // taken for a pause.
        if (last_tick >= 0)
            longest_gap = std::max(longest_gap, now - last_tick);
        else
            first_tick = now;
        last_tick = now;
        ++ticks_while_reading;
    });
    answer_file_question(large);
    // A click on a disabled button does nothing, so the first import must have released it.
    ASSERT_TRUE(wait_for([&] { return section->import_button()->isEnabled(); }));
    beat.start();
    // No timer event is delivered between these lines, so the clock is running before the first
    // tick reads it.
    clock.start();
    click(section->import_button());
    ASSERT_TRUE(wait_for([&] { return map->markers().size() == 150; }, 60000));
    beat.stop();
    EXPECT_GE(ticks_while_reading, 5) << "no busy bar, or the window stood still while the file was read";
    // The limit is relative, so a slow machine is not failed for being slow. Ticks at 100, 105 and
    // 140 ms have a longest gap of 35 in a span of 40, and 105 is not below 40, so they fail; a
    // longest gap of 10 in that span would pass.
    EXPECT_LT(longest_gap * 3, last_tick - first_tick)
        << "longest pause " << longest_gap << " ms of " << last_tick - first_tick << " ms";
    // The canvas reached 150 pins first; the rows are awaited separately, as they may be written
    // later.
    EXPECT_TRUE(wait_for([&] {
        return file.count(QStringLiteral("canvas_objects"), QStringLiteral("parent_id = '%1'").arg(map_id)) == 150;
    })) << "the pins are stored on the map";
}
