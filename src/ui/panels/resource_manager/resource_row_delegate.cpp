#include "ui/panels/resource_manager/resource_row_delegate.h"

#include "ui/panels/resource_manager/badge_strip.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetricsF>
#include <QIcon>
#include <QStyle>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

#include <algorithm>

ResourceRowDelegate::ResourceRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QString ResourceRowDelegate::percent_text(double value)
{
    if (!(value > 0.0 && value < 100.0))
        return {};
    return QString::number(int(value)) + QLatin1Char('%');
}

ResourceRowDelegate::StripFit ResourceRowDelegate::fit(const QRect& row, bool busy, int exhibit)
{
    // The strip keeps its width and its place at the row's right end,
    // whatever it shows, and the percentage keeps its column beside it busy
    // or idle, so nothing moves when work starts; the name has the rest.
    Q_UNUSED(busy);
    StripFit f;
    f.layout.exhibit = exhibit;
    f.layout.unstored_marks = false;
    const int reserved = PERCENT_WIDTH;
    // The name keeps at least this much: in a narrow row the info slot goes.
    constexpr int NAME_MIN = 60;
    f.layout.info = row.width() - reserved - 10 - NAME_MIN >= badge_strip::width(f.layout);
    const int w = badge_strip::width(f.layout);
    const int right = row.right() - reserved - 5;
    f.shown = true;
    f.rect = QRect(right - w + 1, row.top(), w, row.height());
    return f;
}

QRect ResourceRowDelegate::thumb_box(const QRect& row, const QRect& box)
{
    return QRect(row.left() + box.x(), row.top() + (row.height() - box.height()) / 2, box.width(), box.height());
}

QRect ResourceRowDelegate::text_area(const QRect& row, const QModelIndex& index)
{
    const QRect box = index.data(THUMB_BOX_ROLE).toRect();
    if (box.isEmpty())
        return row;
    QRect area = row;
    area.setLeft(thumb_box(row, box).right() + 8);
    return area;
}

ResourceRowDelegate::StripFit ResourceRowDelegate::strip_fit(const QRect& row, const QModelIndex& index, int exhibit)
{
    if (!index.data(STRIP_ROLE).isValid())
        return {};
    const QRect area = text_area(row, index);
    if (area == row) {
        const bool busy = !percent_text(index.data(PROGRESS_ROLE).toDouble()).isEmpty() ||
            index.data(QUEUED_ROLE).toBool();
        return fit(area, busy, exhibit);
    }
    StripFit f;
    f.shown = true;
    f.layout = {exhibit, false, false, true};
    f.rect = QRect(area.left(), area.center().y() + 2, badge_strip::width(f.layout), 18);
    return f;
}

void ResourceRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant strip = index.data(STRIP_ROLE);
    const double progress = index.data(PROGRESS_ROLE).toDouble();
    const bool queued = index.data(QUEUED_ROLE).toBool();
    const QString percent = percent_text(progress);
    const bool busy = !percent.isEmpty() || queued;
    const BadgeStripState state = strip.value<BadgeStripState>();
    QStyleOptionViewItem name_option(option);
    const QRect area = text_area(option.rect, index);
    const StripFit f = strip_fit(option.rect, index, m_exhibit_width);
    const QRect box_spec = index.data(THUMB_BOX_ROLE).toRect();
    name_option.rect = area;
    // The name gives way to the strip and the percentage; the style elides it.
    if (!box_spec.isEmpty())
        name_option.rect.setBottom(area.center().y() + (f.shown ? 0 : area.height() / 2));
    if (f.shown && box_spec.isEmpty())
        name_option.rect.setRight(f.rect.left() - 5);
    else if (box_spec.isEmpty() || busy)
        name_option.rect.setRight(option.rect.right() - PERCENT_WIDTH - 5);
    // The selection background spans the whole row.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight());
    if (!box_spec.isEmpty()) {
        // A page row: white paper in a grey frame, the picture centred once it came.
        const QRect box = thumb_box(option.rect, box_spec);
        painter->fillRect(box, Qt::white);
        painter->setPen(QColor(0xCC, 0xCC, 0xCC));
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        const QPixmap thumb = index.data(THUMB_ROLE).value<QPixmap>();
        if (!thumb.isNull()) {
            const QSize size = thumb.deviceIndependentSize().toSize().scaled(box.size() - QSize(4, 4),
                                                                             Qt::KeepAspectRatio);
            painter->drawPixmap(
                QRect(QPoint(box.center().x() - size.width() / 2 + 1, box.center().y() - size.height() / 2 + 1), size),
                thumb);
        }
    }
    if (!paint_name(painter, name_option, index))
        QStyledItemDelegate::paint(painter, name_option, index);
    if (f.shown) {
        painter->save();
        painter->setFont(option.font);
        badge_strip::paint(painter, f.rect, state, m_badge_px, f.layout);
        painter->restore();
    }
    if (busy) {
        painter->save();
        const QRect r(option.rect.right() - PERCENT_WIDTH + 1, option.rect.top(), PERCENT_WIDTH, option.rect.height());
        QFont font = painter->font();
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(QColor(0x34, 0x98, 0xdb));
        if (!percent.isEmpty()) {
            painter->drawText(r, Qt::AlignRight | Qt::AlignVCenter, percent);
            painter->fillRect(QRect(option.rect.left(), option.rect.top(), int(option.rect.width() * progress / 100.0),
                                    2),
                              QColor(0x34, 0x98, 0xdb));
        }
        // The spinner turns over the icon, which stays visible under it.
        QRect icon = box_spec.isEmpty() ? QRect() : thumb_box(option.rect, box_spec);
        if (icon.isEmpty()) {
            QStyleOptionViewItem o(name_option);
            initStyleOption(&o, index);
            const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
            icon = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &o, option.widget);
        }
        const qreal d = 12.0;
        const QRectF ring(QPointF(icon.center()) - QPointF(d / 2, d / 2), QSizeF(d, d));
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(QColor(0x34, 0x98, 0xdb), 2.0, Qt::SolidLine, Qt::RoundCap));
        painter->drawArc(ring, int(-m_spin_phase * 360.0 * 16), 270 * 16);
        painter->restore();
    }
}

bool ResourceRowDelegate::paint_name(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    // The style lays a row's text out anew at every paint, twice over; a
    // row's name seldom changes, so its layout is kept and drawn as it is.
    // Rows with colours of their own (the roots) are the style's.
    if (index.data(Qt::BackgroundRole).isValid() || index.data(Qt::ForegroundRole).isValid())
        return false;
    const QString name = index.data(Qt::DisplayRole).toString();
    if (option.font != m_name_font) {
        m_names.clear();
        m_name_font = option.font;
    }
    const QVarLengthArray<KeptName, 6> pieces = name_pieces(name, option.font);
    qreal name_width = 0;
    qreal name_height = 0;
    for (const KeptName& piece : pieces) {
        name_width += piece.advance;
        name_height = std::max(name_height, piece.text.size().height());
    }
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    QRect room = option.rect.adjusted(margin, 0, -margin, 0);
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    QRect icon_rect;
    if (!icon.isNull()) {
        const QSize px = option.decorationSize;
        icon_rect = QRect(QPoint(room.left(), room.top() + (room.height() - px.height()) / 2), px);
        room.setLeft(icon_rect.right() + 1 + 2 * margin);
    }
    // A name too long for its room is elided by the style.
    if (name_width > room.width())
        return false;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (option.state & QStyle::State_Active)                                ? QPalette::Normal
                                                                               : QPalette::Inactive;
    if (!icon.isNull())
        icon.paint(painter, icon_rect, Qt::AlignCenter,
                   (option.state & QStyle::State_Enabled) ? (selected ? QIcon::Selected : QIcon::Normal)
                                                          : QIcon::Disabled);
    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const qreal y = room.top() + (room.height() - name_height) / 2.0;
    qreal x = room.left();
    for (const KeptName& piece : pieces) {
        painter->drawStaticText(QPointF(x, y), piece.text);
        x += piece.advance;
    }
    painter->restore();
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = option.rect;
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
    return true;
}

