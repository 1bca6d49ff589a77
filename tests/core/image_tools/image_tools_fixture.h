#pragma once

#include "canvas_item_fixture.h"

#include "core/document/case_document.h"

#include "core/image_tools/image_tool_types.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/managers/hydrator.h"
#include "core/services/pdf/pdf_stack.h"

#include <QGraphicsScene>

#include <algorithm>
#include <memory>

// A real case plus the rebuild table with the item types of this area, the
// PDF services published as the window publishes them, and the case
// document answering the item commands' requests (the places a move or a
// resize left, a deletion's undo), as in the window.
class ImageToolsFixture : public CanvasItemFixture
{
protected:
    void SetUp() override
    {
        CanvasItemFixture::SetUp();
        context().database_manager = db;
        context().pdf_service = &pdf_stack.service();
        context().pdf_manager = &pdf_stack.manager();
        // The page identities the window publishes.
        context().pdf_pages_registry = &page_registry;
        // Open generations count per database object and every test makes a
        // new one: step past the last test's so the process-wide page
        // registry sees a case change, as it would in the application.
        while (db->core().connection_token() <= last_token()) {
            db->close_project();
            db->open_project(case_path);
        }
        hydrator = std::make_unique<Hydrator>(db);
        register_image_tool_types(*hydrator);
    }
    void TearDown() override
    {
        last_token() = std::max(last_token(), db->core().connection_token());
        CanvasItemFixture::TearDown();
        context().pdf_manager = nullptr;
        context().pdf_service = nullptr;
        context().database_manager = nullptr;
        context().pdf_pages_registry = nullptr;
    }

    void registry_started() override
    {
        document.set_collaborators(document_parts());
        document.serve_commands(matrix.get());
    }
    // What the document is handed each time a registry starts.
    virtual CaseDocument::Collaborators document_parts()
    {
        CaseDocument::Collaborators parts;
        parts.database = db;
        return parts;
    }
    // The document lets the registry go before it is closed.
    void reopen()
    {
        CaseDocument::Collaborators parts;
        parts.database = db;
        document.set_collaborators(parts);
        CanvasItemFixture::reopen();
    }

    CaseDocument document;
    PDFPagesRegistry page_registry;

    // Closes and reopens the case, then rebuilds the slide as a restart would.
    void reopen_and_rebuild()
    {
        reopen();
        context().database_manager = db;
        last_token() = std::max(last_token(), db->core().connection_token());
        hydrator->hydrate_canvas(*slide, &scene, matrix.get());
    }

    template <typename T>
    T* find(const QString& id)
    {
        for (QGraphicsItem* item : scene.items())
            if (auto* c = dynamic_cast<T*>(item); c && c->object_id() == id)
                return c;
        return nullptr;
    }

    std::unique_ptr<Hydrator> hydrator;

    static quint64& last_token()
    {
        static quint64 token = 0;
        return token;
    }

    PdfStack pdf_stack;
};
