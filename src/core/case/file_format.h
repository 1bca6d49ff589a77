#pragma once

#include "core/storage/case_bucket.h"

#include <QString>
#include <QStringList>

#include <optional>

// The coarse category of a format; the values are persisted keys.
enum class FormatKind { DOCUMENT, IMAGE, VIDEO, AUDIO, TRANSCRIPT, PROJECT };

QString format_kind_key(FormatKind kind);
std::optional<FormatKind> format_kind_from_key(const QString& key);

// One format family. `object_type` is empty for a sidecar that is filed but
// never placed. `notes` is a free remark and not part of equality.
struct FileFormat
{
    FormatKind kind = FormatKind::DOCUMENT;
    QStringList extensions;
    CaseBucket bucket = CaseBucket::Scrap;
    QString label;
    bool can_import = true;
    bool can_export = false;
    QString object_type;
    QString notes;

    bool has_object_type() const { return !object_type.isEmpty(); }
    bool operator==(const FileFormat& other) const
    {
        return kind == other.kind && extensions == other.extensions && bucket == other.bucket && label == other.label &&
            can_import == other.can_import && can_export == other.can_export && object_type == other.object_type;
    }
};
