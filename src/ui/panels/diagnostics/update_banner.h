#pragma once

#include "ui/panels/diagnostics/corner_banner.h"

// "QuillHarbor {version} is available — Download"; closing it lasts for
// the run only.
class UpdateBanner : public CornerBanner
{
    Q_OBJECT

public:
    UpdateBanner(const QString& version, const QString& download_page, QWidget* parent);
};
