/*
 * Lays out, paints and explains a row of status marks, with one slot for each kind of mark in the
 * order of SLOTS. The layout decides which slots take up room, while slot_on decides from the
 * state whether a slot shows anything; an unlit slot keeps its room, so marks stay in the same
 * place from row to row. Painting and tooltips both take their rectangles from slot_rect, so a tip
 * belongs to the mark under the pointer. The free functions get all their state as arguments, and
 * the widget at the end applies them to its own state with the default layout.
 */
#include "ui/panels/resource_manager/badge_strip.h"

#include "core/engines/transcript/sync_status.h"
#include "core/runtime/translation.h"
#include "ui/widgets/accordion/accordion_widget.h"

#include <QFontMetrics>
#include <QHash>
#include <QHelpEvent>
#include <QPainter>
#include <QStaticText>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace badge_strip {

namespace {

// Gives a key for the three slots that are shown as badge pictures and null for the rest. The
// callers ask from the default branch of their switch, which just those three reach. A new slot
// needs a key here or a case of its own there.
const char* badge_key(Slot slot)
{
    switch (slot) {
    case Slot::BOOKMARK:
        return "bookmark";
    case Slot::ANNOTATION:
        return "annotation";
    case Slot::ADMITTED:
        return "admitted";
    default:
        return nullptr;
    }
}

// The gate for the text and tooltip functions. They dereference the optional link and exhibit
// number without a test of their own, which holds because this has returned true first.
bool slot_on(Slot slot, const BadgeStripState& s)
{
    switch (slot) {
    case Slot::LINK:
        // A merged file needs no mark, just like one without a link status.
        return s.link && *s.link != case_links::CaseLinkStatus::MERGED;
    case Slot::SYNC:
        return s.sync_state == QLatin1String(qh::transcript::sync_status::LINKED_NO_SYNC);
    case Slot::EXHIBIT:
        return s.badges.exhibit_no && !s.badges.exhibit_no->isEmpty();
    case Slot::BOOKMARK:
        // A count of zero is treated like a missing count.
        return s.badges.bookmark_count && *s.badges.bookmark_count != 0;
    case Slot::ANNOTATION:
        return s.badges.has_annotations;
    case Slot::ADMITTED:
        return s.badges.admitted && *s.badges.admitted;
    case Slot::INFO:
        // The text set in info wins; the badge's own info text is used when info is empty.
        return !(s.info.isEmpty() ? s.badges.info_text : s.info).isEmpty();
    }
    return false;
}

// Without an emoji font the paperclip is drawn: two nested loops.
void draw_paperclip(QPainter* painter, const QRect& r)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen = painter->pen();
    pen.setWidthF(1.4);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // With the origin at the centre, the rotation turns the clip in place. The outer loop is then
    // 7 wide and 14 high around zero, and its radius of 3.5, half the width, makes round ends. The
    // size is fixed and does not follow the rectangle.
    painter->translate(r.center());
    painter->rotate(35);
    painter->drawRoundedRect(QRectF(-3.5, -7, 7, 14), 3.5, 3.5);
    painter->drawRoundedRect(QRectF(-1.5, -4, 3, 9), 1.5, 1.5);
    painter->restore();
}

} // namespace

namespace {

// Tells whether the layout reserves room for a slot, regardless of the state. The exhibit and
// annotation slots cannot be switched off.
bool has_slot(Slot slot, const Layout& layout)
{
    switch (slot) {
    case Slot::INFO:
        return layout.info;
    case Slot::LINK:
    case Slot::SYNC:
        return layout.place_marks;
    case Slot::BOOKMARK:
    case Slot::ADMITTED:
        return layout.unstored_marks;
    case Slot::EXHIBIT:
    case Slot::ANNOTATION:
        return true;
    }
    return true;
}

} // namespace

// Does not check whether the layout has the slot; the callers filter with has_slot first.
int slot_width(Slot slot, const Layout& layout)
{
    switch (slot) {
    case Slot::LINK:
    case Slot::SYNC:
        return 16;
    case Slot::EXHIBIT:
        return std::clamp(layout.exhibit, EXHIBIT_MIN, EXHIBIT_MAX);
    case Slot::INFO:
        return 60;
    default:
        return 20;
    }
}

