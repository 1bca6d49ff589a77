#pragma once

#include "core/print_manager/print_preview_scene.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QPagedPaintDevice;
class QWidget;
class PrintService;

namespace qh::printing {
struct PrintRequest;
}

// A resolver shared by pointer, so a job can tell whether the next one
// draws through the same resolver (and may keep its resolved scenes).
using SharedSourceResolver = std::shared_ptr<const SourceSceneResolver>;

// What the print manager asks of the Print tab's panel. The panel is a
// widget of the UI; the manager drives it through this.
class PrintJobPanel
{
public:
    virtual ~PrintJobPanel() = default;

    // Lays the job out in the preview and shows it.
    virtual qh::printing::PrintRequest rebuild_preview(const QStringList& slide_ids, const QStringList& keys,
                                                       const SharedSourceResolver& resolver,
                                                       const QString& doc_name = {}) = 0;
    // Forgets the job, its exclusions and its resolved scenes.
    virtual void clear_job() = 0;
    // Prints what the preview shows; answers the sheets emitted.
    virtual int print_to(QPagedPaintDevice* device, PrintService& service) = 0;
    virtual void include_all_pages() = 0;
    virtual void set_enabled_to_print(bool can_print, const QString& reason = {}) = 0;
    // A printer's name, the PDF destination's id, or empty.
    virtual QString destination_id() const = 0;
    virtual QString destination_dir() const = 0;
    virtual void set_destination(const std::optional<QString>& folder) = 0;
    virtual PrintPreviewScene* scene() const = 0;
    // Parent for the questions the manager asks.
    virtual QWidget* panel_widget() = 0;
};
