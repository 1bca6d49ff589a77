#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QWidget;

// The shell's tab surfaces. A tab whose id is not a surface id is a slide.
namespace surface_ids {
inline const QString CANVAS = QStringLiteral("__canvas__");
inline const QString STARTUP = QStringLiteral("__startup__");
inline const QString FEEDBACK = QStringLiteral("__feedback__");
inline const QString HELP = QStringLiteral("__help__");
inline const QString PRINT = QStringLiteral("__print__");
inline const QString EXPORT = QStringLiteral("__export__");
inline const QString BATCH_RENAME = QStringLiteral("__batch_rename__");
} // namespace surface_ids

// A page built by a surface's factory carries its surface id under this
// property, so a feedback screenshot can find what to mask.
inline constexpr const char* SURFACE_ID_PROPERTY = "qh_surface_id";
// A widget that draws case content outside the canvas (the print preview)
// carries the placeholder label of its box in a feedback screenshot.
inline constexpr const char* CASE_CONTENT_PROPERTY = "qh_case_content";

// Builds a surface's page from its tab id.
using SurfaceFactory = std::function<QWidget*(const QString& tab_id, QWidget* parent)>;

// One tab surface. `factory` names the page class (empty: the shell builds no
// page); its area registers the constructor with `register_surface_class`.
// `label` is the English title, translated only by `title`.
struct SurfaceSpec
{
    QString id;
    QString factory;
    bool is_utility = true;
    bool pinned = true;
    bool app_owned = false;
    bool tearable = false;
    QString label;
    bool masks_case_content = false;
    QString notes;
    QVariantMap meta;
};

namespace surfaces {

const QList<SurfaceSpec>& SURFACE_SPECS();
const SurfaceSpec* surface(const QString& id);

void register_surface_class(const QString& factory, SurfaceFactory constructor);
// The page constructor of a surface; none for an unknown id, a surface
// without a page, or (with a warning) a class nobody registered: the caller
// then shows the placeholder page.
SurfaceFactory factory_for(const QString& id);

bool captures_on_open(const QString& id);
QStringList utility_ids();
// Whether `id` is one of utility_ids(), with no list made.
bool is_utility(const QString& id);
QStringList buildable_ids();
QStringList placeholder_ids();
// The row's pinned flag; false for a slide.
bool survives_case_switch(const QString& id);
// The row's tearable flag; true for a slide.
bool is_tearable(const QString& id);
// The translated label, translated now; other ids unchanged.
QString title(const QString& id);

} // namespace surfaces
