// Flag timelines drawn with their tool, through the real main window. One
// flag clicked on the canvas shows in Selection Properties, whose colour
// chip and pole box restyle it in the case file (read through its own
// connection); the Flag Timeline palette shown from Window Tools gives a
// Bar whose drag onto the timeline stores a new bar flag on the date under
// the pointer, and one undo takes it away. The editor shows the palette
// and the bottom dock bound to its timeline, and hides them when it closes.
#include "flag_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/flag_timeline/flag_type_drag.h"
#include "core/stage/global_stage_canvas.h"
#include "test_support.h"
#include "ui/panels/flag_timeline/flag_type_buttons.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDockWidget>
#include <QMimeData>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

namespace {

QVariantMap stored_flag(const CaseFile& file, const QString& id)
{
    const std::optional<QVariantMap> row = file.object(id);
    return row ? section_of(*row, "flag") : QVariantMap();
}

} // namespace

TEST(Flag4Journey, AFlagIsRestyledInTheInspectorAndABarDraggedFromThePaletteIsStored)
{
    StartedCase started(QStringLiteral("Marlow v. Teague"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString id = draw_timeline(w, view, file);
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    FlagTimelineItem* line = timeline_on(view, id);
    ASSERT_NE(line, nullptr);
    auto flags = [&] { return stored_flags(file, id); };
    ASSERT_TRUE(wait_for([&] { return flags().size() == 1; }));
    const QString anchor_id = flags().front().value("object_id").toString();
    FlagItem* anchor = qobject_cast<FlagItem*>(find_object(view, anchor_id));
    ASSERT_NE(anchor, nullptr);

    // A click on the flag's card shows it in Selection Properties.
    ASSERT_NE(show_panel(w, QStringLiteral("Selection Properties")), nullptr);
    const QRectF card = anchor->bounding_rect();
    click_at(view->viewport(), view->mapFromScene(anchor->mapToScene(card.center())));
    QAbstractButton* green = nullptr;
    ASSERT_TRUE(wait_for([&] { return (green = button(w, QStringLiteral("Color: Green"))) != nullptr; }))
        << "the flag's colour chips";
    click(green);
    ASSERT_TRUE(wait_for([&] {
        return stored_flag(file, anchor_id).value("flag_skeleton").toMap().value("header_bg").toString().toUpper() ==
            QLatin1String("#D9EAD3");
    })) << "the header colour is stored at once";
    QSpinBox* pole = nullptr;
    for (QSpinBox* box : w->findChildren<QSpinBox*>())
        if (box->isVisible() && box->toolTip() == QStringLiteral("Vertical pole slot (1–9)"))
            pole = box;
    ASSERT_NE(pole, nullptr);
    pole->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Up);
    ASSERT_TRUE(wait_for([&] { return stored_flag(file, anchor_id).value("flag_pole_position").toInt() == 2; }));

    // The palette from Window Tools; its Bar dragged onto the timeline's axis.
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Flag Timeline Panel")));
    auto* bar_button = qobject_cast<FlagTypeButton*>(
        button(w, QStringLiteral("Drag onto a timeline on the canvas to place a Bar flag")));
    ASSERT_NE(bar_button, nullptr) << "the palette's Bar button";
    ASSERT_TRUE(bar_button->window() == w && bar_button->isVisible());
    const double day = 3.0;
    const QPoint target = view->mapFromScene(line->mapToScene(QPointF(line->content_to_local_x(day), line->axis_y())));
    const std::unique_ptr<QMimeData> payload(flag_type_drag::make_flag_type_mime(bar_button->type_name()));
    ASSERT_TRUE(drop_data(w, view->viewport()->mapTo(w, target), *payload));
    ASSERT_TRUE(wait_for([&] { return flags().size() == 2; })) << "the new flag is stored";
    QVariantMap placed;
    for (const QVariantMap& row : flags())
        if (row.value("object_id").toString() != anchor_id)
            placed = section_of(row, "flag");
    EXPECT_EQ(placed.value("flag_skeleton").toMap().value("style").toString(), QStringLiteral("bar"));
    EXPECT_NEAR(placed.value("flag_content_x").toDouble(), day, 0.2) << "on the date under the pointer";

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return flags().size() == 1; })) << "one undo takes the added flag away";
}

