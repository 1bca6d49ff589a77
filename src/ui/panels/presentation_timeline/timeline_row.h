#pragma once

#include "core/presentation/slide_model.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class AddSlidePlaceholder;
class PresentationSlideWidget;
class PresentationManager;
class SlideListModel;
class QDropEvent;
class QStandardItemModel;
class TimelineHeader;
class TimelineListView;

// One deck: its header, its strip of slide tiles and, while empty, the add tile.
class TimelineRow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RENUMBER_DELAY_MS = 50;
    // Tiles are widgets and cost about a millisecond each: there are tiles
    // only for the strip in sight and this many tiles either side of it,
    // made at most TILES_PER_TURN in one turn of the event loop.
    static constexpr int TILE_MARGIN = 4;
    static constexpr int TILES_PER_TURN = 12;
    // When a renumbering makes the tiles it leaves missing.
    enum class TilePace { Now, NextTurn };

    TimelineRow(const QString& title, PresentationManager* manager, QWidget* parent = nullptr);

    QString deck_id;
    QPointer<PresentationManager> slides_manager;
    // Renames of the deck and its slides go through the list.
    QPointer<SlideListModel> slide_list;
    TimelineHeader* header = nullptr;
    TimelineListView* view = nullptr;
    QStandardItemModel* model = nullptr;
    AddSlidePlaceholder* placeholder = nullptr;
    QTimer renumber_timer;

    QString title() const;
    int count() const;
    QStringList slide_ids() const;
    bool is_expanded() const;
    // Gives every item the title rule's text (its display text, which the
    // tile shows), then makes the tiles in sight, now or a turn later.
    void perform_renumbering(TilePace pace = TilePace::Now);
    // The title the item at `row` was numbered with; empty before numbering.
    QString shown_title(int row) const;
    // The tile of the item at `row`, when one was made.
    PresentationSlideWidget* tile_at(int row) const;
    int tile_count() const;
    // Makes the missing tiles in sight and within the margin: the visible
    // ones first, at most TILES_PER_TURN now, the rest in later turns.
    void make_tiles_in_sight();
    // The part of the strip's viewport the panel shows: empty when hidden or
    // scrolled out of the panel, in viewport coordinates.
    QRect strip_in_sight() const;
    // Several at once, in this order, from `position` on: one insertion.
    void insert_slide_items(int position, const QStringList& slide_ids);
    void insert_slide_item(int position, const QString& slide_id);
    // Selects `row` alone and makes it current.
    void land_on(int row);
    int first_selected_row() const;
    QList<int> selected_rows() const;
    void clear_selection();
    void apply_visibility();
    // The slides a print request would name: the selection, else `fallback_row`.
    QStringList print_candidates(int fallback_row) const;

    void handle_placeholder_drop(QDropEvent* event);
    void handle_placeholder_drop(QObject* source);

signals:
    void slide_clicked(const QString& slide_id);
    void selection_changed();
    void print_slides_requested(const QStringList& slide_ids);
    void renumber_requested();
    void delete_requested();
    void slide_moved(const QString& slide_id, const QString& display_name);
    void placeholder_clicked();

protected:
    // A deck folded above moves this one into the panel's view.
    void moveEvent(QMoveEvent* event) override;

private:
    void on_selection_changed(const class QItemSelection& selected, const QItemSelection& deselected);
    void on_slide_renamed(const QString& slide_id, const QString& title);
    void on_deck_renamed(const QString& title);
    void show_context_menu(const QPoint& pos);
    PresentationSlideWidget* make_tile(const QModelIndex& index, const SlidePtr& slide);
    // Tiles outside `ahead` (the strip in sight and its margin) go: made
    // while the strip was wider or elsewhere, they would pile up to one per
    // slide and stay, each a widget to lay out.
    void take_tiles_beyond(const QRect& ahead);

    // The next batch of tiles, a turn later.
    QTimer m_tile_timer;
    // A renumbering of more items than this goes on in the next turns.
    static constexpr int NUMBERED_PER_TURN = 2000;
    // Numbering from the top: the slides looked up by id once for the pass.
    void start_numbering(TilePace pace, quint64 generation);
    void number_from(int from, TilePace pace, quint64 generation);
    quint64 m_numbering_generation = 0;
    QHash<QString, SlidePtr> m_numbering_slides;
};
