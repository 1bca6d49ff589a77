#include "core/modes/app_mode.h"

namespace AppMode {

namespace {

struct Named
{
    const char* name;
    const char* value;
};

constexpr Named NAMED[] = {
    {"SELECT", SELECT},
    {"HAND", HAND},
    {"HIGHLIGHT", HIGHLIGHT},
    {"LINE", LINE},
    {"FOCUS", FOCUS},
    {"PAINTBRUSH", PAINTBRUSH},
    {"PEN", PEN},
    {"SHAPE", SHAPE},
    {"TEXT", TEXT},
    {"CALLOUT", CALLOUT},
    {"FLAGTIMELINE", FLAGTIMELINE},
    {"MAP", MAP},
    {"RESOURCE_MANAGER", RESOURCE_MANAGER},
};

} // namespace

const QStringList& values()
{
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
    static const QStringList* const list = new QStringList{QLatin1String(RESOURCE_MANAGER)};
    return *list;
}

const QStringList& DRAWING_MODES()
{
    static const QStringList* const list = new QStringList{
        QLatin1String(HIGHLIGHT), QLatin1String(PEN),          QLatin1String(PAINTBRUSH),
        QLatin1String(LINE),      QLatin1String(SHAPE),        QLatin1String(TEXT),
        QLatin1String(CALLOUT),   QLatin1String(FLAGTIMELINE), QLatin1String(MAP),
    };
    return *list;
}

bool is_non_canvas_mode(const QString& mode) { return NON_CANVAS_MODES().contains(mode); }

bool is_drawing_mode(const QString& mode) { return DRAWING_MODES().contains(mode); }

QString app_mode_name(const QString& mode)
{
    for (const Named& n : NAMED)
        if (mode == QLatin1String(n.value))
            return QLatin1String(n.name);
    return {};
}

} // namespace AppMode
