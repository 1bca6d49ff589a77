#pragma once

#include <QString>
#include <QVariantMap>
#include <Qt>

// The text properties a focus bar edits on a text box or stamp: one record
// with the keys font_family, font_size, bold, italic, underline, strikeout
// and alignment (Qt alignment flags in maps; "left", "center", "right" read too).
struct TextProperties
{
    QString font_family = QStringLiteral("Arial");
    int font_size = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    Qt::Alignment alignment = Qt::AlignLeft;

    QVariantMap to_map() const;
    // Missing keys take the record's defaults; `default_size` for the size.
    static TextProperties from_map(const QVariantMap& map, int default_size = 12);
    // A size text as typed: a whole number, else 12.
    static int parse_font_size(const QString& text);
    // Qt alignment from a stored value (an int flag or "left"/"center"/"right").
    static Qt::Alignment alignment_from(const QVariant& value);
    // Whether any key of `incoming` differs from `current` (a key missing
    // from `current` counts as different).
    static bool differs(const QVariantMap& current, const QVariantMap& incoming);

    bool operator==(const TextProperties& other) const = default;
};
