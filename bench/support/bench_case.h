#pragma once
// A case file in a temporary folder with the object registry, the row store,
// the case document that writes the registry's rows and a scene: the fixture of the page and annotation benchmarks.
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/document/case_document.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_object_row_store.h"

#include <QGraphicsScene>
#include <QTemporaryDir>

#include <memory>
#include <optional>

struct BenchCase
{
    // `publish_matrix`: the registry is also the one in context().
    explicit BenchCase(bool publish_matrix = true) : db(dir.filePath("state")), m_published(publish_matrix)
    {
        db.open_project(db.create_case_project(QStringLiteral("Bench"), dir.path()));
        context().database_manager = &db;
        rows = std::make_unique<ProjectObjectRowStore>(db.core());
        matrix = std::make_unique<MatrixSlideObjects>();
        matrix->ids().set_store(rows.get());
        CaseDocument::Collaborators parts;
        parts.database = &db;
        document.set_collaborators(parts);
        document.serve_commands(matrix.get());
        matrix->set_current_slide_provider([] { return std::optional<QString>(QStringLiteral("slide_1")); });
        if (m_published)
            context().matrix = matrix.get();
    }
    ~BenchCase()
    {
        scene.clear();
        if (m_published)
            context().matrix = nullptr;
        matrix.reset();
        context().database_manager = nullptr;
    }
    BenchCase(const BenchCase&) = delete;
    BenchCase& operator=(const BenchCase&) = delete;

    CanvasItemOptions options(const QString& element) const
    {
        CanvasItemOptions o;
        o.element_name = element;
        o.registry = matrix.get();
        return o;
    }

    QTemporaryDir dir;
    DatabaseManager db;
    std::unique_ptr<ProjectObjectRowStore> rows;
    CaseDocument document;
    std::unique_ptr<MatrixSlideObjects> matrix;
    QGraphicsScene scene;

private:
    bool m_published;
};
