#pragma once

#include <QIcon>

#include <functional>

// An icon that `make` draws the first time it is painted or measured, then
// keeps; never null. Icons of menus and pages that do not show at start
// cost nothing until they do.
QIcon deferred_icon(std::function<QIcon()> make);
