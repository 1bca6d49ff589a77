#pragma once

#include <QObject>

// The window that owns the Preferences window; the title bar's settings
// button asks it to open.
class PreferencesHost
{
public:
    virtual ~PreferencesHost() = default;
    virtual void open_preferences() = 0;
};

#define QH_PREFERENCES_HOST_IID "org.quillharbor.PreferencesHost"
Q_DECLARE_INTERFACE(PreferencesHost, QH_PREFERENCES_HOST_IID)
