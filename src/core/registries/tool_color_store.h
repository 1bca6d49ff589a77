#pragma once

#include <QString>

#include <optional>

// What the UI state registry needs of the per-case tool colour store of the
// colour subsystem (channels "highlight.box" and "highlight.text").
class ToolColorStore
{
public:
    virtual ~ToolColorStore() = default;

    // The channel's colour as hexadecimal text (the open case's value, else
    // the user's default, else the shipped default); none for an unknown key.
    virtual std::optional<QString> get_color(const QString& key) const = 0;
    // Keeps the value (on the open case, or in memory with no case open);
    // false for an unknown key, empty text or a refused write.
    virtual bool set_color(const QString& key, const QString& color) = 0;
};
