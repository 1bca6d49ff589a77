#pragma once

#include <QGraphicsItem>

// Scene items that are user-interface decoration (grids, drag feedback,
// handles) carry this mark and are left out of renders and clipboard copies.
namespace ui_overlay {

inline constexpr int DATA_KEY = 0x5148; // QGraphicsItem::data slot holding the mark

inline void mark(QGraphicsItem* item) { item->setData(DATA_KEY, true); }
inline bool is_ui_overlay(const QGraphicsItem* item) { return item && item->data(DATA_KEY).toBool(); }

} // namespace ui_overlay
