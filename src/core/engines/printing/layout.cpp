/*
 * Turns a Layout into JSON text and back. dump builds the text by hand from small helpers that
 * return finished JSON fragments, and object_text joins them in key order. load parses with Qt,
 * checks the whole document and its version first, and only then reads the fields one by one over
 * a default Layout, so a field that is absent or fails its check leaves a usable value behind.
 */
#include "core/engines/printing/layout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lc_layout, "quillharbor.core.engines.printing.layout")

namespace qh::printing {

namespace {

// Written as a decimal always, as 36.0 rather than 36.
QString decimal_text(double value)
{
    // JSON has no way to write infinity or NaN.
    if (!std::isfinite(value))
        return u"0.0"_s;
    // The shortest digits that read back as the same double, so a value survives dump and load
    // unchanged. An exponent form such as 1e+20 gets no ".0" added, since that would not be a
    // valid number.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += u".0"_s;
    return text;
}

QString string_text(const QString& value)
{
    QString out = u"\""_s;
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if (u == u'"')
            out += u"\\\""_s;
        else if (u == u'\\')
            out += u"\\\\"_s;
        else if (u == u'\n')
            out += u"\\n"_s;
        else if (u == u'\r')
            out += u"\\r"_s;
        else if (u == u'\t')
            out += u"\\t"_s;
        else if (u < 0x20 || u > 0x7e)
            out += u"\\u"_s + QString::number(u, 16).rightJustified(4, u'0');
        else
            out += c;
    }
    return out + u'"';
}

// Members in key order; JSON objects here are small and their keys ASCII.
QString object_text(QList<std::pair<QString, QString>> members)
{
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList parts;
    // Only the keys are quoted here. Values go in as they are, so callers must pass finished JSON
    // text.
    for (const auto& [key, value] : members)
        parts.append(string_text(key) + u": "_s + value);
    return u"{"_s + parts.join(u", "_s) + u"}"_s;
}

QString placement_text(const Placement& p)
{
    return object_text({{u"x"_s, decimal_text(p.x)},
                        {u"y"_s, decimal_text(p.y)},
                        {u"align"_s, string_text(to_string(p.align))},
                        {u"template"_s, string_text(p.template_text)}});
}

bool is_number(const QJsonValue& v)
{
    return v.type() == QJsonValue::Double; // true and false are Bool, not Double
}

// Reads any JSON value as a switch: null, 0, "", [] and {} are off, the rest on. The string
// "false" is therefore on, because it is not empty.
bool truth(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return false;
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::Double:
        return v.toDouble() != 0.0;
    case QJsonValue::String:
        return !v.toString().isEmpty();
    case QJsonValue::Array:
        return !v.toArray().isEmpty();
    case QJsonValue::Object:
        return !v.toObject().isEmpty();
    }
    return false;
}

Placement read_placement(const QJsonValue& value, const Placement& fallback)
{
    if (!value.isObject())
        return fallback;
    const QJsonObject o = value.toObject();
    // Starts from the fallback so that each field stands or falls alone: a bad x does not discard
    // a good template.
    Placement p = fallback;
    for (auto [key, field] : {std::pair{u"x"_s, &p.x}, std::pair{u"y"_s, &p.y}}) {
        const QJsonValue v = o.value(key);
        // Both ends are allowed: 0.0 and 1.0 are taken, 1.5 leaves the fallback.
        if (is_number(v) && v.toDouble() >= 0.0 && v.toDouble() <= 1.0)
            *field = v.toDouble();
    }
    // toString gives an empty string for a value of another type; the isString test keeps that
    // from counting as a stored alignment.
    if (const auto align = alignment_from_string(o.value(u"align"_s).toString());
        o.value(u"align"_s).isString() && align)
        p.align = *align;
    // An empty string is accepted and replaces the default template with no text.
    if (o.value(u"template"_s).isString())
        p.template_text = o.value(u"template"_s).toString();
    return p;
}

// Margins are taken together: a missing field gets its default, but one bad field discards the
// rest. {"left": 72} gives 72 on the left and 36 on the other sides, while {"left": 72, "top": -1}
// gives 36 on all four.
Margins read_margins(const QJsonValue& value)
{
    const Margins fallback;
    if (!value.isObject())
        return fallback;
    const QJsonObject o = value.toObject();
    double fields[5] = {fallback.left(), fallback.top(), fallback.right(), fallback.bottom(), fallback.gutter()};
    const QString names[5] = {u"left"_s, u"top"_s, u"right"_s, u"bottom"_s, u"gutter"_s};
    for (int i = 0; i < 5; ++i) {
        if (!o.contains(names[i]))
            continue;
        const QJsonValue v = o.value(names[i]);
        // Negative values must be stopped here, because the Margins constructor throws on them and
        // load promises not to fail.
        if (!is_number(v) || !(v.toDouble() >= 0.0))
            return fallback;
        fields[i] = v.toDouble();
    }
    return Margins(fields[0], fields[1], fields[2], fields[3], fields[4]);
}

