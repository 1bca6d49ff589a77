/*
 * Holds two tables joined by a factory name: a fixed list of tab surfaces, and a map of page
 * constructors that other code fills at run time. Queries scan the fixed list by tab id, and an id
 * without a row is taken for a slide, so each query has its own answer for a miss. A constructor
 * has to be registered before factory_for is asked for its surface, or the caller gets an empty
 * function. Neither table is locked.
 */
#include "core/registries/surface_spec.h"

#include "core/diagnostics/logger.h"
#include "core/runtime/translation.h"

#include <QCoreApplication>
#include <QHash>

namespace surfaces {
namespace {

Logger& logger = get_logger(QStringLiteral("core.registries.surface_spec"));

QHash<QString, SurfaceFactory>& factories()
{
    // Built on first use and never deleted, so a registration made during static initialisation
    // finds a ready map, and no destructor runs at exit while something might still look up a
    // page.
    static auto* table = new QHash<QString, SurfaceFactory>();
    return *table;
}

// The arguments are positional: four neighbouring bools (utility, pinned, app_owned, tearable),
// then the label, then masks. Swapping two bools still compiles, so check a new row against this
// order.
SurfaceSpec row(const QString& id, const char* factory, bool utility, bool pinned, bool app_owned, bool tearable,
                const char* label, bool masks, QVariantMap meta = {})
{
    SurfaceSpec spec;
    spec.id = id;
    spec.factory = QString::fromUtf8(factory);
    spec.is_utility = utility;
    spec.pinned = pinned;
    spec.app_owned = app_owned;
    spec.tearable = tearable;
    spec.label = QString::fromUtf8(label);
    spec.masks_case_content = masks;
    spec.meta = std::move(meta);
    return spec;
}

} // namespace

const QList<SurfaceSpec>& SURFACE_SPECS()
{
    using namespace surface_ids;
    // Row order is the order of the id lists built below. QT_TRANSLATE_NOOP only marks a label for
    // the translation tools; the stored text stays English.
    static const auto* specs = new QList<SurfaceSpec>{
        row(CANVAS, "", false, false, true, true, QT_TRANSLATE_NOOP("QuillHarbor", "Canvas"), false),
        row(STARTUP, "DashboardScreen", true, true, true, true, QT_TRANSLATE_NOOP("QuillHarbor", "Startup"), false),
        row(FEEDBACK, "FeedbackSurface", true, true, false, true, QT_TRANSLATE_NOOP("QuillHarbor", "Feedback"), false,
            {{QStringLiteral("capture_on_open"), true}}),
        row(PRINT, "PrintSurface", true, false, false, true, QT_TRANSLATE_NOOP("QuillHarbor", "Print"), false),
        row(EXPORT, "ExportCasePage", true, false, false, true, QT_TRANSLATE_NOOP("QuillHarbor", "Export"), true),
        row(BATCH_RENAME, "BatchRenameSurface", true, false, false, true,
            QT_TRANSLATE_NOOP("QuillHarbor", "Batch Rename"), true),
        row(HELP, "", true, true, false, false, QT_TRANSLATE_NOOP("QuillHarbor", "Help"), false),
    };
    return *specs;
}

// The pointer leads into the static list, so it stays valid for the whole run and must not be
// deleted. Null means no row has that id.
const SurfaceSpec* surface(const QString& id)
{
    for (const SurfaceSpec& spec : SURFACE_SPECS())
        if (spec.id == id)
            return &spec;
    return nullptr;
}

void register_surface_class(const QString& factory, SurfaceFactory constructor)
{
    // Registering the same name twice replaces the earlier constructor.
    factories().insert(factory, std::move(constructor));
}

SurfaceFactory factory_for(const QString& id)
{
    const SurfaceSpec* spec = surface(id);
    // Both cases are normal, so no warning is logged: a slide has no row, and CANVAS and HELP have
    // rows with an empty factory.
    if (!spec || spec->factory.isEmpty())
        return {};
    const auto it = factories().constFind(spec->factory);
    if (it == factories().cend()) {
        logger.warning(QStringLiteral("surface %1 declares factory %2, which did not import (%3) — falling back to "
                                      "the placeholder page")
                           .arg(id, spec->factory, QStringLiteral("not registered")));
        return {};
    }
    return *it;
}

bool captures_on_open(const QString& id)
{
    const SurfaceSpec* spec = surface(id);
    // A row without the key yields an invalid QVariant, which converts to false.
    return spec && spec->meta.value(QStringLiteral("capture_on_open")).toBool();
}

QStringList utility_ids()
{
    QStringList ids;
    for (const SurfaceSpec& spec : SURFACE_SPECS())
        if (spec.is_utility)
            ids.append(spec.id);
    return ids;
}

bool is_utility(const QString& id)
{
    for (const SurfaceSpec& spec : SURFACE_SPECS())
        if (spec.is_utility && spec.id == id)
            return true;
    return false;
}

QStringList buildable_ids()
{
    QStringList ids;
    for (const SurfaceSpec& spec : SURFACE_SPECS())
        if (spec.is_utility && !spec.factory.isEmpty())
            ids.append(spec.id);
    return ids;
}

// Narrower than buildable_ids: STARTUP has a factory but is app_owned, so it is left out here, and
// HELP is in neither list because its factory is empty.
QStringList placeholder_ids()
{
    QStringList ids;
    for (const SurfaceSpec& spec : SURFACE_SPECS())
        if (spec.is_utility && !spec.factory.isEmpty() && !spec.app_owned)
            ids.append(spec.id);
    return ids;
}

bool survives_case_switch(const QString& id)
{
    const SurfaceSpec* spec = surface(id);
    return spec && spec->pinned;
}

bool is_tearable(const QString& id)
{
    const SurfaceSpec* spec = surface(id);
    return !spec || spec->tearable;
}

QString title(const QString& id)
{
    const SurfaceSpec* spec = surface(id);
    if (!spec)
        return id;
    const QByteArray source = spec->label.toUtf8();
    return qh::tr(source.constData());
}

} // namespace surfaces