// A double-click opens the timeline in its editor: the Flag Timeline palette
// and the bottom dock show, bound to it. The dock's Marker button adds a
// flag (stored), its date field moves the flag there (stored), and the
// palette's exit button leaves the editor and hides both.
TEST(Flag4Journey, TheEditorShowsThePaletteAndTheDockBoundToItsTimeline)
{
    StartedCase started(QStringLiteral("Quill v. Darrow"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString id = draw_timeline(w, view, file);
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    FlagTimelineItem* line = timeline_on(view, id);
    ASSERT_NE(line, nullptr);
    auto flags = [&] { return stored_flags(file, id); };
    ASSERT_TRUE(wait_for([&] { return flags().size() == 1; }));

    double_click_timeline(view, line);
    ASSERT_TRUE(wait_for([&] { return mode() == QLatin1String("focus") && line->edit_mode(); }));

    QDockWidget* palette = w->findChild<QDockWidget*>(QStringLiteral("flag_timeline_panel"));
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(wait_for([&] { return palette->isVisible(); })) << "the palette comes with the editor";
    QWidget* dock = nullptr;
    ASSERT_TRUE(wait_for([&] {
        dock = w->findChild<QWidget*>(QStringLiteral("flag_timeline_dock_panel"));
        return dock && dock->isVisible() && dock->isEnabled();
    })) << "the bottom dock shows, bound";
    EXPECT_EQ(dock->property("timeline").value<QObject*>(), line);

    // The palette and the dock took their room from the canvas: the timeline
    // still spans its width once every resize has been handled.
    auto span = [&] {
        const QRect shown = view->mapFromScene(line->mapRectToScene(line->frame())).boundingRect();
        return double(shown.width()) / view->viewport()->width();
    };
    ASSERT_TRUE(wait_for([&] { return span() > 0.9; })) << span();
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    EXPECT_GT(span(), 0.9) << "the canvas's own refit fitted the whole box";

    // The dock's own Marker button (not the palette's).
    QAbstractButton* marker = nullptr;
    for (QAbstractButton* b : dock->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->toolTip() == QStringLiteral("Place a Marker flag"))
            marker = b;
    ASSERT_NE(marker, nullptr);
    click(marker);
    ASSERT_TRUE(wait_for([&] { return flags().size() == 2; })) << "the dock's type button stores a flag";

    // The new flag's row, then its date typed into the dock's date field.
    QString added;
    for (const QVariantMap& row : flags())
        if (!section_of(row, "flag").value("flag_is_anchor").toBool())
            added = row.value("object_id").toString();
    auto* flag = qobject_cast<FlagItem*>(find_object(view, added));
    ASSERT_NE(flag, nullptr);
    const QString listed = line->flag_datetime(*flag).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    ASSERT_TRUE(click_row(dock, listed)) << listed.toStdString();
    QDateTimeEdit* when = nullptr;
    for (QDateTimeEdit* edit : dock->findChildren<QDateTimeEdit*>())
        if (edit->isVisible() && edit->isEnabled())
            when = edit;
    ASSERT_NE(when, nullptr) << "the date field follows the current row";
    when->setFocus(Qt::MouseFocusReason);
    when->setCurrentSection(QDateTimeEdit::DaySection);
    key(w, Qt::Key_Up);
    const QDate moved = line->date_model().content_x_to_date(flag->content_x());
    ASSERT_TRUE(wait_for([&] {
        const QVariantMap stored = stored_flag(file, added);
        return line->date_model().content_x_to_date(stored.value("flag_content_x").toDouble()) == moved;
    }));
    EXPECT_EQ(line->flag_datetime(*flag).toString(QStringLiteral("yyyy-MM-dd HH:mm")),
              QDateTime::fromString(listed, QStringLiteral("yyyy-MM-dd HH:mm"))
                  .addDays(1)
                  .toString(QStringLiteral("yyyy-MM-dd HH:mm")))
        << "one day later";

    QAbstractButton* exit = button(palette, QStringLiteral("⬅  Exit Flag Timeline"));
    ASSERT_NE(exit, nullptr);
    click(exit);
    ASSERT_TRUE(wait_for([&] { return mode() == QLatin1String("select") && !line->edit_mode(); }));
    EXPECT_TRUE(wait_for([&] { return !palette->isVisible() && !dock->isVisible(); })) << "both leave with the editor";
}
