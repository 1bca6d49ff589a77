#pragma once

#include <QString>

// Which of the two colour channels, fill and line, an item and a tool mode
// take. Plain values only: the item's classification and the mode's texts.
namespace color_support {

struct Support
{
    bool fill = false;
    bool line = false;
    bool any() const { return fill || line; }
    friend bool operator==(const Support&, const Support&) = default;
};

struct ItemFacts
{
    QString entity_type = QStringLiteral("UNKNOWN");
    bool is_annotation = false;
    bool is_shape = false;
    QString class_name;
    bool is_flag = false;
};

// The item part alone.
Support for_item(const ItemFacts& item);
// The mode part alone ("select", "highlight", ...; subtype as the tool names it).
Support for_mode(const QString& mode, const QString& subtype);
// A channel is supported when either part supports it.
Support get_color_support(const ItemFacts& item, const QString& mode = {}, const QString& subtype = {});

} // namespace color_support
