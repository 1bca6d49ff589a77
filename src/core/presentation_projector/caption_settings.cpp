/*
 * Keeps the caption preferences in the settings store and turns whatever is stored there into
 * usable values. Nothing is cached: every read and write asks for the settings object again, so a
 * change shows at the next read. Writes aren't checked, which leaves the getters to clamp numbers
 * and replace unknown layouts or colours.
 */
#include "core/presentation_projector/caption_settings.h"

#include "core/settings/app_settings.h"

#include <QColor>
#include <QSettings>

#include <algorithm>
#include <memory>

namespace caption_settings {

namespace {

const QString ENABLED = QStringLiteral("captions/enabled");
const QString LINE_COUNT = QStringLiteral("captions/line_count");
const QString LAYOUT = QStringLiteral("captions/layout");
const QString BAND_PCT = QStringLiteral("captions/band_pct");
const QString FONT_PCT = QStringLiteral("captions/font_pct");
const QString BAND_COLOR = QStringLiteral("captions/band_color");
const QString CURRENT_COLOR = QStringLiteral("captions/current_color");
const QString PRIOR_COLOR = QStringLiteral("captions/prior_color");

// Without a settings object the result is an invalid QVariant, which the getters treat like a key
// never written.
QVariant stored(const QString& key)
{
    const std::unique_ptr<QSettings> settings = app_settings();
    return settings ? settings->value(key) : QVariant();
}

int whole(const QString& key, int fallback, std::pair<int, int> range)
{
    const QVariant value = stored(key);
    int number = fallback;
    if (value.isValid()) {
        bool ok = false;
        const int read = value.toString().trimmed().toInt(&ok);
        // Text is tried first, so both 22 and " 22 " read as 22. A double such as 22.5 fails as
        // text and is converted as a number; the string "22.5" keeps the fallback.
        if (ok)
            number = read;
        else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int) {
            number = value.toInt(&ok);
            if (!ok)
                number = fallback;
        }
    }
    // With the band range of 12 to 40, a stored 50 reads as 40 and a stored 5 as 12.
    return std::clamp(number, range.first, range.second);
}

QColor colour(const QString& key, const QColor& fallback)
{
    const QColor parsed(stored(key).toString().trimmed());
    return parsed.isValid() ? parsed : fallback;
}

} // namespace

QStringList LAYOUTS() { return {QStringLiteral("bottom"), QStringLiteral("centered")}; }

// The getters repeat these numbers, the layout and the enabled state as their own fallbacks, so a
// default has to change in both places.
QList<std::pair<QString, QVariant>> DEFAULTS()
{
    return {{ENABLED, true},
            {LINE_COUNT, 3},
            {LAYOUT, QStringLiteral("bottom")},
            {BAND_PCT, 22},
            {FONT_PCT, 100},
            {BAND_COLOR, QStringLiteral("#08080A")},
            {CURRENT_COLOR, QStringLiteral("#FFFFFF")},
            {PRIOR_COLOR, QStringLiteral("#96989E")}};
}

bool get_enabled()
{
    const QVariant value = stored(ENABLED);
    if (!value.isValid())
        return true;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Some settings formats hand a boolean back as text. Beyond "1", "true" and "yes" in any case,
    // everything present reads as off.
    const QString text = value.toString().trimmed().toLower();
    return text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("yes");
}

int get_line_count() { return whole(LINE_COUNT, 3, LINE_COUNT_RANGE); }

QString get_layout()
{
    const QString text = stored(LAYOUT).toString();
    // The match is exact, so "Centered" falls back to "bottom".
    return LAYOUTS().contains(text) ? text : QStringLiteral("bottom");
}

int get_band_pct() { return whole(BAND_PCT, 22, BAND_PCT_RANGE); }

int get_font_pct() { return whole(FONT_PCT, 100, FONT_PCT_RANGE); }

CaptionStyle current_style()
{
    CaptionStyle style;
    // Percentages become factors here: 22 gives 0.22.
    style.band_fraction = get_band_pct() / 100.0;
    style.font_scale = get_font_pct() / 100.0;
    style.band_color = colour(BAND_COLOR, DEFAULT_CAPTION_STYLE.band_color);
    style.current_color = colour(CURRENT_COLOR, DEFAULT_CAPTION_STYLE.current_color);
    style.prior_color = colour(PRIOR_COLOR, DEFAULT_CAPTION_STYLE.prior_color);
    return style;
}

void set_value(const QString& key, const QVariant& value)
{
    if (const std::unique_ptr<QSettings> settings = app_settings())
        settings->setValue(key, value);
}

void restore_defaults()
{
    const std::unique_ptr<QSettings> settings = app_settings();
    if (!settings)
        return;
    // Defaults are written out as values; the keys aren't removed.
    for (const auto& [key, value] : DEFAULTS())
        settings->setValue(key, value);
}

} // namespace caption_settings
