/*
 * Converts text properties between the record and the loosely typed map they are stored in.
 * Reading is tolerant: a value that is missing or unusable falls back to a default, and alignment
 * may be a number or a word. The comparison uses the same alignment reader, so two spellings of
 * one alignment count as equal.
 */
#include "core/focus/text_properties.h"

QVariantMap TextProperties::to_map() const
{
    return {{QStringLiteral("font_family"), font_family},
            {QStringLiteral("font_size"), font_size},
            {QStringLiteral("bold"), bold},
            {QStringLiteral("italic"), italic},
            {QStringLiteral("underline"), underline},
            {QStringLiteral("strikeout"), strikeout},
            {QStringLiteral("alignment"), int(alignment)}};
}

Qt::Alignment TextProperties::alignment_from(const QVariant& value)
{
    bool is_number = false;
    const int flags = value.toInt(&is_number);
    // Numbers are tried first, and a string of digits converts too. Flags may be combined with
    // vertical ones, so single bits are tested: AlignHCenter | AlignVCenter still reads as
    // centred.
    if (is_number) {
        const Qt::Alignment a(flags);
        if (a.testFlag(Qt::AlignHCenter))
            return Qt::AlignHCenter;
        if (a.testFlag(Qt::AlignRight))
            return Qt::AlignRight;
        return Qt::AlignLeft;
    }
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("center") || text == QLatin1String("centre"))
        return Qt::AlignHCenter;
    if (text == QLatin1String("right"))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

int TextProperties::parse_font_size(const QString& text)
{
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    // "14" gives 14, while "", "0", "-3" and "12.5" all give 12.
    return ok && size > 0 ? size : 12;
}

TextProperties TextProperties::from_map(const QVariantMap& map, int default_size)
{
    TextProperties p;
    p.font_size = default_size;
    if (const QString family = map.value(QStringLiteral("font_family")).toString(); !family.isEmpty())
        p.font_family = family;
    if (map.contains(QStringLiteral("font_size"))) {
        bool ok = false;
        const int size = map.value(QStringLiteral("font_size")).toInt(&ok);
        // A zero, negative or unreadable size leaves default_size in place.
        if (ok && size > 0)
            p.font_size = size;
    }
    p.bold = map.value(QStringLiteral("bold")).toBool();
    p.italic = map.value(QStringLiteral("italic")).toBool();
    p.underline = map.value(QStringLiteral("underline")).toBool();
    p.strikeout = map.value(QStringLiteral("strikeout")).toBool();
    if (map.contains(QStringLiteral("alignment")))
        p.alignment = alignment_from(map.value(QStringLiteral("alignment")));
    return p;
}

bool TextProperties::differs(const QVariantMap& current, const QVariantMap& incoming)
{
    // Only the incoming keys are visited, so an empty map never differs and extra keys in current
    // are ignored.
    for (auto it = incoming.cbegin(); it != incoming.cend(); ++it) {
        if (!current.contains(it.key()))
            return true;
        const QVariant& now = current.value(it.key());
        // Both sides are normalised first: a stored "center" equals the flag Qt::AlignHCenter that
        // to_map() writes as an int.
        if (it.key() == QLatin1String("alignment")) {
            if (alignment_from(now) != alignment_from(it.value()))
                return true;
        } else if (it.key() == QLatin1String("font_size")) {
            if (now.toInt() != it.value().toInt())
                return true;
        } else if (now != it.value()) {
            return true;
        }
    }
    return false;
}
