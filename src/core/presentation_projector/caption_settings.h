#pragma once

#include "core/engines/presentation/caption_style.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

// The `captions/` keys of the settings store: the band's look and the
// caption switch. Every read tolerates a value of any type.
namespace caption_settings {

inline constexpr std::pair<int, int> LINE_COUNT_RANGE{1, 4};
inline constexpr std::pair<int, int> BAND_PCT_RANGE{12, 40};
inline constexpr std::pair<int, int> FONT_PCT_RANGE{60, 200};
QStringList LAYOUTS();
// (key, default) for the eight keys.
QList<std::pair<QString, QVariant>> DEFAULTS();

bool get_enabled();
int get_line_count();
QString get_layout();
int get_band_pct();
int get_font_pct();
// An unreadable colour keeps the default colour of its key.
CaptionStyle current_style();
void set_value(const QString& key, const QVariant& value);
void restore_defaults();

} // namespace caption_settings
