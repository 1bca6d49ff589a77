/*
 * Builds the program's folder paths anew on each call, resources through app_paths and per-user
 * folders under the home directory; QDir::filePath just joins text, so neither per-user folder is
 * created here.
 */
#include "config/config.h"

#include "core/runtime/app_paths.h"

#include <QDir>

namespace config {

QString BASE_DIR() { return app_paths::app_root(); }
QString UI_IMAGES_DIR() { return app_paths::resource_path({"ui", "UI_images"}); }
QString CANVAS_STAGE_DIR() { return app_paths::resource_path({"canvas_stage"}); }
QString WORKBENCH_DIR() { return QDir(QDir::homePath()).filePath(QStringLiteral("Documents/QuillHarbor")); }
QString STYLES_DIR() { return app_paths::resource_path({"ui", "styles"}); }
QString STATE_DIR() { return QDir(QDir::homePath()).filePath(QStringLiteral(".quillharbor")); }

} // namespace config
