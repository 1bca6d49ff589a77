#pragma once

#include "ui/preferences/preference_page.h"

#include <QList>
#include <QString>

#include <functional>

// One page of the Preferences window: the group it is listed under, its row
// text (both already translated), how it is built, and the key that can open
// the window on it (empty: it cannot be chosen first).
struct PageSpec
{
    QString bucket;
    QString label;
    std::function<PreferencePage*()> factory;
    QString id;
};

// The window opens on the Screenshots page unless told otherwise.
inline constexpr char DEFAULT_PAGE_ID[] = "snapshots";

// The catalogue, made afresh each time so its texts are in the language in
// force; nothing else decides which pages exist or their order.
QList<PageSpec> default_pages();
