#pragma once

#include <QStyledItemDelegate>

// Paints a folder or file row of the case files tree: the style's icon and
// the elided name, the badge strip, and while the row's file has work its
// percentage and a thin bar over the row's top edge. Painting instead of a
// widget per row keeps a rebuild of a large folder cheap.
class ResourceRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int STRIP_ROLE = Qt::UserRole + 1; // BadgeStripState
    static constexpr int PROGRESS_ROLE = Qt::UserRole + 2; // double, per cent
    static constexpr int QUEUED_ROLE = Qt::UserRole + 3; // bool
    static constexpr int PERCENT_WIDTH = 40;

    explicit ResourceRowDelegate(QObject* parent = nullptr);

    void set_badge_px(int px) { m_badge_px = px; }
    // The percentage a row shows for a value: whole per cent while work is
    // partway, else nothing.
    static QString percent_text(double value);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Where a row's strip goes, and whether it keeps its info text.
    struct StripFit
    {
        bool shown = false;
        bool with_info = false;
        QRect rect;
    };
    static StripFit fit(const QRect& row, bool has_strip);

private:
    int m_badge_px = 14;
};
