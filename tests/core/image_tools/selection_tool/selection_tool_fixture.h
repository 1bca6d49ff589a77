#pragma once

#include "case_fixture.h"

#include "core/canvas/hierarchy.h"
#include "core/canvas/identity/id_registry.h"
#include "core/grid_system/dynamic_grid_overlay.h"
#include "core/grid_system/grid_overlay.h"
#include "core/grid_system/grid_system.h"
#include "core/image_tools/image_tool_types.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/image_tools/selection_tool/selection_tool.h"
#include "core/input/mouse_router.h"
#include "core/modes/mode_manager.h"
#include "core/stage/stage_document_observer.h"
#include "core/undo/undo_manager.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <QUndoStack>

#include <algorithm>

#include <gtest/gtest.h>

// A real case opened by the loader, the real canvas view with the mouse
// router and the selection tool on it, and QTest mouse input on its viewport.
class SelectionToolCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        register_image_tool_types(rt.hydrator);
        write_pdf(rt.cases.filePath("exhibit.pdf"));
        project = rt.make_case(QStringLiteral("Case"), {}, {QStringLiteral("slide_1")});
        ASSERT_TRUE(rt.switch_to(project));
        attach_tool();
        // Pages come from the render worker; go on once every one is shown.
        ASSERT_TRUE(QTest::qWaitFor([this] {
            const QList<QGraphicsItem*> items = scene()->items();
            return std::none_of(items.begin(), items.end(), [](QGraphicsItem* g) {
                auto* page = dynamic_cast<SelectablePDFItem*>(g);
                return page && page->is_render_pending();
            });
        }));
    }

    void TearDown() override { view->set_mouse_router(nullptr); }

    // The case document takes the gestures' requests, and the canvas
    // follows its records, as in the program.
    void follow_document()
    {
        CaseDocument::Collaborators parts = rt.document.collaborators();
        parts.database = rt.db;
        parts.registry = rt.matrix;
        parts.undo = &rt.undo;
        rt.document.set_collaborators(parts);
        observer = std::make_unique<StageDocumentObserver>(&rt.document, rt.canvas.get(), rt.matrix, rt.hydrator);
    }

    void attach_tool()
    {
        view = rt.canvas.get();
        view->resize(1400, 1000);
        view->show();
        view->resetTransform();
        router = std::make_unique<MouseRouter>(&modes);
        router->set_selection_manager(context().selection_manager);
        tool = new SelectionTool(router.get(), context().selection_manager, view);
        router->register_tool_handler(ApplicationMode::Select, tool);
        view->set_mouse_router(router.get());
    }

    // Closes the case and opens it again: the slide is rebuilt from its rows.
    void reopen()
    {
        view->set_mouse_router(nullptr);
        delete tool;
        router.reset();
        ASSERT_TRUE(rt.switch_to(project));
        attach_tool();
        // Pages come from the render worker; go on once every one is shown.
        ASSERT_TRUE(QTest::qWaitFor([this] {
            const QList<QGraphicsItem*> items = scene()->items();
            return std::none_of(items.begin(), items.end(), [](QGraphicsItem* g) {
                auto* page = dynamic_cast<SelectablePDFItem*>(g);
                return page && page->is_render_pending();
            });
        }));
    }

    static void write_pdf(const QString& path)
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        for (int i = 0; i < 2; ++i) {
            if (i > 0)
                writer.newPage();
            painter.fillRect(QRectF(72, 72 + i * 100, 144, 72), Qt::black);
        }
    }

    QGraphicsScene* scene() const { return view->scene(); }
    MatrixSlideObjects& registry() const { return *rt.matrix; }
    QUndoStack& undo() const { return *rt.undo.stack(); }

    SelectableRectItem* rect_at(const QPointF& pos, const QRectF& rect = QRectF(0, 0, 100, 60),
                                QGraphicsItem* parent = nullptr)
    {
        auto* item = make_canvas_item<SelectableRectItem>(
            rect, SelectableRectItem::rect_options(QStringLiteral("Rectangle")), parent);
        if (!parent)
            scene()->addItem(item);
        item->set_brush(QColor(120, 160, 220)); // filled: the whole body is hit
        item->setPos(pos);
        return item;
    }

    SelectablePDFItem* page_at(const QPointF& pos, int page = 1)
    {
        CanvasItemOptions o;
        o.registry = rt.matrix;
        o.element_name = QStringLiteral("PDF");
        auto* item = make_canvas_item<SelectablePDFItem>(QImage(), o);
        scene()->addItem(item);
        item->set_pdf_info(rt.cases.filePath("exhibit.pdf"), page);
        item->setPos(pos);
        return item;
    }

    // A highlight box put on the page as the drawing tools do: made on the
    // stage, then moved under the page with its parent and identity stored.
    SelectableHighlightItem* highlight_on(CanvasObjectItem* page, const QPointF& pos, const QRectF& rect)
    {
        auto* item = make_canvas_item<SelectableHighlightItem>(rect, SelectableHighlightItem::highlight_options());
        scene()->addItem(item);
        item->setPos(page->mapToScene(pos));
        hierarchy::reparent_item(item, page, view, true);
        return item;
    }

    // ---- input -------------------------------------------------------------
    QPoint vp(const QPointF& scene_pos) const { return view->mapFromScene(scene_pos); }
    void press(const QPointF& at, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(view->viewport(), Qt::LeftButton, mods, vp(at));
    }
    void move_to(const QPointF& at) { QTest::mouseMove(view->viewport(), vp(at)); }
    void release(const QPointF& at, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, mods, vp(at));
    }
    void click(const QPointF& at, Qt::KeyboardModifiers mods = {})
    {
        press(at, mods);
        release(at, mods);
    }
    // A press, moves in three steps, and the release.
    void drag(const QPointF& from, const QPointF& to, Qt::KeyboardModifiers mods = {})
    {
        press(from, mods);
        for (int i = 1; i <= 3; ++i)
            move_to(from + (to - from) * (i / 3.0));
        release(to, mods);
    }

    // ---- stored state ------------------------------------------------------
    QVariantMap row(const QString& id) const { return rt.rows->get_object(id).value_or(QVariantMap{}); }
    QVariantMap section(const QString& id, const QString& name) const
    {
        return IDRegistry::metadata_from_json(row(id).value(QStringLiteral("metadata_json")))
            .toMap()
            .value(name)
            .toMap();
    }
    QSet<QString> selection() const
    {
        const QStringList ids = registry().get_selection();
        return QSet<QString>(ids.cbegin(), ids.cend());
    }

    // The stored row says what the scene shows: the same parent and the same
    // position in it (page children also as fractions of the page).
    void expect_row_matches(CanvasObjectItem* item, const char* where)
    {
        ASSERT_NE(item, nullptr) << where;
        const QString id = item->object_id();
        const QVariantMap r = row(id);
        const QString stored_parent = r.value(QStringLiteral("parent_id")).toString();
        EXPECT_EQ(stored_parent, item->parent_object_id()) << where;
        const QVariantMap t = section(id, QStringLiteral("transform"));
        CanvasObjectItem* parent = item->parent_canvas_item();
        // A stage object stands where its row's columns say (its transform
        // section may be older, as the canvas reads it); a page's child also
        // where its transform says.
        const bool on_page = parent && parent->is_pdf_page();
        const QVariantMap& place = on_page ? t : r;
        EXPECT_NEAR(place.value(on_page ? QStringLiteral("x") : QStringLiteral("rel_x")).toDouble(), item->pos().x(),
                    0.5)
            << where;
        EXPECT_NEAR(place.value(on_page ? QStringLiteral("y") : QStringLiteral("rel_y")).toDouble(), item->pos().y(),
                    0.5)
            << where;
        if (on_page) {
            const QRectF ref = parent->norm_reference_rect();
            EXPECT_NEAR(t.value(QStringLiteral("rel_x")).toDouble() * ref.width(), item->pos().x(), 0.5) << where;
            EXPECT_NEAR(t.value(QStringLiteral("rel_y")).toDouble() * ref.height(), item->pos().y(), 0.5) << where;
            EXPECT_EQ(section(id, QStringLiteral("identity")).value(QStringLiteral("pdf_page_id")).toString(),
                      parent->pdf_page_id())
                << where;
        } else {
            EXPECT_FALSE(t.value(QStringLiteral("rel_x")).isValid() && !t.value(QStringLiteral("rel_x")).isNull())
                << where << ": a stage object keeps no page fractions";
        }
    }

    CanvasObjectItem* live(const QString& id) const
    {
        const auto objects = rt.live_objects();
        const auto it = objects.find(id);
        return it == objects.end() ? nullptr : it->second;
    }

    // The program's mode manager, which the router and the tool follow.
    ModeManager modes;
    CaseRuntime rt;
    QString project;
    GlobalStageCanvas* view = nullptr;
    std::unique_ptr<MouseRouter> router;
    std::unique_ptr<StageDocumentObserver> observer;
    SelectionTool* tool = nullptr;
};
