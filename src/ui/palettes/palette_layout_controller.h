#pragma once

#include "core/engines/palette/palette_allocation.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QMainWindow;
class ToolPaletteDock;

// The one owner of the sizes of the palettes in a host (a canvas region),
// only with QH_PALETTE_ALLOCATOR=1: managed palettes only measure their
// content, and one pass of the allocation engine decides every palette's
// limits from the content and the host alone. Off (the default), no host
// has one and every palette sizes itself.
class PaletteLayoutController : public QObject
{
    Q_OBJECT

public:
    // Read at every call.
    static bool enabled();
    // None for a host without one (the ordinary answer while off).
    static PaletteLayoutController* for_host(const QMainWindow* host);

    explicit PaletteLayoutController(QMainWindow* host, QObject* parent = nullptr);
    ~PaletteLayoutController() override;

    void adopt(ToolPaletteDock* dock);
    void release(ToolPaletteDock* dock);
    bool manages(const ToolPaletteDock* dock) const;
    // Moves a managed dock into the other controller's host at `area` (the
    // dock's present area when none; left when it has none).
    bool hand_to(ToolPaletteDock* dock, PaletteLayoutController* other,
                 std::optional<Qt::DockWidgetArea> area = std::nullopt);
    // A burst of requests in one turn becomes one pass.
    void schedule();
    void reallocate();
    int passes() const { return m_passes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run_scheduled();
    void settle_host();
    int band_of(const ToolPaletteDock* dock) const;
    static QString key_of(const ToolPaletteDock* dock);

    QPointer<QMainWindow> m_host;
    QList<QPointer<ToolPaletteDock>> m_docks;
    QHash<QString, palette_allocation::Constraints> m_applied;
    bool m_pending = false;
    bool m_settling = false;
    bool m_dirty = false;
    int m_passes = 0;
};
