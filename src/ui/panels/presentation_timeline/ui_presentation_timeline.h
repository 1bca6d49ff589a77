#pragma once

#include "core/presentation/slide_list_model.h"
#include "core/presentation/slide_model.h"
#include "core/presentation/slide_timeline.h"
#include "ui/panels/presentation_timeline/timeline_row.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>

#include <optional>

class CaseDocument;
class DatabaseManager;
class LabeledInputTitleRename;
class PresentationManager;
class QScrollArea;
class QUndoCommand;
class QVBoxLayout;
class UndoManager;

// The "Presentation Timeline" dock panel: one deck row per deck, each a
// strip of slide tiles, following a SlideListModel. Owns no slide data; it
// turns the user's picks, adds, deletes, renames and drags into requests and
// reflects what comes back.
class UIPresentationTimeline : public QWidget, public SlideTimeline, public SlideListCursor
{
    Q_OBJECT
public:
    static constexpr const char* PANEL_ID = "Presentation Timeline";

    // Without a list the panel keeps one of its own.
    explicit UIPresentationTimeline(SlideListModel* slide_list, QWidget* parent = nullptr);
    explicit UIPresentationTimeline(QWidget* parent = nullptr) : UIPresentationTimeline(nullptr, parent) {}

    QPointer<PresentationManager> slides_manager;
    QList<TimelineRow*> rows;

private:
    QPointer<TimelineRow> m_last_active_row;
    QString m_pending_move_id;
    QString m_pending_move_name;
    bool m_sync_selecting = false;
    // Set while the rows' order goes back to the list.
    bool m_ordering_list = false;

public:
    QWidget* mini_menu = nullptr;
    LabeledInputTitleRename* panel_title = nullptr;

    // The list's manager too.
    void set_presentation_manager(PresentationManager* manager);
    SlideListModel* slide_list() const { return list; }
    // Where deck rows are stored; without one, the manager's database.
    // Passed to the list.
    void set_database(DatabaseManager* database);
    DatabaseManager* database() const;
    // A slide picked here is switched to through the case document.
    void set_document(CaseDocument* document);
    // The object whose "is_batch_updating" property is set during a drop
    // (the object registry).
    void set_batch_flag_target(QObject* target);
    // Where a deleted or moved slide becomes a step; without one the change
    // stands on its own.
    void set_undo_manager(UndoManager* undo);

    // The next five go through the list; the rows follow it.
    void clear_all();
    // A title of nothing becomes "Deck {n}".
    TimelineRow* add_timeline_row(const std::optional<QString>& title = std::nullopt, const QString& deck_id = {},
                                  bool persist = true);
    void add_slide_to_timeline(const SlidePtr& slide, bool force_new = false);
    // While filling (a case's slides going in at open), a new slide is only
    // appended to its row: no numbering, no landing on it, no selection
    // sent; the end of the fill numbers every row once.
    void set_filling(bool on);
    bool is_filling() const;
    bool update_slide(const SlidePtr& slide);
    bool select_slide_by_id(const QString& slide_id) override;
    TimelineRow* get_active_row();
    QString get_active_slide_id() override;
    // Deletes the first selected slide of the active row through the undo
    // history, so the deletion can be taken back.
    bool delete_selected_slide() override;
    void re_number_all_slides() { number_all_slides(TimelineRow::TilePace::Now); }

    // SlideTimeline.
    QObject* timeline_object() override { return this; }
    bool holds_focus(const QWidget* focus) const override { return focus && (focus == this || isAncestorOf(focus)); }

    // SlideListCursor.
    QString active_deck_id() override;
    int selected_position(const QString& deck_id) override;

    void select_next_slide();
    void select_prev_slide();
    void select_next_deck();
    void select_prev_deck();
    void select_next_slide_in_deck();
    void select_prev_slide_in_deck();
    void select_first_slide_in_deck();

    // Runs what a press on a row's add tile does.
    void on_placeholder_clicked(TimelineRow* row);
    void on_slide_clicked(const QString& slide_id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void slide_selected(const SlidePtr& slide);
    void new_slide_requested();
    void delete_slide_requested();
    void slide_moved(const QString& display_name, int position);
    // A row's Print entry: open the Print tab for these slides.
    void print_slides_requested(const QStringList& slide_ids);
    // The add tile with a case open: store the current slide, start a blank one.
    void capture_new_slide_requested();
    // The add tile with no case open: open this case file.
    void switch_case_requested(const QString& project_path);

private:
    // A slide the user picked: announced, and asked of the document.
    void pick(const SlidePtr& slide);
    QPointer<CaseDocument> m_document;

    void follow(SlideListModel* model);
    void number_all_slides(TimelineRow::TilePace pace);
    // The list and the manager brought to the rows' order; a drag's move
    // becomes an undo step.
    void follow_rows_order();
    void rebuild_rows();
    TimelineRow* create_row(const QString& title, const QString& deck_id, int at);
    TimelineRow* row_of_deck(const QString& deck_id) const;
    void on_rows_inserted(int first, int last);
    void on_rows_about_to_be_removed(int first, int last);
    void on_data_changed(const QModelIndex& top_left, const QModelIndex& bottom_right, const QList<int>& roles);
    void on_slide_placed(const QString& slide_id, bool announce);
    // Puts the tiles in the list's order after a move the rows did not make.
    void reconcile_order();
    void select_slide_step(bool forward);
    void select_deck_step(bool forward);
    void select_in_deck(const QString& key);
    int row_index(TimelineRow* row) const;
    void clear_other_selections(TimelineRow* keep);
    void focus_placeholder(TimelineRow* row);
    void open_or_create_workbench();
    // Onto the history when there is one, else run once. Takes ownership.
    void push_step(QUndoCommand* command);
    // The row and position of a slide's item, or a null row.
    QPair<TimelineRow*, int> place_of(const QString& slide_id);

    QVBoxLayout* m_rows_layout = nullptr;
    QScrollArea* m_scroll = nullptr;
    QPointer<DatabaseManager> m_database;
    QPointer<UndoManager> m_undo;
    QPointer<QObject> m_batch_flag_target;
    QPointer<SlideListModel> list;
    QList<QMetaObject::Connection> list_connections;
    // Where each slide's item is, kept until the rows change: a case's
    // stored thumbnails arrive one update per slide.
    QHash<QString, QPair<QPointer<TimelineRow>, int>> m_places;
    // Slides looked for in the list since the table was last made.
    static constexpr int PLACE_SCANS = 8;
    int m_place_scans = 0;
};