int width(const Layout& layout)
{
    // Every slot adds its width and one gap, which is one gap too many, so the sum starts one gap
    // below zero. Widths of 16, 16 and 20 come to 52 plus two gaps.
    int total = -SPACING;
    for (Slot slot : SLOTS)
        if (has_slot(slot, layout))
            total += slot_width(slot, layout) + SPACING;
    return total;
}

QRect slot_rect(Slot slot, const QRect& strip, const Layout& layout)
{
    int x = strip.left();
    for (Slot s : SLOTS) {
        // A slot that is switched off takes neither width nor gap, so the later ones move left.
        if (!has_slot(s, layout))
            continue;
        if (s == slot)
            return QRect(x, strip.top(), slot_width(s, layout), strip.height());
        x += slot_width(s, layout) + SPACING;
    }
    // An empty rectangle for a slot the layout does not have; it contains no point.
    return {};
}

QString slot_text(Slot slot, const BadgeStripState& s)
{
    if (!slot_on(slot, s))
        return {};
    switch (slot) {
    case Slot::LINK:
        // slot_on has already ruled out a merged file, so the warning sign stands for the
        // remaining states.
        return *s.link == case_links::CaseLinkStatus::LINKED ? QStringLiteral("📎") : QStringLiteral("⚠");
    case Slot::SYNC:
        return QStringLiteral("⚠");
    case Slot::EXHIBIT:
        return *s.badges.exhibit_no;
    case Slot::INFO:
        return s.info.isEmpty() ? s.badges.info_text : s.info;
    default:
        return badges::badge_fallback(QString::fromLatin1(badge_key(slot)));
    }
}

QString slot_tooltip(Slot slot, const BadgeStripState& s)
{
    if (!slot_on(slot, s))
        return {};
    switch (slot) {
    case Slot::LINK:
        return *s.link == case_links::CaseLinkStatus::LINKED
            ? qh::tr("Linked — this file lives outside the case folder. Merge it into the case to keep the case "
                     "self-contained.")
            : qh::tr("Missing — this file is no longer at its recorded path.");
    case Slot::SYNC:
        return qh::tr("No timecodes — clips from this deposition will have no video times until it is synced.");
    case Slot::EXHIBIT:
        // The number goes in after translation, so a translation can place it anywhere in the
        // sentence.
        return qh::tr("Exhibit {number}").replace(QStringLiteral("{number}"), *s.badges.exhibit_no);
    case Slot::BOOKMARK:
        return qh::tr("Bookmarked");
    case Slot::ANNOTATION:
        return qh::tr("Has annotations");
    case Slot::ADMITTED:
        return qh::tr("Admitted into evidence");
    case Slot::INFO:
        return {};
    }
    return {};
}