// Used only for the warning in load. A string is quoted so that the version "1" can be told from
// the number 1.
QString version_text(const QJsonObject& root)
{
    if (!root.contains(u"v"_s))
        return u"None"_s;
    const QJsonValue v = root.value(u"v"_s);
    if (v.isString())
        return u"'"_s + v.toString() + u"'"_s;
    if (is_number(v))
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    // QJsonDocument writes only arrays and objects, so the value is wrapped in an array and the
    // brackets are cut off again: [true] becomes true.
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

} // namespace

Layout default_layout() { return Layout{}; }

QString dump(const Layout& layout)
{
    QList<std::pair<QString, QString>> layers;
    // Writes each layer, even one missing from the map. Without this, a map lacking notes, which
    // prints them, would come back from load with notes off, as default_layers has them.
    for (Layer layer : HIDEABLE_LAYERS)
        layers.append({to_string(layer), prints(layout.layers, layer) ? u"true"_s : u"false"_s});
    const Margins& m = layout.margins;
    return object_text({
        {u"v"_s, QString::number(SCHEMA_VERSION)},
        {u"header"_s, placement_text(layout.header)},
        {u"footer"_s, placement_text(layout.footer)},
        {u"notes"_s, placement_text(layout.notes)},
        {u"layers"_s, object_text(layers)},
        {u"paper"_s, string_text(layout.paper)},
        {u"orientation"_s, string_text(to_string(layout.orientation))},
        {u"scale_mode"_s, string_text(to_string(layout.scale_mode))},
        {u"scale_percent"_s, decimal_text(layout.scale_percent)},
        {u"margins"_s,
         object_text({{u"left"_s, decimal_text(m.left())},
                      {u"top"_s, decimal_text(m.top())},
                      {u"right"_s, decimal_text(m.right())},
                      {u"bottom"_s, decimal_text(m.bottom())},
                      {u"gutter"_s, decimal_text(m.gutter())}})},
        {u"destination"_s, string_text(layout.destination)},
    });
}

Layout load(const QString& stored)
{
    // Nothing stored is an ordinary case, so it gives the defaults without a warning.
    if (stored.isEmpty())
        return default_layout();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCWarning(lc_layout).noquote() << u"print layout is not valid JSON; using defaults"_s;
        return default_layout();
    }
    if (!document.isObject()) {
        qCWarning(lc_layout).noquote() << u"print layout is not an object; using defaults"_s;
        return default_layout();
    }
    const QJsonObject root = document.object();
    const QJsonValue version = root.value(u"v"_s);
    // Must come before any field is read, since a different version may give the same keys another
    // meaning. The number 1.0 passes, the string "1" does not.
    if (!is_number(version) || version.toDouble() != SCHEMA_VERSION) {
        qCWarning(lc_layout).noquote() << u"print layout version %1 is not %2; using defaults"_s.arg(
            version_text(root), QString::number(SCHEMA_VERSION));
        return default_layout();
    }

    Layout layout;
    layout.header = read_placement(root.value(u"header"_s), layout.header);
    layout.footer = read_placement(root.value(u"footer"_s), layout.footer);
    layout.notes = read_placement(root.value(u"notes"_s), layout.notes);
    if (const QJsonValue layers = root.value(u"layers"_s); layers.isObject()) {
        const QJsonObject o = layers.toObject();
        // Names that match no layer are skipped, and a layer the text does not mention keeps its
        // value from default_layers.
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (const auto layer = layer_from_string(it.key()))
                layout.layers.insert(*layer, truth(it.value()));
        }
    }
    // The name must match one of PAPERS exactly, so that a later lookup of layout.paper finds a
    // size.
    if (const QJsonValue paper = root.value(u"paper"_s); paper.isString() && paper_named(paper.toString()))
        layout.paper = paper.toString();
    if (const auto orientation = orientation_from_string(root.value(u"orientation"_s).toString());
        root.value(u"orientation"_s).isString() && orientation)
        layout.orientation = *orientation;
    if (const auto mode = scale_mode_from_string(root.value(u"scale_mode"_s).toString());
        root.value(u"scale_mode"_s).isString() && mode)
        layout.scale_mode = *mode;
    const QJsonValue percent = root.value(u"scale_percent"_s);
    // 400 is kept and 400.5 becomes 100. The lower bound also matters to fit_transform, which
    // throws for a custom scale of 0 or less.
    layout.scale_percent = is_number(percent) && percent.toDouble() > 0.0 && percent.toDouble() <= 400.0
        ? percent.toDouble()
        : 100.0;
    layout.margins = read_margins(root.value(u"margins"_s));
    if (const QJsonValue destination = root.value(u"destination"_s); destination.isString())
        layout.destination = destination.toString();
    return layout;
}

} // namespace qh::printing
