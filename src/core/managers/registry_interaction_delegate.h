#pragma once

#include <QString>

// The interaction manager as the object registry sees it. Optional: set
// after construction; without one the registry keeps the flags itself.
class RegistryInteractionDelegate
{
public:
    virtual ~RegistryInteractionDelegate() = default;
    virtual void set_interaction_mode(const QString& object_id, const QString& mode) = 0;
    virtual void set_in_drawing_mode(bool on) = 0;
    virtual void set_handles_suppressed(bool on) = 0;
    virtual void set_resizing(bool on) = 0;
};