namespace {

QFont slot_font(Slot slot, const QFont& base)
{
    QFont font = base;
    if (slot == Slot::EXHIBIT) {
        font.setBold(true);
        font.setPixelSize(9);
    } else if (slot == Slot::INFO) {
        font.setPixelSize(10);
    }
    return font;
}

// What a text needs across in that font. A row's strip is measured
// several times a paint (the room, the packing, the eliding), and each
// measure shapes the text anew: widths are kept per font, a few hundred
// texts each (never freed: fonts must not outlive the application).
int text_advance(const QFont& font, const QString& text)
{
    struct Widths
    {
        QFont font;
        QHash<QString, int> of;
    };
    static auto* const kept = new QList<Widths>;
    // Both limits keep the cache from growing without end. A ninth font empties the whole list,
    // while a 513th text empties just the entries of its own font.
    constexpr qsizetype FONTS_MAX = 8;
    constexpr qsizetype TEXTS_MAX = 512;
    auto it = std::find_if(kept->begin(), kept->end(), [&font](const Widths& w) { return w.font == font; });
    if (it == kept->end()) {
        if (kept->size() >= FONTS_MAX)
            kept->clear();
        kept->append({font, {}});
        // Appending may move the list's storage, so the iterator is taken anew.
        it = kept->end() - 1;
    }
    if (const auto found = it->of.constFind(text); found != it->of.cend())
        return found.value();
    if (it->of.size() >= TEXTS_MAX)
        it->of.clear();
    const int width = QFontMetrics(font).horizontalAdvance(text);
    it->of.insert(text, width);
    return width;
}

// Draws a slot's text in the painter's font, aligned in `r` as drawText
// would, from a kept layout: the strip's texts are few and repeat from row
// to row, and drawText lays each out anew at every paint.
void draw_kept_text(QPainter* painter, const QRect& r, Qt::Alignment align, const QString& text)
{
    struct Layouts
    {
        QFont font;
        QHash<QString, QStaticText> of;
    };
    static auto* const kept = new QList<Layouts>;
    constexpr qsizetype FONTS_MAX = 8;
    constexpr qsizetype TEXTS_MAX = 512;
    const QFont font = painter->font();
    auto it = std::find_if(kept->begin(), kept->end(), [&font](const Layouts& l) { return l.font == font; });
    if (it == kept->end()) {
        if (kept->size() >= FONTS_MAX)
            kept->clear();
        kept->append({font, {}});
        it = kept->end() - 1;
    }
    auto layout = it->of.find(text);
    if (layout == it->of.end()) {
        if (it->of.size() >= TEXTS_MAX)
            it->of.clear();
        QStaticText prepared(text);
        // Otherwise a text that looks like markup could be laid out as rich text.
        prepared.setTextFormat(Qt::PlainText);
        // Lays the text out in the painter's font now, so that the size read below belongs to this
        // font.
        prepared.prepare(QTransform(), font);
        layout = it->of.insert(text, prepared);
    }
    const QSizeF size = layout->size();
    // A text 18 wide in a rectangle 30 wide that starts at 100 is placed at 106. Without the
    // centre flag it starts at the left edge; vertically it is centred in either case.
    const qreal x = (align & Qt::AlignHCenter) ? r.left() + (r.width() - size.width()) / 2.0 : r.left();
    const qreal y = r.top() + (r.height() - size.height()) / 2.0;
    painter->save();
    // Cuts off what sticks out of the rectangle. Intersecting keeps a clip the caller has set, and
    // the restore below brings that one back.
    painter->setClipRect(r, Qt::IntersectClip);
    painter->drawStaticText(QPointF(std::round(x), std::round(y)), *layout);
    painter->restore();
}

void paint_slots(QPainter* painter, const QList<std::pair<Slot, QRect>>& placed, const BadgeStripState& s, int icon_px)
{
    painter->save();
    // Each slot starts from the strip's own font: a bold link mark leaves
    // the marks after it as they are.
    const QFont base = painter->font();
    for (const auto& [slot, r] : placed) {
        const QString text = slot_text(slot, s);
        if (text.isEmpty())
            continue;
        QFont font = base;
        switch (slot) {
        case Slot::LINK:
            painter->setPen(*s.link == case_links::CaseLinkStatus::LINKED ? QColor(0xd7, 0x9c, 0x2b)
                                                                          : QColor(0xc0, 0x39, 0x2b));
            font.setBold(*s.link != case_links::CaseLinkStatus::LINKED);
            painter->setFont(font);
            // Asks the painter's current font for the paperclip character, so the font must be set
            // before this test.
            if (*s.link == case_links::CaseLinkStatus::LINKED && !painter->fontMetrics().inFontUcs4(0x1F4CE))
                draw_paperclip(painter, r);
            else
                painter->drawText(r, Qt::AlignCenter, text);
            break;
        case Slot::SYNC:
            painter->setPen(QColor(0xd7, 0x9c, 0x2b));
            painter->drawText(r, Qt::AlignCenter, text);
            break;
        case Slot::EXHIBIT: {
            // Limits the box to about 16 px and centres it: a height of 22 loses 3 at the top and
            // 3 at the bottom, while a height of 12 stays as it is.
            const QRect box = r.adjusted(0, qMax(0, (r.height() - 16) / 2), 0, -qMax(0, (r.height() - 16) / 2));
            painter->setPen(QColor(0xc9, 0xb1, 0x00));
            painter->setBrush(QColor(0xf5, 0xd9, 0x0a));
            // The outline is drawn one pixel beyond the rectangle's width and height, so one is
            // taken off to stay inside the box.
            painter->drawRect(box.adjusted(0, 0, -1, -1));
            painter->setFont(slot_font(slot, font));
            painter->setPen(QColor(0x1a, 0x1a, 0x1a));
            // shown_text applies the slot's font itself, so it gets the plain font and measures
            // with the same one that the painter has now.
            draw_kept_text(painter, box, Qt::AlignCenter, shown_text(slot, s, font, box));
            break;
        }
        case Slot::INFO:
            painter->setFont(slot_font(slot, font));
            painter->setPen(Qt::gray);
            draw_kept_text(painter, r, Qt::AlignVCenter | Qt::AlignLeft, shown_text(slot, s, font, r));
            break;
        default:
            if (const auto picture = badges::badge_pixmap(QString::fromLatin1(badge_key(slot)), icon_px)) {
                // The size in logical units, so a picture made for a high-density screen is not
                // drawn too large.
                const QSize size = picture->deviceIndependentSize().toSize();
                painter->drawPixmap(QRect(QPoint(r.center().x() - size.width() / 2, r.center().y() - size.height() / 2),
                                          size),
                                    *picture);
            } else {
                painter->setPen(QColor(0x55, 0x55, 0x55));
                painter->drawText(r, Qt::AlignCenter, text);
            }
        }
        // Pen and brush are not put back here, so each branch sets the pen it draws with.
        painter->setFont(base);
    }
    painter->restore();
}

} // namespace

