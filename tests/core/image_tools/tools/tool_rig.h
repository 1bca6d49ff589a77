/*
 * Stands up the canvas, mouse router, mode manager and tools around a case on disk, so that a test
 * can drive them with mouse events and check what comes out. SetUp builds the parts, links them
 * through raw pointers and publishes some of them in the shared context; TearDown withdraws those
 * pointers before it destroys the parts. Gestures go in as viewport pixels, which on and on_scene
 * work out from item or scene points. Results are read from the scene, the rows, the undo stack or
 * the case file.
 */
#pragma once

#include "image_tools_fixture.h"

#include "core/annotations/annotation_manager.h"
#include "core/registries/ui_registry.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/image_tools/tools/canvas_tool_controller.h"
#include "core/image_tools/tools/highlight_tool.h"
#include "core/input/mouse_router.h"
#include "core/modes/mode_manager.h"
#include "core/managers/registry_interaction_bridge.h"
#include "core/selection/selection_manager.h"
#include "core/storage/sqlite_connection.h"
#include "core/undo/undo_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "core/stage/stage_document_observer.h"

#include <QCoreApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <QUndoStack>

// A real case, a real three-page PDF with page 2 on the stage, the case
// document taking the requests, and the canvas view wired to the mouse
// router and the tools as the main window does it.
// Gestures are synthetic QTest mouse events on the view's viewport.
class ToolRig : public ImageToolsFixture
{
protected:
    void SetUp() override
    {
        ImageToolsFixture::SetUp();
        pdf = write_pdf(disk.root_file("exhibit.pdf"));
        // The pointer is null until here, while document_parts hands out &history, which is valid
        // from construction; both name the same manager.
        undo = &history;
        undo->clear();
        auto shown = std::make_shared<SlideModel>();
        shown->id = *slide;
        document.set_active_slide(shown);
        selection = std::make_unique<SelectionManager>(matrix.get());
        selection->set_scene(&scene);
        bridge = std::make_unique<RegistryInteractionBridge>(*matrix);
        modes = std::make_unique<ModeManager>();
        modes->set_registry(bridge.get());
        context().mode_manager = modes.get();
        context().undo_manager = undo;
        context().selection_manager = selection.get();

        view = std::make_unique<GlobalStageCanvas>();
        view->set_selection_manager(selection.get());
        view->set_mode_manager(modes.get());
        view->set_undo_manager(undo);
        annotations = std::make_unique<AnnotationManager>(&page_registry);
        annotations->set_matrix(matrix.get());
        annotations->set_mode_managers(modes.get(), nullptr);
        context().annotation_manager = annotations.get();
        context().ui_registry = &ui;
        router = std::make_unique<MouseRouter>(modes.get());
        router->set_annotation_manager(annotations.get());
        context().mouse_router = router.get();
        context().canvas = view.get();
        // Needs both the view and the router, so it follows them. The controller is kept as a bare
        // pointer and is not deleted by the rig.
        controller = CanvasToolController::attach(view.get(), router.get());
        view->set_scene(&scene);
        // The canvas draws what the document announces (an undone add
        // redone, ...), as in the window.
        observer = std::make_unique<StageDocumentObserver>(&document, view.get(), matrix.get(), *hydrator);
        view->resize(1400, 1000);
        view->show();
        // A failure here leaves page null and skips the test body, but TearDown still runs, so it
        // must not touch page.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));

        // The number counts from zero: 1 is the sheet that reads "Page 2 of the exhibit".
        page = page_item(1);
        // With the page unscaled at this position, its point (100, 100) lies at scene (600, 200).
        page->setPos(500, 100);
        view->centerOn(900, 450);
    }

    void TearDown() override
    {
        // The commands go first, while the scene and view still exist; the flush then carries out
        // any deleteLater still pending.
        undo->clear();
        flush_deletes();
        context().mouse_router = nullptr;
        context().canvas = nullptr;
        context().mode_manager = nullptr;
        context().undo_manager = nullptr;
        context().selection_manager = nullptr;
        context().annotation_manager = nullptr;
        context().ui_registry = nullptr;
        // The observer was given the view's raw pointer, so it goes before the view.
        observer.reset();
        // The view lets go of the fixture's scene before it is destroyed.
        view->set_scene(view->startup_scene());
        view.reset();
        router.reset();
        annotations.reset();
        ImageToolsFixture::TearDown();
        selection.reset();
        modes.reset();
        // Goes after the mode manager, which was given its raw pointer.
        bridge.reset();
    }

