#include "ui/panels/resource_manager/resource_row_delegate.h"

#include "ui/panels/resource_manager/badge_strip.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

ResourceRowDelegate::ResourceRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QString ResourceRowDelegate::percent_text(double value)
{
    if (!(value > 0.0 && value < 100.0))
        return {};
    return QString::number(int(value)) + QLatin1Char('%');
}

ResourceRowDelegate::StripFit ResourceRowDelegate::fit(const QRect& row, bool has_strip)
{
    StripFit f;
    if (!has_strip)
        return f;
    // The name keeps at least this much; the info text goes first, then the strip.
    constexpr int NAME_MIN = 60;
    const int room = row.width() - PERCENT_WIDTH - 10 - NAME_MIN;
    if (room >= badge_strip::width(true))
        f.with_info = true;
    else if (room < badge_strip::width(false))
        return f;
    f.shown = true;
    const int w = badge_strip::width(f.with_info);
    const int right = row.right() - PERCENT_WIDTH - 5;
    f.rect = QRect(right - w + 1, row.top(), w, row.height());
    return f;
}

void ResourceRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant strip = index.data(STRIP_ROLE);
    const double progress = index.data(PROGRESS_ROLE).toDouble();
    const bool queued = index.data(QUEUED_ROLE).toBool();
    QStyleOptionViewItem name_option(option);
    const StripFit f = fit(option.rect, strip.isValid());
    // The name gives way to the strip and the percentage; the style elides it.
    if (f.shown)
        name_option.rect.setRight(f.rect.left() - 5);
    else if (strip.isValid())
        name_option.rect.setRight(option.rect.right() - PERCENT_WIDTH - 5);
    // The selection background spans the whole row.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight());
    QStyledItemDelegate::paint(painter, name_option, index);
    if (f.shown)
        badge_strip::paint(painter, f.rect, strip.value<BadgeStripState>(), m_badge_px, f.with_info);
    const QString percent = percent_text(progress);
    if (!percent.isEmpty() || queued) {
        painter->save();
        const QRect r(option.rect.right() - PERCENT_WIDTH + 1, option.rect.top(), PERCENT_WIDTH, option.rect.height());
        QFont font = painter->font();
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(QColor(0x34, 0x98, 0xdb));
        painter->drawText(r, Qt::AlignRight | Qt::AlignVCenter, percent.isEmpty() ? QStringLiteral("…") : percent);
        if (!percent.isEmpty())
            painter->fillRect(QRect(option.rect.left(), option.rect.top(), int(option.rect.width() * progress / 100.0),
                                    2),
                              QColor(0x34, 0x98, 0xdb));
        painter->restore();
    }
}

QSize ResourceRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (index.data(STRIP_ROLE).isValid())
        size.rwidth() += badge_strip::width() + PERCENT_WIDTH + 10;
    size.setHeight(qMax(size.height(), 20));
    return size;
}

bool ResourceRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    const QVariant strip = index.data(STRIP_ROLE);
    if (event && strip.isValid()) {
        const StripFit f = fit(option.rect, true);
        const QString tip = f.shown ? badge_strip::tooltip_at(event->pos(), f.rect, strip.value<BadgeStripState>())
                                    : QString();
        if (!tip.isEmpty()) {
            QToolTip::showText(event->globalPos(), tip, view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
