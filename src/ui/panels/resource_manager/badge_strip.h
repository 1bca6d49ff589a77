#pragma once

#include "core/services/intake/case_links.h"
#include "core/services/resources/file_badges.h"

#include <QList>
#include <QMetaType>
#include <QRect>
#include <QWidget>

#include <optional>

class QFont;
class QPainter;

// What a row's badge strip shows: the file's badges, its place against the
// open case and its deposition's sync state. A pure view of these facts.
struct BadgeStripState
{
    file_badges::FileBadges badges;
    QString info; // shown instead of the badges' own info text when set
    std::optional<case_links::CaseLinkStatus> link;
    QString sync_state; // a sync_status key, or empty
    bool operator==(const BadgeStripState&) const = default;
};
Q_DECLARE_METATYPE(BadgeStripState)

namespace badge_strip {

enum class Slot { LINK, SYNC, EXHIBIT, BOOKMARK, ANNOTATION, ADMITTED, INFO };

inline constexpr int SPACING = 5;
inline constexpr Slot SLOTS[] = {Slot::LINK,       Slot::SYNC,     Slot::EXHIBIT, Slot::BOOKMARK,
                                 Slot::ANNOTATION, Slot::ADMITTED, Slot::INFO};

int slot_width(Slot slot);
// The whole strip; every slot keeps its width, so rows never reflow. A
// narrow row leaves out the info text, the last slot.
int width(bool with_info = true);
QRect slot_rect(Slot slot, const QRect& strip);
// The text or glyph a slot shows (empty when off); a picture slot that has
// its picture still answers its glyph, for tests and screen readers.
QString slot_text(Slot slot, const BadgeStripState& state);
QString slot_tooltip(Slot slot, const BadgeStripState& state);
// A slot and where it is drawn.
struct Placed
{
    Slot slot;
    QRect rect;
};
// The strip packed for a row of the tree: only the slots that show, in slot
// order, against the strip's right end; the exhibit slot as wide as its
// number and the info as wide as its text (up to its column), so a narrow
// dock keeps the marks a row has instead of cutting them.
QList<Placed> packed(const BadgeStripState& state, const QFont& base, const QRect& strip, bool with_info = true);
int packed_width(const BadgeStripState& state, const QFont& base, bool with_info = true);
// The text a slot draws in that rectangle with that base font: its text,
// elided where the rectangle is too narrow for it.
QString shown_text(Slot slot, const BadgeStripState& state, const QFont& base, const QRect& slot_rect);
void paint(QPainter* painter, const QRect& strip, const BadgeStripState& state, int icon_px, bool with_info = true);
void paint_packed(QPainter* painter, const QRect& strip, const BadgeStripState& state, int icon_px,
                  bool with_info = true);
QString tooltip_at(const QPoint& point, const QRect& strip, const BadgeStripState& state);
QString tooltip_at_packed(const QPoint& point, const QRect& strip, const BadgeStripState& state, const QFont& base,
                          bool with_info = true);

} // namespace badge_strip

// The badge strip of a page row (file rows paint the same strip through the
// tree's row delegate).
class ResourceManagerIconFileStatus : public QWidget
{
    Q_OBJECT

public:
    explicit ResourceManagerIconFileStatus(int icon_px = 14, QWidget* parent = nullptr);

    const BadgeStripState& state() const { return m_state; }
    void set_info_text(const QString& text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    BadgeStripState m_state;
    int m_icon_px;
};
