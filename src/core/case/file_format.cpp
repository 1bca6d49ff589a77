/*
 * Converts between FormatKind and its persisted text keys, with the switch in format_kind_key as
 * the single place where the keys are spelled.
 */
#include "core/case/file_format.h"

QString format_kind_key(FormatKind kind)
{
    switch (kind) {
    case FormatKind::DOCUMENT:
        return QStringLiteral("document");
    case FormatKind::IMAGE:
        return QStringLiteral("image");
    case FormatKind::VIDEO:
        return QStringLiteral("video");
    case FormatKind::AUDIO:
        return QStringLiteral("audio");
    case FormatKind::TRANSCRIPT:
        return QStringLiteral("transcript");
    case FormatKind::PROJECT:
        return QStringLiteral("project");
    }
    return QString();
}

// Tries each listed kind through format_kind_key, so a new kind must join this list too or its key
// will not read back. Unknown or empty text gives no value.
std::optional<FormatKind> format_kind_from_key(const QString& key)
{
    for (const FormatKind kind : {FormatKind::DOCUMENT, FormatKind::IMAGE, FormatKind::VIDEO, FormatKind::AUDIO,
                                  FormatKind::TRANSCRIPT, FormatKind::PROJECT}) {
        if (format_kind_key(kind) == key)
            return kind;
    }
    return std::nullopt;
}
