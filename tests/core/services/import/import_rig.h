#pragma once

#include "core/canvas/canvas_object_item.h"
#include "core/document/case_document.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/selection/selection_manager.h"
#include "core/presentation/presentation_manager.h"
#include "core/managers/hydrator.h"
#include "core/presentation_service/presentation_service.h"
#include "core/services/import/import_media_manager.h"
#include "core/services/import/import_service.h"
#include "core/services/pdf/pdf_stack.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_object_row_store.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"

#include "test_files.h"

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

// Test files written for real: PDFs through QPdfWriter, pictures as PNG.
namespace import_files {
using test_files::auto_oriented;
using test_files::read_all;
using test_files::write_file;
using test_files::write_oriented_picture;
using test_files::write_pdf;
using test_files::write_png;
} // namespace import_files

class ModeManager;
class ModeStageManager;
class PDFPagesRegistry;
class StageDocumentObserver;

// The window's import half over a real case made by ProjectManager: the
// canvas view, the presentation manager, timeline and service, the PDF
// manager and page registry, the snackbar and the import service, wired as
// the main window wires them, with stored objects rebuilt by the Hydrator.
class ImportRig
{
public:
    explicit ImportRig(const QString& root);
    ~ImportRig();

    void build();
    void tear_down();
    // Saves, closes and opens the case again, then rebuilds the window half.
    void reopen_case();

    QString in_case(const QString& relative) const;
    int slide_count() const { return int(manager->slides().size()); }
    QString current_slide() const { return manager->current_slide_id(); }
    QList<CanvasObjectItem*> objects() const { return service->top_level_objects(); }
    // The top-level objects that are a T, in the order objects() gives.
    template <typename T>
    QList<T*> objects_of() const
    {
        QList<T*> out;
        for (CanvasObjectItem* item : objects())
            if (auto* t = dynamic_cast<T*>(item))
                out << t;
        return out;
    }
    // The names of the files in a folder of the case, sorted.
    QStringList bucket(const QString& relative) const;
    QVariantMap row(const QString& object_id) const;
    QVariantMap metadata(const QString& object_id) const;
    // Every notice the snackbar showed, newest first, as plain text.
    QString notices() const;

    QString root;
    // The rig's history, as the window builds one; outlives the services.
    UndoManager history;
    // Told the active slide, as the window's is; outlives the services.
    CaseDocument document;
    std::unique_ptr<DatabaseManager> db;
    std::unique_ptr<Hydrator> hydrator;
    std::unique_ptr<ProjectObjectRowStore> rows;
    // The page identities the window would publish; kept over a reopen.
    std::unique_ptr<PDFPagesRegistry> pages;
    std::unique_ptr<ModeManager> modes;
    std::unique_ptr<ModeStageManager> stage_modes;
    // The rig's one object registry, as the window builds it; outlives the items.
    std::unique_ptr<MatrixSlideObjects> registry;
    std::unique_ptr<SelectionManager> selection;
    QString case_path;
    QString case_folder;
    PdfStack pdf_stack;
    std::unique_ptr<GlobalStageCanvas> canvas;
    // The canvas's side of the document: builds and redraws items from records.
    std::unique_ptr<StageDocumentObserver> observer;
    std::unique_ptr<PresentationManager> manager;
    std::unique_ptr<UIPresentationTimeline> timeline;
    std::unique_ptr<PresentationService> service;
    std::unique_ptr<StatusSnackbar> snackbar;
    std::unique_ptr<ImportMediaManager> media;
    std::unique_ptr<ImportService> import;

private:
    void open_case();
};
