#pragma once

#include "core/services/printing/printer_module_api.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QPagedPaintDevice;

// The print queues, reached through the printer module (loaded on first
// use). Without the module there is no queue and no printer opens.
namespace printers {

// The installed queues' names; none with the reason when no print
// subsystem answers or the module is missing.
std::optional<QStringList> names(QString* error = nullptr);
// The paper sizes `printer` reports, by Qt's names; none when it does not answer.
std::optional<QStringList> page_size_names(const QString& printer);
// A high-resolution printer on `printer` painting from the paper's corner;
// throws std::runtime_error with the reason when it cannot be made.
std::unique_ptr<QPagedPaintDevice> open(const QString& printer);

// A PDF writer never is; any other device is asked of the module.
bool is_printer(const QPagedPaintDevice* device);
// The settings a printer did not keep; none for a device that is no printer.
QStringList apply_options(QPagedPaintDevice* device, const PrinterOptions& options);
void set_full_page(QPagedPaintDevice* device);
void set_document(QPagedPaintDevice* device, const QString& name, const QString& creator);
// Makes the device paint at one dot a point, so that a font's point size
// and the sheet's points agree; before painting begins.
void paint_in_points(QPagedPaintDevice* device);

} // namespace printers
