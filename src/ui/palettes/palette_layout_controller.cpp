/*
 * Sets the minimum and maximum sizes of the palettes in one main window from the answer of
 * palette_allocation::allocate. Adopting or releasing a dock, a host resize and the callback given
 * to each dock all end in schedule, which gathers requests into one pass on the next event loop
 * turn. That pass drops destroyed docks, measures the rest, applies the changed limits and makes
 * the host lay out again. Requests arriving during that layout only set m_dirty, which leads to
 * one more pass. A property on the host leads from the window back to its controller.
 */
#include "ui/palettes/palette_layout_controller.h"

#include "config/env_switches.h"
#include "core/diagnostics/logger.h"
#include "ui/palettes/tool_palette_dock.h"

#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>

namespace {

Logger& log() { return get_logger(QStringLiteral("ui.palettes.layout")); }

constexpr char CONTROLLER_PROPERTY[] = "qh_palette_layout_controller";

} // namespace

// Only the exact text "1" switches the allocator on.
bool PaletteLayoutController::enabled() { return env_switches::palette_allocator() == QLatin1String("1"); }

PaletteLayoutController* PaletteLayoutController::for_host(const QMainWindow* host)
{
    if (!host)
        return nullptr;
    // A host without the property yields an empty variant, which comes out as null here.
    return qobject_cast<PaletteLayoutController*>(host->property(CONTROLLER_PROPERTY).value<QObject*>());
}

PaletteLayoutController::PaletteLayoutController(QMainWindow* host, QObject* parent) : QObject(parent), m_host(host)
{
    if (!host)
        return;
    host->setProperty(CONTROLLER_PROPERTY, QVariant::fromValue<QObject*>(this));
    host->installEventFilter(this);
}

PaletteLayoutController::~PaletteLayoutController()
{
    // A later controller for the same host would have overwritten the property; its entry must not
    // be cleared by this one.
    if (m_host && for_host(m_host) == this)
        m_host->setProperty(CONTROLLER_PROPERTY, QVariant());
}

QString PaletteLayoutController::key_of(const ToolPaletteDock* dock)
{
    if (!dock->objectName().isEmpty())
        return dock->objectName();
    // An unnamed dock is known by its address in hex, such as dock@7f10. Names must differ within
    // one controller, because answers and applied limits are looked up by this key.
    return QStringLiteral("dock@%1").arg(quintptr(dock), 0, 16);
}

bool PaletteLayoutController::manages(const ToolPaletteDock* dock) const
{
    for (const QPointer<ToolPaletteDock>& each : m_docks)
        if (each == dock)
            return true;
    return false;
}

void PaletteLayoutController::adopt(ToolPaletteDock* dock)
{
    if (!dock || manages(dock))
        return;
    m_docks.append(dock);
    // Forgetting the applied limits makes the next pass set them on each dock it gets an answer
    // for, changed or not.
    m_applied.clear();
    // The dock keeps this callback and may outlive the controller, so the callback checks before
    // it calls.
    QPointer<PaletteLayoutController> guard(this);
    dock->set_managed(true, [guard] {
        if (guard)
            guard->schedule();
    });
    schedule();
}

void PaletteLayoutController::release(ToolPaletteDock* dock)
{
    if (!dock || !manages(dock))
        return;
    m_docks.removeAll(QPointer<ToolPaletteDock>(dock));
    m_applied.clear();
    dock->set_managed(false);
    schedule();
}

bool PaletteLayoutController::hand_to(ToolPaletteDock* dock, PaletteLayoutController* other,
                                      std::optional<Qt::DockWidgetArea> area)
{
    // A refusal comes before any change, so the caller can still move the dock by another way.
    if (!dock || !other || other == this || !manages(dock) || !other->m_host)
        return false;
    // The old area has to be read before the dock changes hosts. A dock with no area there goes to
    // the left.
    Qt::DockWidgetArea where = area.value_or(m_host ? m_host->dockWidgetArea(dock) : Qt::NoDockWidgetArea);
    if (where == Qt::NoDockWidgetArea)
        where = Qt::LeftDockWidgetArea;
    release(dock);
    // Reparented first, so the adopting controller reads its place there.
    other->m_host->addDockWidget(where, dock);
    other->adopt(dock);
    return true;
}

bool PaletteLayoutController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        schedule();
    // The resize is only observed; the host still receives it.
    return QObject::eventFilter(watched, event);
}

void PaletteLayoutController::schedule()
{
    // Layout work in settle_host can call back here. It is noted and served after the running
    // pass.
    if (m_settling) {
        m_dirty = true;
        return;
    }
    // Adopting three docks in a row asks three times but runs one pass.
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, &PaletteLayoutController::run_scheduled);
}

void PaletteLayoutController::run_scheduled()
{
    // Cleared before the work, so a request made during the pass can queue the next one.
    m_pending = false;
    // A guarded pointer to a destroyed dock equals a null one, so this removes all dead entries.
    m_docks.removeAll(QPointer<ToolPaletteDock>());
    reallocate();
    if (m_dirty) {
        m_dirty = false;
        schedule();
    }
}

