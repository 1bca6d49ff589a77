#pragma once
// Journeys answer the program's file questions as a user picking a file would.
#include "ui/widgets/dialogs/file_dialogs.h"

#include <QString>

#include <optional>

// Answers the next file question with `path` and the filter whose text starts with `filter_start`.
struct ScriptedChooser
{
    ScriptedChooser(const QString& path, const QString& filter_start)
    {
        file_dialogs::set_provider(
            [path, filter_start](QWidget*, const file_dialogs::Question& q) -> std::optional<file_dialogs::Answer> {
                for (int i = 0; i < q.filters.size(); ++i)
                    if (q.filters.at(i).startsWith(filter_start))
                        return file_dialogs::Answer{path, i};
                return std::nullopt;
            });
    }
    ~ScriptedChooser() { file_dialogs::set_provider({}); }
};
