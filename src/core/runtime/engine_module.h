#pragma once

#include <QFunctionPointer>
#include <QString>

#include <mutex>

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

// The table of functions module `name` hands out through `symbol`, loaded
// once per table type; null with the reason when the module cannot be loaded
// or its table is of another `abi` (then "the <what> module is of another
// version"). `accept` may prepare the table, or refuse it, before it is kept.
template <typename Api>
const Api* table(const char* name, const char* symbol, int abi, const char* what, QString* error,
                 bool (*accept)(const Api&) = nullptr)
{
    static std::once_flag once;
    static const Api* api = nullptr;
    static QString failure;
    std::call_once(once, [&] {
        QString reason;
        using Entry = const Api* (*)();
        const auto entry = reinterpret_cast<Entry>(resolve(QString::fromLatin1(name), symbol, &reason));
        const Api* found = entry ? entry() : nullptr;
        if (found && found->abi == abi && (!accept || accept(*found)))
            api = found;
        else
            failure = found ? QStringLiteral("the %1 module is of another version").arg(QLatin1String(what)) : reason;
    });
    if (!api && error)
        *error = failure;
    return api;
}

} // namespace engine_module
