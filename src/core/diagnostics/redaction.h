#pragma once

#include <QString>
#include <QVariant>

// Case folders are named after the matter, so no folder chain may reach a log
// line: paths are reduced to their base name. Neither function throws.

// The word logged in place of an absent value.
inline constexpr const char* REDACTED_NONE = "<none>";

QString redact_path(const QString& path);
QString redact_path(const QVariant& value);

// Replaces every absolute path embedded in foreign text (file-system errors,
// child-process output) by its base name.
QString redact_text(const QString& text);
QString redact_text(const QVariant& value);
