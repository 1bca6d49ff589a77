/*
 * Ties each application mode to its constant name, its stored text and a drawing flag in one
 * table, and answers the conversions from it. The text predicates parse with from_string first and
 * then ask the enum versions, so an unknown text ends as false. The shared lists are built on
 * first use and handed out by reference from then on.
 */
#include "core/modes/app_mode.h"

namespace AppMode {

namespace {

// The drawing flag answers is_drawing, while DRAWING_MODES spells out its own list, so a change to
// one needs the same change in the other.
struct Named
{
    ApplicationMode mode;
    const char* name;
    const char* value;
    bool drawing;
};

// Row order is the order values() returns. A mode without a row would convert to the empty text
// and count as not drawing.
constexpr Named NAMED[] = {
    {ApplicationMode::Select, "SELECT", SELECT, false},
    {ApplicationMode::Hand, "HAND", HAND, false},
    {ApplicationMode::Highlight, "HIGHLIGHT", HIGHLIGHT, true},
    {ApplicationMode::Line, "LINE", LINE, true},
    {ApplicationMode::Focus, "FOCUS", FOCUS, false},
    {ApplicationMode::Paintbrush, "PAINTBRUSH", PAINTBRUSH, true},
    {ApplicationMode::Pen, "PEN", PEN, true},
    {ApplicationMode::Shape, "SHAPE", SHAPE, true},
    {ApplicationMode::Text, "TEXT", TEXT, true},
    {ApplicationMode::Callout, "CALLOUT", CALLOUT, true},
    {ApplicationMode::FlagTimeline, "FLAGTIMELINE", FLAGTIMELINE, true},
    {ApplicationMode::Map, "MAP", MAP, true},
    {ApplicationMode::ResourceManager, "RESOURCE_MANAGER", RESOURCE_MANAGER, false},
};

// Null for a mode without a row; callers test for it.
const Named* named(ApplicationMode mode)
{
    for (const Named& n : NAMED)
        if (n.mode == mode)
            return &n;
    return nullptr;
}

} // namespace

const QStringList& values()
{
    // Allocated once and never deleted, so the reference stays usable even while other statics are
    // destroyed at exit.
    static const QStringList* const list = [] {
        auto* l = new QStringList;
        for (const Named& n : NAMED)
            l->append(QLatin1String(n.value));
        return l;
    }();
    return *list;
}

const QStringList& NON_CANVAS_MODES()
{
    static const QStringList* const list = new QStringList{to_string(ApplicationMode::ResourceManager)};
    return *list;
}

const QStringList& DRAWING_MODES()
{
    // Listed in the order the drawing tools were introduced.
    static const QStringList* const list = [] {
        auto* l = new QStringList;
        for (ApplicationMode m : {ApplicationMode::Highlight, ApplicationMode::Pen, ApplicationMode::Paintbrush,
                                  ApplicationMode::Line, ApplicationMode::Shape, ApplicationMode::Text,
                                  ApplicationMode::Callout, ApplicationMode::FlagTimeline, ApplicationMode::Map})
            l->append(to_string(m));
        return l;
    }();
    return *list;
}

bool is_non_canvas_mode(const QString& mode)
{
    const std::optional<ApplicationMode> m = from_string(mode);
    return m && is_non_canvas(*m);
}

bool is_drawing_mode(const QString& mode)
{
    const std::optional<ApplicationMode> m = from_string(mode);
    return m && is_drawing(*m);
}

QString to_string(ApplicationMode mode)
{
    const Named* n = named(mode);
    return n ? QLatin1String(n->value) : QString();
}

std::optional<ApplicationMode> from_string(const QString& text)
{
    // Exact, case-sensitive match on the stored text: "select" gives Select, "SELECT" gives none.
    for (const Named& n : NAMED)
        if (text == QLatin1String(n.value))
            return n.mode;
    return std::nullopt;
}

bool is_drawing(ApplicationMode mode)
{
    const Named* n = named(mode);
    return n && n->drawing;
}

bool is_non_canvas(ApplicationMode mode) { return mode == ApplicationMode::ResourceManager; }

QString app_mode_name(const QString& mode)
{
    for (const Named& n : NAMED)
        if (mode == QLatin1String(n.value))
            return QLatin1String(n.name);
    return {};
}

} // namespace AppMode