QVarLengthArray<ResourceRowDelegate::KeptName, 6> ResourceRowDelegate::name_pieces(const QString& name,
                                                                                   const QFont& font) const
{
    // Trailing ASCII digits after a left-to-right prefix are drawn one by
    // one; other names (right-to-left scripts among them) stay whole.
    qsizetype split = name.size();
    while (split > 0 && name.at(split - 1) >= QLatin1Char('0') && name.at(split - 1) <= QLatin1Char('9'))
        --split;
    const bool numbered = split > 0 && split < name.size() && name.size() - split <= 5 &&
        std::all_of(name.cbegin(), name.cbegin() + split, [](QChar c) { return c.unicode() < 0x0590; });
    // Pieces are kept apart from whole names (a piece's advance keeps its
    // trailing space): their keys begin with a control character no shown
    // name has.
    QVarLengthArray<QString, 6> keys;
    if (numbered) {
        keys.append(QChar(0x1) + name.left(split));
        for (qsizetype i = split; i < name.size(); ++i)
            keys.append(QString(QChar(0x1)) + name.at(i));
    } else {
        keys.append(name);
    }
    if (m_names.size() + keys.size() > NAME_CACHE_MAX)
        m_names.clear();
    QVarLengthArray<KeptName, 6> out;
    for (const QString& key : keys) {
        auto it = m_names.constFind(key);
        if (it == m_names.cend()) {
            const QString text = numbered ? key.mid(1) : key;
            KeptName kept;
            kept.text = QStaticText(text);
            kept.text.setTextFormat(Qt::PlainText);
            kept.text.prepare(QTransform(), font);
            // The advance keeps a trailing space ("Page "), which the layout's size leaves out.
            kept.advance = numbered ? QFontMetricsF(font).horizontalAdvance(text) : kept.text.size().width();
            it = m_names.insert(key, kept);
        }
        out.append(it.value());
    }
    return out;
}

QSize ResourceRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The view asks every row at each layout: a row that carries its size
    // (a page row) gives it as it is, and a file row's height is the
    // style's for one line, worked out once per font. The width only
    // matters to a column sized to its contents, which this tree has not.
    if (const QVariant fixed = index.data(Qt::SizeHintRole); fixed.isValid())
        return fixed.toSize();
    if (m_row_height <= 0 || option.font != m_row_font || option.decorationSize != m_row_icon) {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        m_row_height = qMax(size.height(), 20);
        m_row_font = option.font;
        m_row_icon = option.decorationSize;
    }
    const int text = option.fontMetrics.averageCharWidth() * int(index.data(Qt::DisplayRole).toString().size());
    return QSize(option.decorationSize.width() + text + 20, m_row_height);
}

bool ResourceRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    const QVariant strip = index.data(STRIP_ROLE);
    if (event && strip.isValid()) {
        const BadgeStripState state = strip.value<BadgeStripState>();
        const StripFit f = strip_fit(option.rect, index, m_exhibit_width);
        const QString tip = f.shown ? badge_strip::tooltip_at(event->pos(), f.rect, state, f.layout) : QString();
        if (!tip.isEmpty()) {
            QToolTip::showText(event->globalPos(), tip, view);
            return true;
        }
    }
    // Rows carry no tooltip of their own: the name, whole, for a cut one.
    if (event && event->type() == QEvent::ToolTip && !index.data(Qt::ToolTipRole).isValid()) {
        const QString name = index.data(Qt::DisplayRole).toString();
        if (!name.isEmpty()) {
            QToolTip::showText(event->globalPos(), name, view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
