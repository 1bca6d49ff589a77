/*
 * Builds the whole chain from a temporary folder to a filled scene in the constructor, and takes
 * it down in the destructor. The case is created and opened first, then the registry gets the row
 * store behind its ids and the document is set to serve the registry's commands. After that the
 * items are made with that registry in their options, placed on a grid and kept in `items` in
 * creation order. The registry and the store are linked by raw pointers, so the order of both
 * building and teardown matters.
 */
#pragma once
// One slide of canvas items over a real case file in a temporary folder, with
// the object registry and the row store: the fixture of the item benchmarks.
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/document/case_document.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_object_row_store.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QList>
#include <QSizeF>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// A plain 60 x 40 grey box: the canvas object of the item benchmarks.
class BenchBox : public CanvasObjectItem
{
public:
    explicit BenchBox(CanvasItemOptions options) : CanvasObjectItem(std::move(options)) {}
    void on_attached() override
    {
        CanvasObjectItem::on_attached();
        set_rect(QRectF(0, 0, 60, 40));
    }
    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->fillRect(bounding_rect(), Qt::gray);
    }
};

template <class Item>
struct BenchSlide
{
    struct Layout
    {
        QString element_name;
        QSizeF spacing{70, 50}; // 25 items a row
        bool named_ids = true; // "box_<n>", else generated ids
        bool publish = true; // in context() as the registry and the database
    };

    // The current slide is fixed to "slide_1", and the items are made inside one transaction, so
    // the database work their creation causes runs within it instead of item by item.
    BenchSlide(int objects, Layout layout) : db(dir.filePath("state")), m_published(layout.publish)
    {
        db.open_project(db.create_case_project(QStringLiteral("Bench"), dir.path()));
        rows = std::make_unique<ProjectObjectRowStore>(db.core());
        matrix = std::make_unique<MatrixSlideObjects>();
        matrix->ids().set_store(rows.get());
        CaseDocument::Collaborators parts;
        parts.database = &db;
        document.set_collaborators(parts);
        document.serve_commands(matrix.get());
        matrix->set_current_slide_provider([] { return std::optional<QString>(QStringLiteral("slide_1")); });
        if (m_published) {
            context().matrix = matrix.get();
            context().database_manager = &db;
        }
        db.run_in_transaction([&] {
            for (int i = 0; i < objects; ++i) {
                CanvasItemOptions o;
                o.element_name = layout.element_name;
                if (layout.named_ids)
                    o.object_id = QStringLiteral("box_%1").arg(i);
                o.registry = matrix.get();
                auto* item = make_canvas_item<Item>(std::move(o));
                // With the default spacing, item 27 is in column 27 % 25 = 2 and row 27 / 25 = 1,
                // so it goes to (140, 50).
                item->setPos((i % 25) * layout.spacing.width(), (i / 25) * layout.spacing.height());
                scene.addItem(item);
                items.append(item);
            }
        });
    }

    // The items go first, while the registry they were given still lives. The context slots are
    // cleared before the registry is destroyed, and the registry goes before the row store it
    // points to.
    ~BenchSlide()
    {
        scene.clear();
        if (m_published) {
            context().matrix = nullptr;
            context().database_manager = nullptr;
        }
        matrix.reset();
        rows.reset();
        db.close_all();
    }

    // Declared before `db` because the constructor derives the database path from it, and because
    // members die in reverse order, so the folder outlives the database.
    QTemporaryDir dir;
    DatabaseManager db;
    std::unique_ptr<ProjectObjectRowStore> rows;
    CaseDocument document;
    std::unique_ptr<MatrixSlideObjects> matrix;
    QGraphicsScene scene;
    QList<Item*> items;

private:
    bool m_published;
};
