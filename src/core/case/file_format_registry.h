#pragma once

#include "core/case/file_format.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

// The one catalogue of accepted file formats. Every door through which files
// enter asks it instead of carrying its own extension list. No disk access.
namespace file_format_registry {

// The rows in registry order.
const QList<FileFormat>& FORMATS();

// Lower-case extension with its dot; a "#page=" fragment is ignored, a name
// that is only a dot-suffix (".pdf") has none.
QString ext(const QString& path);

std::optional<FileFormat> format_for(const QString& path);
std::optional<FormatKind> kind_for(const QString& path);
bool is_supported(const QString& path);
bool is_kind(const QString& path, std::initializer_list<FormatKind> kinds);
// Scrap for an unsupported path.
CaseBucket bucket_for(const QString& path);
QStringList extensions_for(std::initializer_list<FormatKind> kinds);
QStringList placeable_extensions_for(std::initializer_list<FormatKind> kinds);
// Translated at call time.
QString display_label(const FileFormat& format);
// (translated label, extensions) per importable row; absent kinds = every row.
QList<QPair<QString, QStringList>> dialog_filters(const std::optional<QList<FormatKind>>& kinds = std::nullopt);

} // namespace file_format_registry
