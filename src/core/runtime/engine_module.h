#pragma once

#include <QFunctionPointer>
#include <QString>

// Engines whose libraries are many (libav's codecs and protocols, Tesseract
// and Poppler) live in modules loaded on first use, so the program starts
// without loading a hundred and more shared libraries it may never need.
namespace engine_module {

// The folders searched for a module, in order: $QH_MODULE_DIR, "modules"
// beside the program, ../lib/quillharbor/modules, then the build tree's.
QStringList search_folders();

// The named entry point of module `name` (e.g. "qh_libav_module"), loading
// the module once; null with a reason when it cannot be found or loaded.
// Safe on any thread.
QFunctionPointer resolve(const QString& name, const char* symbol, QString* error = nullptr);

} // namespace engine_module
