#pragma once

#include <QPointer>

class CanvasObjectItem;

// A freshly pasted canvas object. It is live (registered, with a stored row)
// from the moment it is built; when the holder drops it without putting it on
// a scene or under a parent, it is discarded with its row, so an abandoned
// paste leaves nothing behind in the case.
class PastedObject
{
public:
    PastedObject() = default;
    explicit PastedObject(CanvasObjectItem* item) : m_item(item) {}
    PastedObject(PastedObject&& other) noexcept : m_item(other.m_item) { other.m_item = nullptr; }
    PastedObject& operator=(PastedObject&& other) noexcept;
    PastedObject(const PastedObject&) = delete;
    PastedObject& operator=(const PastedObject&) = delete;
    ~PastedObject();

    CanvasObjectItem* get() const { return m_item.data(); }
    CanvasObjectItem* operator->() const { return m_item.data(); }
    explicit operator bool() const { return !m_item.isNull(); }

    // Unregisters the object (its row and its children's rows go) and deletes it.
    void discard();
    // Hands the object over; the caller owns it from here on.
    CanvasObjectItem* release();

private:
    QPointer<CanvasObjectItem> m_item;
};
