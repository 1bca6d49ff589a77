#pragma once

#include "core/engines/pdf/search_hits.h"
#include "core/runtime/engine_module.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <mutex>

// What the program and its Qt Pdf module share. Qt Pdf (and the PDF engine it
// carries) is loaded with the first PDF opened, not at start-up; see
// core/runtime/engine_module.h.
struct QtPdfDocument;

struct QtPdfModuleApi
{
    int abi = 0;
    // An open document, or null with Qt Pdf's status name in `status`.
    QtPdfDocument* (*open)(const QString& path, QString* status) = nullptr;
    void (*close)(QtPdfDocument* doc) = nullptr;
    int (*page_count)(const QtPdfDocument* doc) = nullptr;
    QSizeF (*page_point_size)(const QtPdfDocument* doc, int page) = nullptr;
    // The page at `size` pixels as Qt Pdf paints it (unpainted paper transparent).
    QImage (*render)(QtPdfDocument* doc, int page, const QSize& size, bool show_annotations) = nullptr;
    // Hits on pages first..last, pages with none left out.
    QList<SearchHit> (*search)(QtPdfDocument* doc, const QString& query, int first, int last) = nullptr;
    bool (*is_password_protected)(const QString& path) = nullptr;
};

inline constexpr int QT_PDF_MODULE_ABI = 1;
inline constexpr char QT_PDF_MODULE_NAME[] = "qh_qt_pdf_module";
inline constexpr char QT_PDF_MODULE_ENTRY[] = "qh_qt_pdf_module_api";
using QtPdfModuleEntry = const QtPdfModuleApi* (*)();

// The module, loaded once; null with the reason when it is missing.
inline const QtPdfModuleApi* qt_pdf_module(QString* error = nullptr)
{
    return engine_module::table<QtPdfModuleApi>(QT_PDF_MODULE_NAME, QT_PDF_MODULE_ENTRY, QT_PDF_MODULE_ABI, "PDF",
                                                error);
}
