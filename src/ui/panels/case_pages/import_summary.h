#pragma once

#include "core/engines/intake/intake_plan.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// The facts the import page tells about a plan, in a fixed order (users
// learn positions). Pure: no disk, no context, no translation.
namespace import_summary {

struct Line
{
    QString kind; // stable identifier, never shown
    QVariantMap params; // named values for the text
    std::optional<qint64> n;
    bool operator==(const Line&) const = default;
};

// `total_bytes`: planned bytes; `free`: free bytes of the case volume, none
// when unknown; `fits`: whether the plan fits.
QList<Line> summary_lines(const intake::IntakePlan& plan, qint64 total_bytes, std::optional<qint64> free, bool fits);

// The shown, translated text of a line; empty for a kind it does not know.
QString render_summary_line(const Line& line);

} // namespace import_summary
