// Qt's print support side of printing, built as a module the program loads
// with the first printer it lists or opens.
#include "core/services/printing/printer_module_api.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <exception>

namespace {

// Null for a null device as well as for one that is no QPrinter, so the functions built on it
// leave both alone.
QPrinter* printer_of(QPagedPaintDevice* device) { return dynamic_cast<QPrinter*>(device); }

// The list is built aside and handed over only when complete, so a failure leaves the caller's
// `names` as it was. Both pointers are written without a check and must not be null.
bool printer_names(QStringList* names, QString* error)
{
    try {
        QStringList out;
        for (const QPrinterInfo& printer : QPrinterInfo::availablePrinters())
            if (!printer.printerName().isEmpty())
                out.append(printer.printerName());
        *names = out;
        return true;
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
}

// A known queue that reports no sizes still answers true, with an empty list; false is kept for an
// unknown queue or an exception.
bool page_size_names(const QString& printer, QStringList* names)
{
    try {
        const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
        if (info.isNull())
            return false;
        QStringList out;
        for (const QPageSize& size : info.supportedPageSizes())
            out.append(size.name());
        *names = out;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The caller owns the returned device; printers::open puts it into a unique_ptr at once.
QPagedPaintDevice* open_printer(const QString& printer, QString* error)
{
    try {
        auto* device = new QPrinter(QPrinter::HighResolution);
        device->setPrinterName(printer);
        // Margins count from the paper's edge, as the preview measures them.
        device->setFullPage(true);
        return device;
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
        return nullptr;
    }
}

bool is_printer(const QPagedPaintDevice* device) { return dynamic_cast<const QPrinter*>(device) != nullptr; }

// Each setting is written and then read back, because the setters return nothing and a printer may
// not keep the value. With 3 copies asked and copyCount() reading 1 afterwards, "copies" joins
// `refused` and the remaining settings are still applied.
void apply_options(QPagedPaintDevice* device, const PrinterOptions& options, QStringList* refused)
{
    QPrinter* printer = printer_of(device);
    if (!printer)
        return;
    // `refused` is touched only when a setting was not kept, but must be valid for that case.
    const auto check = [refused](bool held, const char* setting) {
        if (!held)
            refused->append(QString::fromLatin1(setting));
    };
    printer->setCopyCount(options.copies);
    check(printer->copyCount() == options.copies, "copies");
    printer->setCollateCopies(options.collate);
    check(printer->collateCopies() == options.collate, "collation");
    // Any value besides None and LongEdge ends up as short side, so a new Duplex value would need
    // its own branch here.
    const QPrinter::DuplexMode duplex = options.duplex == qh::printing::Duplex::None ? QPrinter::DuplexNone
        : options.duplex == qh::printing::Duplex::LongEdge                           ? QPrinter::DuplexLongSide
                                                                                     : QPrinter::DuplexShortSide;
    printer->setDuplex(duplex);
    check(printer->duplex() == duplex, "duplex");
    const QPrinter::ColorMode color = options.grayscale ? QPrinter::GrayScale : QPrinter::Color;
    printer->setColorMode(color);
    check(printer->colorMode() == color, "colour mode");
    const QPrinter::PageOrder order = options.reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst;
    printer->setPageOrder(order);
    check(printer->pageOrder() == order, "page order");
}

// Without full page, QPrinter puts its origin at the corner of the printable area and a sheet laid
// out from the paper's edge would shift.
void set_full_page(QPagedPaintDevice* device)
{
    if (QPrinter* printer = printer_of(device))
        printer->setFullPage(true);
}

void set_document(QPagedPaintDevice* device, const QString& name, const QString& creator)
{
    if (QPrinter* printer = printer_of(device)) {
        printer->setDocName(name);
        printer->setCreator(creator);
    }
}

// At 72 dots an inch one unit is one point: a sheet 8.5 inches wide is 612 units across. This
// replaces the high resolution that open_printer chose.
void paint_in_points(QPagedPaintDevice* device)
{
    // Printing goes through Qt's PDF engine to the queue: the resolution is
    // the unit the sheet is painted in, and pictures keep their own detail.
    if (QPrinter* printer = printer_of(device))
        printer->setResolution(72);
}

} // namespace

// C linkage keeps the symbol's name plain, so it can be looked up by the text in
// PRINTER_MODULE_ENTRY; renaming one means renaming the other. The table is static, so callers
// must not free it.
extern "C" Q_DECL_EXPORT const PrinterModuleApi* qh_printer_module_api()
{
    // The entries are matched by position and must follow the field order of PrinterModuleApi.
    // set_full_page and paint_in_points share one signature, so swapping those two would still
    // compile.
    static const PrinterModuleApi api{PRINTER_MODULE_ABI, &printer_names, &page_size_names,
                                      &open_printer,      &is_printer,    &apply_options,
                                      &set_full_page,     &set_document,  &paint_in_points};
    return &api;
}
