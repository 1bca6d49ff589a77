#pragma once

#include "core/runtime/engine_module.h"

#include <QImage>
#include <QSize>
#include <QString>

// What the program and its Poppler page module share: pages that carry form
// fields are drawn by Poppler, which draws each field's appearance stream as
// viewers show it (Qt Pdf leaves widgets out without a form-fill
// environment). Poppler is loaded with the first such page, not with every
// PDF; see core/runtime/engine_module.h.
struct PopplerPageDocument;

struct PopplerPageModuleApi
{
    int abi = 0;
    // An open document, or null for a file Poppler cannot open or that is
    // locked by a password.
    PopplerPageDocument* (*open)(const QString& path) = nullptr;
    void (*close)(PopplerPageDocument* doc) = nullptr;
    // The page as it is shown (crop box, turned by its /Rotate) on white
    // paper, `size` pixels at `dpi`, with its annotations and form fields;
    // null outside the document or on failure. The image holds Poppler's own
    // buffer, opaque RGB32.
    QImage (*render)(PopplerPageDocument* doc, int page, double dpi, const QSize& size) = nullptr;
};

inline constexpr int POPPLER_PAGE_MODULE_ABI = 1;
inline constexpr char POPPLER_PAGE_MODULE_NAME[] = "qh_poppler_page_module";
inline constexpr char POPPLER_PAGE_MODULE_ENTRY[] = "qh_poppler_page_module_api";

// The module, loaded once; null with the reason when it is missing.
inline const PopplerPageModuleApi* poppler_page_module(QString* error = nullptr)
{
    return engine_module::table<PopplerPageModuleApi>(POPPLER_PAGE_MODULE_NAME, POPPLER_PAGE_MODULE_ENTRY,
                                                      POPPLER_PAGE_MODULE_ABI, "PDF form", error);
}
