/*
 * Forwards metadata calls to a table of function pointers that a separately loaded module
 * supplies. Each call fetches the table first; without one, orientation falls back to 1 while the
 * others throw with the loader's reason behind their own prefix. When reading or clearing reports
 * false, its text becomes a std::runtime_error here, so callers deal with exceptions although the
 * table itself speaks in flags.
 */
#include "core/pictures/image_metadata.h"

#include "core/runtime/engine_module.h"
#include "core/pictures/image_metadata_module_api.h"

#include <mutex>
#include <stdexcept>

namespace image_metadata {

namespace {

// exiv2 lives in a module loaded here once: linked into the program it was
// loaded and relocated at every start for a scrub most runs never make.
const ImageMetadataModuleApi* module(QString* error)
{
    return engine_module::table<ImageMetadataModuleApi>(IMAGE_METADATA_MODULE_NAME, IMAGE_METADATA_MODULE_ENTRY,
                                                        IMAGE_METADATA_MODULE_ABI, "image metadata", error);
}

[[noreturn]] void fail(const QString& reason) { throw std::runtime_error(reason.toStdString()); }

} // namespace

QVariantMap read_fields(const QString& path)
{
    QString error;
    const ImageMetadataModuleApi* api = module(&error);
    if (!api)
        fail(QStringLiteral("unreadable image metadata: ") + error);
    QVariantMap fields;
    if (!api->read_fields(path, &fields, &error))
        fail(error);
    return fields;
}

int orientation(const QString& path)
{
    // No reason is asked for, because a missing module gives the same answer as a missing tag.
    const ImageMetadataModuleApi* api = module(nullptr);
    return api ? api->orientation(path) : 1;
}

void clear_all(const QString& path)
{
    QString error;
    const ImageMetadataModuleApi* api = module(&error);
    if (!api)
        fail(QStringLiteral("image metadata not removed: ") + error);
    if (!api->clear_all(path, &error))
        fail(error);
}

QString jpeg_damage(const QString& path)
{
    QString error;
    const ImageMetadataModuleApi* api = module(&error);
    if (!api)
        fail(QStringLiteral("picture not checked: ") + error);
    QString damage;
    // Damage is a normal result, returned as text and not thrown.
    return api->jpeg_decodes_whole(path, &damage) ? QString() : damage;
}

} // namespace image_metadata
