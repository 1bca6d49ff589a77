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
// The exhibit slot's width when no number of the case needs more, and the
// most it takes for the widest (a longer alias is elided).
inline constexpr int EXHIBIT_MIN = 20;
inline constexpr int EXHIBIT_MAX = 48;

// Every slot keeps its width whether it shows something or not, so a row
// never reflows when a mark comes or goes. The exhibit slot is as wide for
// every row of a tree: wide enough for the case's widest number. A page
// row's strip has no link or sync slot: a page takes its file's place and
// has no deposition, so those slots could never show on it. The bookmark
// and admitted marks have no store in this system and never show: a tree
// row leaves their slots out rather than keep 50 blank pixels of a narrow
// dock from the file's name. A file row too narrow for the whole strip
// beside its name leaves out the info slot, the last one. What decides is
// the row and its width, never its marks.
struct Layout
{
    int exhibit = EXHIBIT_MIN;
    bool place_marks = true; // the link and sync slots
    bool unstored_marks = true; // the bookmark and admitted slots
    bool info = true;
    bool operator==(const Layout&) const = default;
};
int slot_width(Slot slot, const Layout& layout = {});
// The exhibit slot's width for these numbers in that base font.
int exhibit_width(const QStringList& numbers, const QFont& base);
// The whole strip.
int width(const Layout& layout = {});
// Where a slot is drawn; an empty rectangle for a slot the layout has not.
QRect slot_rect(Slot slot, const QRect& strip, const Layout& layout = {});
// The text or glyph a slot shows (empty when off); a picture slot that has
// its picture still answers its glyph, for tests and screen readers.
QString slot_text(Slot slot, const BadgeStripState& state);
QString slot_tooltip(Slot slot, const BadgeStripState& state);
// The text a slot draws in that rectangle with that base font: its text,
// elided where the rectangle is too narrow for it.
QString shown_text(Slot slot, const BadgeStripState& state, const QFont& base, const QRect& slot_rect);
void paint(QPainter* painter, const QRect& strip, const BadgeStripState& state, int icon_px, const Layout& layout = {});
QString tooltip_at(const QPoint& point, const QRect& strip, const BadgeStripState& state, const Layout& layout = {});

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
