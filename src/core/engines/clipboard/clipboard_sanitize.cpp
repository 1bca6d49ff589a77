/*
 * Checks single values, strips matching patterns from SVG text and writes numbers as text. A
 * colour or number that fails its check becomes the caller's fallback, while sanitize_svg deletes
 * what matches and keeps the rest.
 */
#include "core/engines/clipboard/clipboard_sanitize.h"

#include <QRegularExpression>

#include <cmath>

namespace clipboard_sanitize {

QString safe_color(const QVariant& value, const QString& fallback)
{
    // Both anchors are needed to test the whole text: "red;x" gives the fallback, and so does
    // "red" with a trailing newline, which "$" would accept.
    static const QRegularExpression safe(QStringLiteral("\\A(?:#[0-9A-Fa-f]{3,8}|[A-Za-z]+)\\z"));
    const QString text = value.toString();
    return safe.match(text).hasMatch() ? text : fallback;
}

double num(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

double num(const QVariant& value, double fallback)
{
    if (!value.isValid() || value.isNull())
        return fallback;
    bool ok = false;
    const double v = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                          : value.toDouble(&ok);
    // Text such as "inf" parses successfully, so the result still goes through the finite check of
    // the other overload.
    return ok ? num(v, fallback) : fallback;
}

QString sanitize_svg(const QString& svg)
{
    if (svg.isEmpty())
        return svg;
    constexpr auto options = QRegularExpression::CaseInsensitiveOption;
    static const QRegularExpression script(QStringLiteral("<script\\b[\\s\\S]*?</script\\s*>"), options);
    static const QRegularExpression handler(QStringLiteral("\\s+on\\w+\\s*=\\s*(?:\"[^\"]*\"|'[^']*')"), options);
    static const QRegularExpression address(QStringLiteral("javascript\\s*:"), options);
    QString out = svg;
    out.remove(script);
    out.remove(handler);
    out.remove(address);
    return out;
}

QString number_text(double value)
{
    if (!std::isfinite(value))
        value = 0;
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(value, 'f', 1);
    // 2.5 is first written "2.500000", then loses its trailing zeros.
    return QString::number(value, 'f', 6).remove(QRegularExpression(QStringLiteral("0+\\z")));
}

} // namespace clipboard_sanitize
