#pragma once

#include <QLayout>
#include <QList>

// Places items left to right at their preferred sizes and starts a new row
// when the next one would pass the right edge; reports a height for every
// width, so a narrower panel gets more rows instead of cut-off items.
// Explicitly hidden widgets leave no gap; widgets merely not shown because
// an ancestor is hidden keep their place.
class FlowLayout : public QLayout
{
    Q_OBJECT
public:
    explicit FlowLayout(QWidget* parent = nullptr, int h_spacing = 8, int v_spacing = 4);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    // The horizontal spacing, not the style's default.
    int spacing() const override { return m_h_spacing; }
    int horizontal_spacing() const { return m_h_spacing; }
    int vertical_spacing() const { return m_v_spacing; }

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;

    // The last item stands at the right edge of its row, as after a stretch
    // in a box layout, while it shares the row with others.
    void set_last_at_right(bool on);

    // Whether the item's widget was hidden in its own right.
    static bool is_explicitly_hidden(const QLayoutItem* item);
    // The size an item is placed at: its widget's hint within its limits.
    static QSize preferred_size(const QLayoutItem* item);

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_h_spacing;
    int m_v_spacing;
    bool m_last_at_right = false;
};
