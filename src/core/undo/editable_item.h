#pragma once

#include <QLineF>

// What the item commands, the selection manager, the scene sync service and
// the renderer ask of a canvas item beyond CanvasObjectItem. An item
// implements it next to CanvasObjectItem (found with dynamic_cast); the
// defaults describe an item that has none of these traits.
class EditableItem
{
public:
    virtual ~EditableItem() = default;

    // A line item's geometry setter; false when the item keeps no line.
    virtual bool set_line(const QLineF&) { return false; }

    // Read by the stability test: the item is still being built or rebuilt.
    bool is_under_construction() const { return m_is_under_construction; }
    void set_under_construction(bool value) { m_is_under_construction = value; }

protected:
    bool m_is_under_construction = false;

public:
    bool is_rebuilding() const { return m_is_rebuilding; }
    void set_rebuilding(bool value) { m_is_rebuilding = value; }

protected:
    bool m_is_rebuilding = false;

public:
    // A flag timeline's fixed anchor flag: never deleted on its own.
    bool is_anchor = false;
    // A map deletes its object children with it.
    bool is_map = false;
    // Names of these are not edited through "user_name".
    bool is_flag_legend = false;
    bool is_flag_timeline = false;
    bool is_flag = false;
    bool is_reference = false;
    // Part of another object's drawing, never painted on its own in a thumbnail.
    bool is_internal = false;
};
