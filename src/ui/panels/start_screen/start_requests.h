#pragma once

#include "core/engines/intake/intake_mode.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace start_screen {

// The new case page's create_requested: what the user filled in.
struct NewCaseRequest
{
    QString case_name;
    QString base_dir;
    // Stored as the case's project metadata, key for key.
    QVariantMap metadata;
    bool auto_sort = true;
    bool copy_linked = true;
};

// The start screen's case_selected: the case the shell opens (the switch
// starts inside the emission and settles over later turns).
struct CaseOpenRequest
{
    QString path;
    QString case_name; // empty when the screen did not name it

    bool operator==(const CaseOpenRequest& other) const { return path == other.path && case_name == other.case_name; }
};

// The start screen's intake_completed: what a filing or an import left.
struct IntakeReport
{
    intake::IntakeMode mode = intake::IntakeMode::AUTO_SORT;
    QString project_dir;
    QStringList paths;
    QStringList failed; // not filed, and never read (pipes, devices)
    QStringList open_on_canvas;
};

} // namespace start_screen

Q_DECLARE_METATYPE(start_screen::NewCaseRequest)
Q_DECLARE_METATYPE(start_screen::CaseOpenRequest)
Q_DECLARE_METATYPE(start_screen::IntakeReport)
