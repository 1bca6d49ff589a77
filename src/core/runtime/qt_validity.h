#pragma once

#include <QObject>
#include <QPointer>

// The one liveness test for Qt objects. A QPointer clears itself when its
// object is destroyed, so asking it never touches freed memory.
template <typename T>
bool is_valid(const QPointer<T>& ref)
{
    return !ref.isNull();
}

inline bool is_valid(std::nullptr_t) { return false; }