int PaletteLayoutController::band_of(const ToolPaletteDock* dock) const
{
    const QRect mine = dock->geometry();
    if (!mine.isValid())
        return 0;
    for (const QPointer<ToolPaletteDock>& other : m_docks) {
        if (!other || other == dock || other->isFloating() || !other->geometry().isValid())
            continue;
        const QRect theirs = other->geometry();
        // Docks whose vertical ranges overlap share the smaller top. One at 40 to 139 beside one
        // at 0 to 99 gives 0 for both; one at 100 to 199 below the latter does not overlap it and
        // keeps 100. The first overlapping dock in m_docks decides.
        if (theirs.bottom() > mine.top() && theirs.top() < mine.bottom())
            return std::min(mine.top(), theirs.top());
    }
    return mine.top();
}

void PaletteLayoutController::reallocate()
{
    if (!m_host)
        return;
    QList<ToolPaletteDock*> live;
    for (const QPointer<ToolPaletteDock>& each : m_docks)
        if (each)
            live.append(each);
    if (live.isEmpty())
        return;
    QList<palette_allocation::DockInput> inputs;
    for (ToolPaletteDock* dock : live) {
        palette_allocation::DockInput in;
        in.id = key_of(dock);
        in.orientation = QLatin1String(
            dock->structural_orientation() == QLatin1String("h") ? palette_allocation::BAR : palette_allocation::STRIP);
        in.floating = dock->isFloating();
        in.visible = dock->isVisible();
        in.fill_height = dock->fills_height();
        in.band_match = dock->matches_band();
        QWidget* content = dock->hosted();
        in.content_min_w = content ? content->minimumSizeHint().width() : 0;
        // The content may be destroyed before the function is called; it then answers 0.
        QPointer<QWidget> measured(content);
        in.height_for_width = [measured](int width) {
            if (!measured)
                return 0;
            // Content whose height does not depend on its width gives the same hint for any width.
            return measured->hasHeightForWidth() ? measured->heightForWidth(width) : measured->sizeHint().height();
        };
        // A never laid out widget reports Qt's default width, far too wide.
        in.user_width = dock->isHidden() || !dock->geometry().isValid() ? 0 : dock->width();
        in.band = band_of(dock);
        inputs.append(in);
    }
    palette_allocation::HostInput host;
    // Keeps a zero size, as before the first layout, from reaching the allocator.
    host.width = std::max(1, m_host->width());
    host.height = std::max(1, m_host->height());
    host.screen_height = m_host->screen() ? m_host->screen()->availableGeometry().height() : 1080;
    const QMap<QString, palette_allocation::Constraints> answer = palette_allocation::allocate(host, inputs);
    for (ToolPaletteDock* dock : live) {
        const QString key = key_of(dock);
        // A dock the answer leaves out keeps the limits it has.
        if (!answer.contains(key))
            continue;
        const palette_allocation::Constraints c = answer.value(key);
        // The contains test matters on the first pass: value gives default constraints for a
        // missing key, and an answer equal to those would otherwise never be set. Unchanged limits
        // are skipped to spare needless layout work.
        if (m_applied.value(key) != c || !m_applied.contains(key)) {
            dock->setMinimumSize(c.min_w, c.min_h);
            dock->setMaximumSize(c.max_w, c.max_h);
        }
        m_applied.insert(key, c);
    }
    ++m_passes;
    // Runs before the log below, so the logged sizes are those after the layout.
    settle_host();
    if (debug_logging_enabled()) {
        QStringList entries;
        for (ToolPaletteDock* dock : live)
            entries << QStringLiteral("%1 %2x%3+%4+%5 min %6x%7")
                           .arg(key_of(dock))
                           .arg(dock->width())
                           .arg(dock->height())
                           .arg(dock->x())
                           .arg(dock->y())
                           .arg(dock->minimumWidth())
                           .arg(dock->minimumHeight());
        QWidget* central = m_host->centralWidget();
        log().debug(QStringLiteral("palette alloc host=%1x%2 central=%3 | %4")
                        .arg(m_host->width())
                        .arg(m_host->height())
                        .arg(central ? QStringLiteral("%1x%2+%3+%4")
                                           .arg(central->width())
                                           .arg(central->height())
                                           .arg(central->x())
                                           .arg(central->y())
                                     : QStringLiteral("-"))
                        .arg(entries.join(QStringLiteral("  "))));
    }
}

// A managed palette does not re-lay out its host by itself: without this
// its new limits would move the canvas only at the next window resize.
void PaletteLayoutController::settle_host()
{
    if (!m_host)
        return;
    // Turns requests from schedule into m_dirty while the layouts run.
    m_settling = true;
    if (QLayout* layout = m_host->layout()) {
        // activate does nothing on a layout that counts as up to date, so it is invalidated first,
        // which also drops cached size hints.
        layout->invalidate();
        layout->activate();
    }
    if (QWidget* central = m_host->centralWidget()) {
        if (QLayout* layout = central->layout()) {
            layout->invalidate();
            layout->activate();
        }
        // Tells the host's layout that the central widget's size hints may have changed.
        central->updateGeometry();
    }
    m_settling = false;
}