// Finds one exhibit slot width that suits a whole set of numbers, so that rows can share it. A
// widest text of 34 px gives 42 with the 8 px of extra room, unless a bound applies. An empty list
// gives the minimum, and numbers beyond the maximum are shortened by shown_text.
int exhibit_width(const QStringList& numbers, const QFont& base)
{
    const QFont font = slot_font(Slot::EXHIBIT, base);
    int widest = EXHIBIT_MIN;
    for (const QString& number : numbers)
        widest = std::max(widest, text_advance(font, number) + 8);
    return std::min(widest, EXHIBIT_MAX);
}

QString shown_text(Slot slot, const BadgeStripState& s, const QFont& base, const QRect& slot_rect)
{
    const QString text = slot_text(slot, s);
    // The other slots hold a short sign, which is returned whole whatever the width.
    if (text.isEmpty() || (slot != Slot::EXHIBIT && slot != Slot::INFO))
        return text;
    const QFont font = slot_font(slot, base);
    // Most texts fit: shown as they are, without shaping them again.
    if (text_advance(font, text) <= slot_rect.width())
        return text;
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, slot_rect.width());
}

void paint(QPainter* painter, const QRect& strip, const BadgeStripState& s, int icon_px, const Layout& layout)
{
    QList<std::pair<Slot, QRect>> placed;
    for (Slot slot : SLOTS)
        if (has_slot(slot, layout))
            placed.append({slot, slot_rect(slot, strip, layout)});
    paint_slots(painter, placed, s, icon_px);
}

QString tooltip_at(const QPoint& point, const QRect& strip, const BadgeStripState& s, const Layout& layout)
{
    // A point in a gap between slots matches none and gives no tip; neither does a slot that is
    // not lit.
    for (Slot slot : SLOTS)
        if (has_slot(slot, layout) && slot_rect(slot, strip, layout).contains(point))
            return slot_tooltip(slot, s);
    return {};
}

} // namespace badge_strip

ResourceManagerIconFileStatus::ResourceManagerIconFileStatus(int icon_px, QWidget* parent)
    : QWidget(parent), m_icon_px(icon_px)
{
    setObjectName(QStringLiteral("RMBadgeStrip"));
    // Width, painting and tooltips all use the default layout here. Changing it in one place alone
    // would shift the marks against their tips.
    setFixedWidth(badge_strip::width());
    // The strip must receive the pointer itself, or its tooltip events would not arrive.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void ResourceManagerIconFileStatus::set_info_text(const QString& text)
{
    m_state.info = text;
    update();
}

QSize ResourceManagerIconFileStatus::sizeHint() const { return {badge_strip::width(), 18}; }

void ResourceManagerIconFileStatus::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    badge_strip::paint(&painter, rect(), m_state, m_icon_px);
}

bool ResourceManagerIconFileStatus::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = badge_strip::tooltip_at(help->pos(), rect(), m_state);
        // Over an unlit slot or a gap, the tip of the slot before it would otherwise stay on
        // screen.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        // Reports the event as handled, with or without a tip, so the default tooltip handling
        // does not run as well.
        return true;
    }
    return QWidget::event(event);
}
