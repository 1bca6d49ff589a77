#pragma once

#include "core/canvas/canvas_object_item.h"
#include "core/document/case_document.h"
#include "core/lifecycle/project_loader.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation_service/presentation_service.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/storage/database_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

// A plain rectangle object for the canvas.
class BoxItem : public CanvasObjectItem
{
public:
    explicit BoxItem(const QString& id, const QRectF& rect = {0, 0, 100, 50}) : CanvasObjectItem(id), m_rect(rect) {}
    QRectF boundingRect() const override { return m_rect; }
    std::optional<QRectF> item_rect() const override { return m_rect; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    QRectF m_rect;
};

// A PDF page of a stored document, as far as the slide's document goes.
class PageBoxItem : public BoxItem
{
public:
    PageBoxItem(const QString& id, QString path) : BoxItem(id), m_path(std::move(path)) {}
    bool is_pdf_page() const override { return true; }
    QString file_path() const override { return m_path; }

private:
    QString m_path;
};

// The window's presentation half on a real case file: canvas view,
// manager, timeline panel and service, wired as the main window wires
// them. Stored objects are hydrated from the case's canvas_objects rows
// (a "PDF" row as a page of its identity's file_path).
class SlideSwitchRig
{
public:
    explicit SlideSwitchRig(const QString& root);
    // Over a case file that exists already, its state kept under `root`.
    SlideSwitchRig(const QString& root, const QString& existing_case);
    ~SlideSwitchRig();

    // Builds the window half over the case (again after reopen_case).
    void build();
    void tear_down();
    void reopen_case();

    // A stored object on the current slide, live on the canvas.
    BoxItem* place(const QString& object_id, const QPointF& pos);

    QTemporaryDir* dir = nullptr;
    // The rig's history, as the window builds one; outlives the service.
    UndoManager history;
    // Told the active slide by the switches and the open; outlives the service.
    CaseDocument document;
    std::unique_ptr<DatabaseManager> db;
    QString case_path;
    // The rig's own registry, as the window builds it; outlives the items.
    std::unique_ptr<MatrixSlideObjects> registry;
    std::unique_ptr<GlobalStageCanvas> canvas;
    std::unique_ptr<PresentationManager> manager;
    std::unique_ptr<UIPresentationTimeline> timeline;
    std::unique_ptr<PresentationService> service;
    std::unique_ptr<StatusSnackbar> snackbar;
    std::unique_ptr<ProjectLoader> loader;
    // The open document as the service sees it (set before build).
    PresentationService::PdfHooks pdf;
    bool opened = false;
    int hydrations = 0;
    // What the service asks for a slide's stored pages, as the window's
    // page renders would answer (none: asks nothing).
    std::function<int(const QString& slide_id)> request_slide_pages;
};
