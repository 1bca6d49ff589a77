#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QVarLengthArray>
#include <QStyledItemDelegate>

#include "ui/panels/resource_manager/badge_strip.h"

// Paints a row of the case files tree: the style's icon (a page row: its
// thumbnail box) and the elided name, the badge strip, and while the row's
// file has work its percentage, a thin bar over the row's top edge and a
// spinner over its icon (also while it waits in a queue).
// Painting instead of a widget per row keeps a rebuild of a large folder, or
// the unfolding of a long PDF, cheap.
class ResourceRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int STRIP_ROLE = Qt::UserRole + 1; // BadgeStripState
    static constexpr int PROGRESS_ROLE = Qt::UserRole + 2; // double, per cent
    static constexpr int QUEUED_ROLE = Qt::UserRole + 3; // bool
    static constexpr int THUMB_BOX_ROLE = Qt::UserRole + 4; // QRect: x is the indent, size the box
    static constexpr int THUMB_ROLE = Qt::UserRole + 5; // QPixmap, once rendered
    static constexpr int PERCENT_WIDTH = 40;

    explicit ResourceRowDelegate(QObject* parent = nullptr);

    void set_badge_px(int px) { m_badge_px = px; }
    // Where in its turn the spinner of a waiting or busy row is drawn (0..1).
    void set_spin_phase(double phase) { m_spin_phase = phase; }
    // The percentage a row shows for a value: whole per cent while work is
    // partway, else nothing.
    static QString percent_text(double value);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The exhibit slot's width for every row (see badge_strip::exhibit_width).
    void set_exhibit_width(int px) { m_exhibit_width = px; }
    int exhibit_width() const { return m_exhibit_width; }

    // Where a row's strip goes. `row` is the room right of the icon or
    // thumbnail; the percentage's column is kept only while the row's file
    // has work. The strip's width never depends on what it shows.
    struct StripFit
    {
        bool shown = false;
        QRect rect;
        badge_strip::Layout layout;
    };
    static StripFit fit(const QRect& row, bool busy, int exhibit);
    // The room a row's name and strip share: right of its thumbnail box.
    static QRect text_area(const QRect& row, const QModelIndex& index);
    // Where the row of that index, drawn in `row`, puts its strip: a file
    // row at its right end; a page row, tall beside its thumbnail, on a line
    // of its own under the name.
    static StripFit strip_fit(const QRect& row, const QModelIndex& index, int exhibit);
    // Where a page row's thumbnail box sits in its row.
    static QRect thumb_box(const QRect& row, const QRect& box);

private:
    static constexpr int NAME_CACHE_MAX = 4096;
    // Draws a row's icon and name from its kept layout; false when the name
    // does not fit and the style has to elide it.
    bool paint_name(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    int m_badge_px = 14;
    int m_exhibit_width = 20;
    double m_spin_phase = 0.0;
    struct KeptName
    {
        QStaticText text;
        qreal advance = 0; // how far the next piece of a name starts
    };
    // A name as it is drawn: a kept layout, or its words and digits ("Page
    // 212" as "Page ", "2", "1", "2"), so numbered rows lay out no new text.
    QVarLengthArray<KeptName, 6> name_pieces(const QString& name, const QFont& font) const;
    mutable QHash<QString, KeptName> m_names; // row names and pieces laid out, for m_name_font
    mutable QFont m_name_font;
    // A file row's height, for the font and icon size it was worked out for.
    mutable int m_row_height = 0;
    mutable QFont m_row_font;
    mutable QSize m_row_icon;
};
