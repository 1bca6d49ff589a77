/*
 * Forwards each call to the function table of the printer module. Calls about queues take the
 * table from module() and turn a failure into an empty optional or an exception. Calls about a
 * device go through module_for, which gives null for a null device or a PDF writer, so those
 * devices are passed over without loading the module.
 */
#include "core/services/printing/printers.h"

#include "core/runtime/engine_module.h"

#include <QPagedPaintDevice>
#include <QPdfWriter>

#include <stdexcept>

namespace printers {

namespace {

const PrinterModuleApi* module(QString* error = nullptr)
{
    return engine_module::table<PrinterModuleApi>(PRINTER_MODULE_NAME, PRINTER_MODULE_ENTRY, PRINTER_MODULE_ABI,
                                                  "printer", error);
}

// A PDF writer is the usual device: it needs no module loaded to tell.
const PrinterModuleApi* module_for(const QPagedPaintDevice* device)
{
    if (!device || dynamic_cast<const QPdfWriter*>(device))
        return nullptr;
    return module();
}

} // namespace

// The module writes its reason without checking the pointer, so it gets a local string; the
// caller's `error` may be null and is set only on failure.
std::optional<QStringList> names(QString* error)
{
    QString reason;
    const PrinterModuleApi* api = module(&reason);
    QStringList out;
    if (api && api->printer_names(&out, &reason))
        return out;
    if (error)
        *error = reason;
    return std::nullopt;
}

std::optional<QStringList> page_size_names(const QString& printer)
{
    const PrinterModuleApi* api = module();
    QStringList out;
    if (api && api->page_size_names(printer, &out))
        return out;
    return std::nullopt;
}

// The reason comes from whichever step failed, loading the module or making the printer. The
// exception is raised on this side, after the module's call has returned.
std::unique_ptr<QPagedPaintDevice> open(const QString& printer)
{
    QString reason;
    const PrinterModuleApi* api = module(&reason);
    std::unique_ptr<QPagedPaintDevice> device(api ? api->open_printer(printer, &reason) : nullptr);
    if (!device)
        throw std::runtime_error(reason.toStdString());
    return device;
}

bool is_printer(const QPagedPaintDevice* device)
{
    const PrinterModuleApi* api = module_for(device);
    return api && api->is_printer(device);
}

// An empty list means either that every setting was kept or that the device is no printer;
// is_printer tells the two apart.
QStringList apply_options(QPagedPaintDevice* device, const PrinterOptions& options)
{
    QStringList refused;
    if (const PrinterModuleApi* api = module_for(device))
        api->apply_options(device, options, &refused);
    return refused;
}

void paint_in_points(QPagedPaintDevice* device)
{
    // A PDF writer is handled here because module_for answers null for it, and the call would
    // otherwise do nothing.
    if (auto* writer = dynamic_cast<QPdfWriter*>(device)) {
        writer->setResolution(72);
        return;
    }
    if (const PrinterModuleApi* api = module_for(device); api && api->paint_in_points)
        api->paint_in_points(device);
}

void set_full_page(QPagedPaintDevice* device)
{
    if (const PrinterModuleApi* api = module_for(device))
        api->set_full_page(device);
}

// A PDF writer passes through unchanged, so its title and creator have to be set on the writer
// itself.
void set_document(QPagedPaintDevice* device, const QString& name, const QString& creator)
{
    if (const PrinterModuleApi* api = module_for(device))
        api->set_document(device, name, creator);
}

} // namespace printers
