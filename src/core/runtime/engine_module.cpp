/*
 * Loads engine libraries on demand and looks up their entry points. resolve() walks
 * search_folders() in order the first time a module name is asked for, then keeps the outcome,
 * library or error, in a map shared by all threads under one mutex. Later calls for that name go
 * straight to the symbol lookup or the stored error.
 */
#include "core/runtime/engine_module.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>

#include <map>
#include <memory>

namespace engine_module {

namespace {

Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("core.runtime.engine_module"));
    return l;
}

struct Loaded
{
    // Null marks a module that failed to load; error then holds the reason.
    std::unique_ptr<QLibrary> library;
    QString error;
};

} // namespace

QStringList search_folders()
{
    QStringList folders;
    const QString explicit_dir = qEnvironmentVariable("QH_MODULE_DIR");
    if (!explicit_dir.isEmpty())
        folders << explicit_dir;
    if (QCoreApplication::instance()) {
        const QString app_dir = QCoreApplication::applicationDirPath();
        folders << QDir(app_dir).filePath(QStringLiteral("modules"))
                << QDir(app_dir).filePath(QStringLiteral("../lib/quillharbor/modules"));
    }
#ifdef QH_MODULE_BUILD_DIR
    folders << QStringLiteral(QH_MODULE_BUILD_DIR);
#endif
    return folders;
}

QFunctionPointer resolve(const QString& name, const char* symbol, QString* error)
{
    static QMutex mutex;
    static std::map<QString, Loaded> modules;
    // Held through the load as well, so a second thread asking for the same module waits instead
    // of loading it again.
    QMutexLocker lock(&mutex);
    auto it = modules.find(name);
    if (it == modules.end()) {
        Loaded loaded;
        for (const QString& folder : search_folders()) {
            const QString base = QDir(folder).filePath(name);
            // Skipping folders without a candidate file keeps a real load error from being
            // replaced by a later "not found" one.
            if (!QFileInfo::exists(base + QStringLiteral(".so")) && !QFileInfo::exists(base + QStringLiteral(".dll")) &&
                !QFileInfo::exists(base + QStringLiteral(".dylib")))
                continue;
            auto library = std::make_unique<QLibrary>(base);
            if (library->load()) {
                loaded.library = std::move(library);
                break;
            }
            // The search goes on after a failed load; if no folder succeeds, the last failure is
            // the one reported.
            loaded.error = library->errorString();
        }
        if (!loaded.library) {
            if (loaded.error.isEmpty())
                loaded.error = QStringLiteral("the module %1 is not installed").arg(name);
            log().warning(QStringLiteral("Engine module not loaded: %1").arg(redact_text(loaded.error)));
        }
        // Failures are stored too, so a module added later is not picked up until the program
        // restarts, and the warning is logged once.
        it = modules.emplace(name, std::move(loaded)).first;
    }
    if (!it->second.library) {
        if (error)
            *error = it->second.error;
        return nullptr;
    }
    QFunctionPointer entry = it->second.library->resolve(symbol);
    if (!entry && error)
        *error = QStringLiteral("the module %1 has no entry %2").arg(name, QString::fromLatin1(symbol));
    return entry;
}

} // namespace engine_module
