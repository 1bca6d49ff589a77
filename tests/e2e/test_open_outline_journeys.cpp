// A pen path left open, through the real window: while it is drawn in pen
// mode its vertices show their markers, which the Select tool does not show;
// the Color Picker's fill fills its open corner, stored in the case file.

#include "shown_widgets.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/engines/drawing/path_point.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "test_support.h"
#include "ui/panels/color_picker/ui_color_picker.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

using namespace user;

namespace {

// The stored outline of the path's row, as a second connection reads it.
QList<PathPoint> stored_points(const CaseFile& file, const QString& id)
{
    QList<PathPoint> out;
    const std::optional<QVariantMap> row = file.object(id);
    if (!row)
        return out;
    for (const QVariant& v : section_of(*row, "geometry").value("points").toList()) {
        PathPoint p;
        if (PathPoint::from_record(v.toMap(), &p))
            out.append(p);
    }
    return out;
}

int pixels_apart(const QImage& a, const QImage& b, const QRect& area)
{
    int apart = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            apart += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return apart;
}

} // namespace

TEST(OpenOutlineJourney, APenPathLeftOpenMarksItsVerticesInPenModeOnlyAndTakesAFill)
{
    StartedCase started(QStringLiteral("Rowan Mill"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const int before = file.count(QStringLiteral("canvas_objects"));
    QAbstractButton* pen = button_under_caption(w, QStringLiteral("Pen"));
    ASSERT_NE(pen, nullptr);
    click(pen);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("pen"); }));
    const QPoint c = view->viewport()->rect().center();
    const QList<QPoint> corners{c + QPoint(-120, 0), c + QPoint(0, -90), c + QPoint(120, 0)};
    for (const QPoint& at : corners)
        click_at(view->viewport(), at);
    SelectablePathItem* path = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (CanvasObjectItem* item : canvas_objects(view))
            if (auto* p = qobject_cast<SelectablePathItem*>(item))
                path = p;
        return path != nullptr && path->points().size() == 3;
    }));
    const QString id = path->object_id();
    const QRect first_marker(corners.first() - QPoint(5, 5), corners.first() + QPoint(5, 5));
    // While it is drawn in pen mode, every vertex shows its marker.
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(id); }));
    QCoreApplication::processEvents();
    const QImage in_pen = view->viewport()->grab().toImage();

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return file.count(QStringLiteral("canvas_objects")) == before + 1; }));
    ASSERT_TRUE(wait_for([&] { return stored_points(file, id).size() == 3; }));
    ASSERT_FALSE(path->is_closed()) << "Escape leaves it open";

    // Selected with the Select tool, it shows its frame but no vertex marker.
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    const QPoint on_stroke = (corners.at(0) + corners.at(1)) / 2;
    click_at(view->viewport(), on_stroke);
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(id) && path->handles_visible(); }));
    QCoreApplication::processEvents();
    const QImage in_select = view->viewport()->grab().toImage();
    EXPECT_GT(pixels_apart(in_pen, in_select, first_marker), 10) << "pen mode marked the first vertex";
    int dark = 0;
    for (int y = first_marker.top(); y <= first_marker.bottom(); ++y)
        for (int x = first_marker.left(); x <= first_marker.right(); ++x)
            dark += qGray(in_select.pixel(x, y)) < 60 ? 1 : 0;
    EXPECT_LT(dark, 40) << "no black-rimmed square on the vertex in Select";

    // The fill from the Color Picker fills the open corner, and is stored.
    auto* picker = qobject_cast<UI_ColorPicker*>(show_panel(w, QStringLiteral("Color Picker")));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(id) && !picker->is_frozen(); }));
    picker->set_edit_mode(QStringLiteral("fill"));
    QAbstractButton* green = button(picker, QStringLiteral("#00AD43"));
    ASSERT_NE(green, nullptr);
    click(green);
    const QColor fill(0x00, 0xad, 0x43);
    ASSERT_TRUE(wait_for([&] {
        const std::optional<QVariantMap> row = file.object(id);
        return row &&
            QColor::fromString(section_of(*row, "visuals").value("brush_color").toString()).rgb() == fill.rgb();
    }));
    // Inside the corner the open outline leaves, well away from its stroke.
    const QPoint inside = c + QPoint(0, -30);
    ASSERT_TRUE(wait_for([&] { return view->viewport()->grab().toImage().pixelColor(inside).rgb() == fill.rgb(); }))
        << "the open corner is filled";
}
