#pragma once

#include "ui/panels/diagnostics/corner_banner.h"

#include <functional>

// "QuillHarbor recovered from a crash. Send a diagnostic report?"
class CrashReportBanner : public CornerBanner
{
    Q_OBJECT

public:
    CrashReportBanner(QWidget* parent, std::function<void()> review, std::function<void()> dismiss,
                      std::function<void()> preferences = {});
};
