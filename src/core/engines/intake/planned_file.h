#pragma once

#include <QString>

namespace intake {

// One source file and the decision about it. `bucket` is the bucket's folder
// name ("Exhibits", ...), a persisted key.
struct PlannedFile
{
    QString source;
    QString dest;
    QString bucket;
    bool copied = false;
    bool supported = false;
    bool already_present = false;

    // A collision forced a name other than the source's.
    bool renamed() const;
    bool operator==(const PlannedFile&) const = default;
};

// The last path component, with either separator.
QString file_name_of(const QString& path);

} // namespace intake
