#pragma once

#include <QString>
#include <QVariant>

// Case folders and documents are named after the matter and the people in
// it, so neither a folder chain nor a file name may reach a log line: a path
// becomes "<name>" and its file type ("<name>.pdf"). Debug lines that need
// the name use debug_name. None of these functions throws.

// The word logged in place of an absent value.
inline constexpr const char* REDACTED_NONE = "<none>";

QString redact_path(const QString& path);
QString redact_path(const QVariant& value);

// The base name of a path, for debug lines only.
QString debug_name(const QString& path);

// Replaces every absolute path embedded in foreign text (file-system errors,
// child-process output) as redact_path does.
QString redact_text(const QString& text);
QString redact_text(const QVariant& value);
