#pragma once

#include "core/presentation/slide_model.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class AddSlidePlaceholder;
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
    // Gives every item its tile and the title rule's text.
    void perform_renumbering();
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

private:
    void on_selection_changed(const class QItemSelection& selected, const QItemSelection& deselected);
    void on_slide_renamed(const QString& slide_id, const QString& title);
    void on_deck_renamed(const QString& title);
    void show_context_menu(const QPoint& pos);
};
