#pragma once

#include <QColor>
#include <QListView>
#include <QPointer>

class QMimeData;
class QStandardItemModel;
class SlideInsertionIndicator;

// One deck's horizontal strip of slide tiles. Slides move by the list's own
// item drag; drops are handled here so the source never removes the item on
// its own, and a move is a take-and-insert between models.
class TimelineListView : public QListView
{
    Q_OBJECT
public:
    static constexpr int SLIDE_ID_ROLE = Qt::UserRole;

    explicit TimelineListView(QWidget* parent = nullptr);

    bool is_reordering() const { return m_is_reordering; }
    void set_reordering(bool value) { m_is_reordering = value; }
    // The strip's ground under the light or dark face, which its tiles paint
    // themselves.
    static QColor ground_for(bool light);
    QColor ground() const { return m_ground; }

private:
    bool m_is_reordering = false;
    QColor m_ground;

public:
    SlideInsertionIndicator* indicator = nullptr;
    // Set for the duration of a drop ("is_batch_updating"), when given.
    QPointer<QObject> batch_flag_target;

    QStandardItemModel* item_model() const;
    QString slide_id_at(int row) const;
    // The display name of the item at `row`: the title it was numbered
    // with, else its tile's, else "Slide {n}".
    QString display_name_at(int row) const;

    // Where a drop at `pos` would insert: after a tile when right of its
    // centre, before it otherwise; the end over no tile.
    int target_position(const QPoint& pos) const;
    int indicator_x(const QPoint& pos) const;
    // The drop itself; `source` is the dragging widget. False when refused.
    bool process_drop(const QMimeData* mime, const QPoint& pos, QObject* source);

signals:
    void drop_finished();
    // The strip in sight moved or grew: tiles may be wanted there.
    void sight_changed();
    void delete_requested();
    void slide_moved(const QString& slide_id, const QString& display_name);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Typing never jumps to a slide by its title.
    void keyboardSearch(const QString&) override {}
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A tile draws its own selected frame: a selection or current-item
    // change repaints only the items the delegate draws, and the tiles
    // repaint what their look changes.
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    bool draws_own_selection(const QModelIndex& index) const;
    void set_current_later(int row);
};
