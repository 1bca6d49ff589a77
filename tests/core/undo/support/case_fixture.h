#pragma once

#include "case_on_disk.h"
#include "command_test_items.h"

#include "core/canvas/identity/id_registry.h"
#include "core/document/case_document.h"
#include "core/managers/display_label_registry.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"
#include "core/storage/project_object_row_store.h"
#include "core/undo/case_history_reset.h"
#include "core/undo/undo_manager.h"

#include <QGraphicsScene>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

// A real case file opened through DatabaseManager, the object registry over
// it, a selection manager, the application's undo stack, a scene and the
// case document answering the commands' requests (a rename, the places a
// move or a resize left, a deletion's undo); the registry's edit requests
// are left to the items, as without a document.
class CaseFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(disk.is_valid());
        db = &disk.db();
        case_path = disk.project();
        ASSERT_TRUE(db->has_project());
        rows = std::make_unique<ProjectObjectRowStore>(db->core());
        matrix = std::make_unique<MatrixSlideObjects>();
        matrix->ids().set_store(rows.get());
        matrix->set_current_slide_provider([this]() { return current_slide; });
        matrix->labels().set_current_slide_provider([this]() { return current_slide; });
        context().matrix = matrix.get();
        context().database_manager = db;
        selection = std::make_unique<SelectionManager>(matrix.get());
        selection->set_scene(&scene);
        undo = &history;
        undo->clear();
        CaseDocument::Collaborators parts;
        parts.database = db;
        parts.undo = undo;
        document.set_collaborators(parts);
        document.serve_commands(matrix.get());
    }

    void TearDown() override
    {
        reset_case_history(undo, matrix.get(), selection.get());
        scene.clear();
        selection.reset();
        context().matrix = nullptr;
        context().database_manager = nullptr;
        matrix.reset();
        document.set_collaborators({});
        disk.close();
    }

    // A registered rectangle on the scene, or under `parent`.
    EditableRect* add_rect(const QString& id, const QRectF& rect = QRectF(0, 0, 60, 40),
                           QGraphicsItem* parent = nullptr, const QString& element = QStringLiteral("Callout"))
    {
        auto* item = new EditableRect(id, rect, element, parent);
        if (!parent)
            scene.addItem(item);
        matrix->register_clone(id, item);
        return item;
    }

    EditablePage* add_page(const QString& id, const QRectF& reference = QRectF(0, 0, 600, 800))
    {
        auto* page = new EditablePage(id, reference);
        scene.addItem(page);
        matrix->register_clone(id, page);
        return page;
    }

    std::optional<QVariantMap> row(const QString& id) { return db->objects().get_object(id); }

    QVariantMap stored_section(const QString& id, const QString& section)
    {
        const auto r = row(id);
        if (!r)
            return {};
        return IDRegistry::metadata_from_json(r->value(QStringLiteral("metadata_json"))).toMap().value(section).toMap();
    }

    // Closes the case file and opens it again.
    void reopen() { disk.reopen(); }

    CaseOnDisk disk;
    DatabaseManager* db = nullptr;
    QString case_path;
    std::unique_ptr<ProjectObjectRowStore> rows;
    std::unique_ptr<MatrixSlideObjects> matrix;
    std::unique_ptr<SelectionManager> selection;
    UndoManager history;
    UndoManager* undo = nullptr;
    CaseDocument document;
    QGraphicsScene scene;
    std::optional<QString> current_slide = QStringLiteral("slide_a");
};