    // The case document takes the tools' requests, as in the window: a
    // drawing is stored by its add step's one write.
    CaseDocument::Collaborators document_parts() override { return {db, matrix.get(), nullptr, nullptr, &history}; }

    static QString write_pdf(const QString& path)
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        // At 72 dots per inch one painter unit is one point, so x = 72 is an inch from the left
        // edge.
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // Declared after the writer, so it is destroyed first and ends the painting; the PDF is
        // complete once the function has returned.
        QPainter painter(&writer);
        for (int i = 0; i < 3; ++i) {
            // The writer already starts on a first page, so only the second and third are asked
            // for.
            if (i > 0)
                writer.newPage();
            painter.drawText(QPointF(72, 100), QStringLiteral("Page %1 of the exhibit").arg(i + 1));
        }
        return path;
    }

    SelectablePDFItem* page_item(int number)
    {
        auto* item = make_canvas_item<SelectablePDFItem>(QImage(), options("PDF"));
        scene.addItem(item);
        item->set_pdf_info(pdf, number);
        return item;
    }

    HighlightTool* highlight_tool() const
    {
        return qobject_cast<HighlightTool*>(controller->tool(ApplicationMode::Highlight));
    }
    QWidget* viewport() const { return view->viewport(); }
    // Rounded to whole pixels, hence the tolerances in tests that compare positions. It holds only
    // for the current scroll, so centre the view first.
    QPoint on(QGraphicsItem* item, QPointF local) const { return view->mapFromScene(item->mapToScene(local)); }
    QPoint on_scene(QPointF point) const { return view->mapFromScene(point); }

    void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(viewport(), button, {}, from);
        // Two moves, halfway and then the end: (0, 0) to (100, 50) passes (50, 25). With equal
        // ends the gesture amounts to a click.
        QTest::mouseMove(viewport(), (from + to) / 2);
        QTest::mouseMove(viewport(), to);
        QTest::mouseRelease(viewport(), button, {}, to);
        QCoreApplication::processEvents();
    }
    void right_click(QPoint at)
    {
        QTest::mousePress(viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(viewport(), Qt::RightButton, {}, at);
    }

    QList<SelectableHighlightItem*> highlights_on(QGraphicsItem* parent) const
    {
        QList<SelectableHighlightItem*> found;
        // Direct children only. A QGraphicsItem is not a QObject, so the cast has to be
        // dynamic_cast.
        for (QGraphicsItem* child : parent->childItems())
            if (auto* box = dynamic_cast<SelectableHighlightItem*>(child))
                found.append(box);
        return found;
    }
    // Stored highlight rows of the case.
    QStringList highlight_rows() const
    {
        QStringList ids;
        for (const QVariantMap& r : rows->get_all_objects())
            if (r.value(QStringLiteral("object_type")).toString() == QLatin1String("Highlight Box"))
                ids.append(r.value(QStringLiteral("object_id")).toString());
        return ids;
    }
    // The object's row as a second connection reads it from the case file.
    QVariantMap file_row(const QString& id) const
    {
        // A separate connection sees only committed data, so a write still in an open transaction
        // does not show. An id without a row gives an empty map.
        SqliteConnection other;
        other.open(case_path, SqliteConnection::Mode::ReadOnly);
        SqliteStatement query = other.prepare("SELECT * FROM canvas_objects WHERE object_id = ?");
        query.bind(1, id);
        return query.step() ? query.row() : QVariantMap{};
    }
    // Undone commands still count until a new push discards them, and a merged push adds nothing.
    int commands() const { return undo->stack()->count(); }
    // processEvents alone does not run deferred deletes when no event loop is running, so they are
    // sent explicitly.
    static void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QString pdf;
    UndoManager history;
    UndoManager* undo = nullptr;
    std::unique_ptr<SelectionManager> selection;
    std::unique_ptr<RegistryInteractionBridge> bridge;
    std::unique_ptr<ModeManager> modes;
    std::unique_ptr<GlobalStageCanvas> view;
    std::unique_ptr<StageDocumentObserver> observer;
    std::unique_ptr<AnnotationManager> annotations;
    // The session colours the window publishes for the tools.
    UiRegistry ui;
    std::unique_ptr<MouseRouter> router;
    CanvasToolController* controller = nullptr;
    SelectablePDFItem* page = nullptr;
};
