#pragma once

#include <QObject>

// The way back after following a slide link, as the canvas's Back button and
// Escape use it. The object behind it also signals can_go_back_changed(bool).
class SlideBackNavigator
{
public:
    virtual ~SlideBackNavigator() = default;
    virtual bool can_go_back() const = 0;
    virtual bool back() = 0;
};

#define QH_SLIDE_BACK_NAVIGATOR_IID "org.quillharbor.SlideBackNavigator"
Q_DECLARE_INTERFACE(SlideBackNavigator, QH_SLIDE_BACK_NAVIGATOR_IID)
