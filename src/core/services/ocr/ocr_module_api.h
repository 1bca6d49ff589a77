#pragma once

#include "core/engines/ocr/recognizer.h"
#include "core/services/ocr/ocr_document_reader.h"

// What the program and its OCR module share. Tesseract and Poppler are loaded
// with the first page read, not at start-up; see core/runtime/engine_module.h.
struct OcrModuleApi
{
    int abi = 0;
    // A Tesseract engine over the language data in `folder`; it loads the
    // model at its first page and throws std::runtime_error on failure.
    ocr::Recognizer* (*create_tesseract)(const QString& folder, const QString& language) = nullptr;
    // Poppler's text reader of a PDF; null for a file that cannot be opened
    // or is locked by a password.
    OcrDocumentReader* (*open_poppler_reader)(const QString& path) = nullptr;
};

inline constexpr int OCR_MODULE_ABI = 3;
inline constexpr char OCR_MODULE_NAME[] = "qh_ocr_module";
inline constexpr char OCR_MODULE_ENTRY[] = "qh_ocr_module_api";
using OcrModuleEntry = const OcrModuleApi* (*)();

// The module, loaded once; null with the reason when it is missing.
const OcrModuleApi* ocr_module(QString* error = nullptr);
