#pragma once

#include "core/engines/printing/print_request.h"

#include <QString>
#include <QStringList>

class QPagedPaintDevice;

// What the program and its printer module share. Qt's print support (and
// CUPS under it) is loaded with the first printer listed or opened, not at
// start-up; see core/runtime/engine_module.h. Nothing is thrown across the
// boundary: a failure comes back as false or null with its reason.
struct PrinterOptions
{
    int copies = 1;
    bool collate = false;
    qh::printing::Duplex duplex = qh::printing::Duplex::None;
    bool grayscale = false;
    bool reverse = false;
};

struct PrinterModuleApi
{
    int abi = 0;
    // The installed print queues' names; false with the reason when no
    // print subsystem answers.
    bool (*printer_names)(QStringList* names, QString* error) = nullptr;
    // The paper sizes a queue reports, by Qt's names; false when the queue
    // is unknown or does not answer.
    bool (*page_size_names)(const QString& printer, QStringList* names) = nullptr;
    // A high-resolution printer on `printer` that paints from the paper's
    // corner; null with the reason when it cannot be made.
    QPagedPaintDevice* (*open_printer)(const QString& printer, QString* error) = nullptr;
    bool (*is_printer)(const QPagedPaintDevice* device) = nullptr;
    // For a printer only; each setting the printer did not keep is named in
    // `refused`.
    void (*apply_options)(QPagedPaintDevice* device, const PrinterOptions& options, QStringList* refused) = nullptr;
    void (*set_full_page)(QPagedPaintDevice* device) = nullptr;
    void (*set_document)(QPagedPaintDevice* device, const QString& name, const QString& creator) = nullptr;
    // Makes a printer paint at one dot a point; before painting begins.
    void (*paint_in_points)(QPagedPaintDevice* device) = nullptr;
};

inline constexpr int PRINTER_MODULE_ABI = 2;
inline constexpr char PRINTER_MODULE_NAME[] = "qh_printer_module";
inline constexpr char PRINTER_MODULE_ENTRY[] = "qh_printer_module_api";
