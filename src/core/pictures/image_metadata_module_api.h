#pragma once

#include <QString>
#include <QVariantMap>

// What the program and its image metadata module share. exiv2 is loaded with
// the first image scrubbed or read, not at start-up; see
// core/runtime/engine_module.h. Nothing is thrown across the boundary: a
// failure comes back as false with its reason.
struct ImageMetadataModuleApi
{
    int abi = 0;
    bool (*read_fields)(const QString& path, QVariantMap* fields, QString* error) = nullptr;
    // 1 when absent or unreadable.
    int (*orientation)(const QString& path) = nullptr;
    bool (*clear_all)(const QString& path, QString* error) = nullptr;
    // False with the decoder's complaint when a JPEG is cut or corrupt.
    bool (*jpeg_decodes_whole)(const QString& path, QString* damage) = nullptr;
};

inline constexpr int IMAGE_METADATA_MODULE_ABI = 2;
inline constexpr char IMAGE_METADATA_MODULE_NAME[] = "qh_image_metadata_module";
inline constexpr char IMAGE_METADATA_MODULE_ENTRY[] = "qh_image_metadata_module_api";
using ImageMetadataModuleEntry = const ImageMetadataModuleApi* (*)();
