/*
 * Gives canvas tests a working setup around a case file on disk, so that what an item does can be
 * checked in the rows it leaves there. SetUp opens the case, builds the row store over it and then
 * starts the registry, which reads and writes through that store; items made by box and page carry
 * a pointer to the registry. Taking down runs the other way, items first and the case last. reopen
 * replaces the registry but keeps the case document and the row store.
 */
#pragma once

#include "canvas_test_items.h"
#include "case_on_disk.h"

#include "core/canvas/identity/id_registry.h"
#include "core/document/case_document.h"
#include "core/managers/display_label_registry.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_object_row_store.h"

#include <QGraphicsScene>

#include <gtest/gtest.h>

#include <memory>

// Canvas items over a real case file opened through DatabaseManager, a
// registry published in the `matrix` slot whose commands the case document
// serves, and a scene that owns the items.
class CanvasItemFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(disk.is_valid());
        db = &disk.db();
        case_path = disk.project();
        ASSERT_FALSE(case_path.isEmpty());
        ASSERT_TRUE(db->has_project());
        // The store works on the database core, so it is made only once the project is known to be
        // open.
        rows = std::make_unique<ProjectObjectRowStore>(db->core());
        start_registry();
    }

    void TearDown() override
    {
        stop_registry();
        rows.reset();
        disk.close();
    }

    void start_registry()
    {
        matrix = std::make_unique<MatrixSlideObjects>();
        // The registry gets a plain pointer, so rows must outlive it; TearDown therefore stops the
        // registry before it resets rows.
        matrix->ids().set_store(rows.get());
        // The provider reads the member at each call, so a test can change or empty slide at any
        // time without starting the registry again.
        matrix->set_current_slide_provider([this]() { return slide; });
        matrix->labels().set_current_slide_provider([this]() { return slide; });
        context().matrix = matrix.get();
        CaseDocument::Collaborators parts;
        parts.database = db;
        case_document.set_collaborators(parts);
        case_document.serve_commands(matrix.get());
        registry_started();
    }

    // A new registry is in place (at the start and after a reopen).
    virtual void registry_started() {}

    void stop_registry()
    {
        // The scenes delete their items here while the registry those items point to is still
        // alive. The shared slot is emptied next, so that it never holds a registry that has been
        // destroyed.
        scene.clear();
        other_scene.clear();
        context().matrix = nullptr;
        matrix.reset();
    }

    // Closes the case and opens it again, as a restart would.
    void reopen()
    {
        stop_registry();
        disk.reopen();
        ASSERT_TRUE(db->has_project());
        start_registry();
    }

    CanvasItemOptions options(const QString& element, const QString& id = {}) const
    {
        CanvasItemOptions o;
        o.element_name = element;
        o.object_id = id;
        o.registry = matrix.get();
        return o;
    }

    BoxItem* box(const QString& element = QStringLiteral("Box"), const QString& id = {},
                 const QRectF& rect = QRectF(0, 0, 60, 40), QGraphicsScene* in = nullptr)
    {
        // The scene takes ownership, so the returned pointer is good only until the scene is
        // cleared, which reopen does too.
        auto* item = make_canvas_item<BoxItem>(options(element, id), rect);
        (in ? in : &scene)->addItem(item);
        return item;
    }

    PageItem* page(const QString& id, const QRectF& reference = QRectF(0, 0, 612, 792),
                   const QRectF& points = QRectF(0, 0, 612, 792), QGraphicsScene* in = nullptr)
    {
        CanvasItemOptions o = options(QStringLiteral("PDF"), id);
        o.pdf_book_id = QStringLiteral("pdf_book_1");
        o.pdf_page_id = id;
        o.pdf_page_num = 1;
        auto* item = make_canvas_item<PageItem>(std::move(o), reference, points);
        (in ? in : &scene)->addItem(item);
        return item;
    }

    // An unknown id gives an empty map, so a missing row shows up as empty values and not as a
    // failure here.
    QVariantMap row(const QString& id) const { return rows->get_object(id).value_or(QVariantMap{}); }
    QVariantMap section(const QString& id, const QString& name) const
    {
        return IDRegistry::metadata_from_json(row(id).value(QStringLiteral("metadata_json")))
            .toMap()
            .value(name)
            .toMap();
    }

    // Members are destroyed in reverse order, so the scenes and their items go first and the disk
    // goes last.
    CaseOnDisk disk;
    DatabaseManager* db = nullptr;
    QString case_path;
    std::unique_ptr<ProjectObjectRowStore> rows;
    CaseDocument case_document;
    std::unique_ptr<MatrixSlideObjects> matrix;
    std::optional<QString> slide = QStringLiteral("slide_a");
    QGraphicsScene scene;
    QGraphicsScene other_scene;
};
