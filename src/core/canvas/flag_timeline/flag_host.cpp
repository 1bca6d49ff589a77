/*
 * Cross-casts a graphics item to its FlagHost interface; null stays null.
 */
#include "core/canvas/flag_timeline/flag_host.h"

#include <QGraphicsItem>

FlagHost* as_flag_host(QGraphicsItem* item) { return dynamic_cast<FlagHost*>(item); }

const FlagHost* as_flag_host(const QGraphicsItem* item) { return dynamic_cast<const FlagHost*>(item); }
