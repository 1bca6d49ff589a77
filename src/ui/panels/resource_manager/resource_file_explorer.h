#pragma once

#include "core/engines/resources/case_index.h"
#include "core/services/intake/case_links.h"
#include "core/services/resources/file_badges.h"
#include "ui/panels/resource_manager/badge_strip.h"

#include <QHash>
#include <QImage>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <optional>

class PDFManager;
class QMimeData;
class PDFThumbnailWorker;
class ResourceFolderWatch;
class ResourceListedRow;
class ResourcePageRow;
class ResourceRowDelegate;
class VisibleRowsWatcher;

// The case folder and the Desktop as a tree; a PDF unfolds into page rows
// with thumbnails. Each row keeps its key (a path, or path#page=N) in its
// user data. Folders and PDFs are read when first expanded.
class ResourceFileExplorer : public QTreeWidget
{
    Q_OBJECT

public:
    static constexpr int KEY_ROLE = Qt::UserRole;
    static constexpr int VISIBLE_ROWS_DELAY_MS = 100;

    explicit ResourceFileExplorer(PDFManager* pdf_manager = nullptr, QWidget* parent = nullptr);
    ~ResourceFileExplorer() override;

    void set_pdf_manager(PDFManager* manager);
    // Brings the tree up to date: in place (rows kept, their marks updated)
    // while the case and every listed folder are as they were, else rebuilt.
    void refresh();
    // Lists everything anew; unfolded folders and PDFs fold.
    void rebuild();
    // How long a folder must have been unchanged before its listing is trusted.
    static constexpr qint64 SETTLED_MS = 1000;
    // Page rows added per turn of the event loop; fewer while they land in
    // sight, so each turn paints only a few new rows.
    static constexpr int PAGE_ROWS_PER_TURN = 20;
    static constexpr int PAGE_ROWS_IN_SIGHT_PER_TURN = 2;
    // Delivered page pictures put on their rows per turn of the event loop.
    static constexpr int PICTURES_PER_TURN = 3;
    QString view_mode() const { return m_view_mode; }
    void set_view_mode(const QString& mode);
    int thumb_size() const { return m_thumb_size; }
    void set_thumb_size(int size);

    bool add_file(const QString& path);
    void select_file(const QString& path, std::optional<int> page = std::nullopt);
    void filter_tree(const QString& text, const QStringList& kinds = {});
    // Distinct existing files of the selected rows; the open case file and
    // its journals are never among them.
    QStringList get_selected_files() const;
    QList<case_index::FileEntry> all_entries() const;
    QTreeWidgetItem* find_item_by_path(const QString& key) const;
    QTreeWidgetItem* case_root() const { return m_case_root; }
    QTreeWidgetItem* desktop_root() const { return m_desktop_root; }
    // Whether the page rows of that PDF hold their thumbnails.
    int thumbnails_shown(const QString& pdf_path) const;
    // Whether thumbnails of that PDF are being rendered now.
    bool thumbnails_running(const QString& pdf_path) const { return m_thumb_workers.contains(pdf_path); }
    // Selected files that live outside the open case; empty without a case.
    QStringList linked_selection() const;
    // Copies the files (by default the linked selection) into the case on a
    // worker thread; false when nothing was started.
    bool merge_selected_into_case(const QStringList& paths = {});
    bool merge_running() const { return m_merge_running; }
    QString case_folder() const { return m_case_folder; }
    // A journal of the open case's database: never listed, dragged, opened or
    // handed to a tool, wherever it lies.
    bool is_internal(const QString& path) const;
    // What dragging the row carries: its key (a file path, or path#page=N
    // for a page row) in the case-path format and as text; null for roots.
    QMimeData* drag_data(QTreeWidgetItem* item) const;
    // Unfolds the row as a click on its arrow does: the tree is laid out a
    // turn later and repaints from the row down, not all of itself.
    void unfold(QTreeWidgetItem* item);
    void doItemsLayout() override;
    // Watches the listed case folders for files changed outside the program.
    ResourceFolderWatch* folder_watch() const { return m_folder_watch; }

signals:
    // A right-click over the tree, at that global point.
    void row_menu_requested(const QPoint& global_pos);
    void merge_finished(const case_links::PromotionResult& result);

    void file_selected(const QString& path);
    // The page's PDF travels with its index, so the page is never applied
    // to whatever other document is loaded.
    void page_selected(const QString& pdf_path, int page_index);
    void selection_changed(const QStringList& paths);
    void visibleRowsChanged(const QStringList& keys);

protected:
    void startDrag(Qt::DropActions actions) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right,
                     const QList<int>& roles = QList<int>()) override;

private:
    friend class ResourceListedRow;
    friend class ResourcePageRow;
    QTreeWidgetItem* add_row(QTreeWidgetItem* parent, const QString& key, const QString& text, bool arrow);
    QIcon row_icon(bool is_dir, bool is_pdf) const;
    // Which of the shared icons (folder, PDF, file, Desktop) a row shows.
    int icon_index(bool is_dir, bool is_pdf) const;
    void list_folder(QTreeWidgetItem* item, const QString& folder);
    // The folder's entries: the last build's when it has not changed since, else read now.
    QList<case_index::FileEntry> reused_listing(const QString& folder, const QString& norm,
                                                std::optional<qint64> stamp) const;
    void build_pages(QTreeWidgetItem* item);
    void on_expanded(QTreeWidgetItem* item);
    bool refresh_in_place();
    // The folder's change time in ms, none while it may still change within it.
    static std::optional<qint64> folder_stamp(const QString& folder);
    void on_collapsed(QTreeWidgetItem* item);
    // Renders the page pictures a PDF row still lacks, off the GUI thread.
    void start_thumbnails(QTreeWidgetItem* pdf_row);
    void on_pages_counted(const QString& pdf, int count);
    void build_page_rows(const QString& pdf, int from);
    // Cancels the renders of the PDF rows `which` accepts (all without it)
    // and purges their tasks; folded ones resume when shown again.
    void stop_thumbnails(const std::function<bool(QTreeWidgetItem*)>& which = {});
    void resume_thumbnails();
    // Puts delivered pictures on their rows: a few (a turn's worth), or
    // every one of that PDF.
    void show_arrived_pictures(const QString& only_pdf = {});
    // True when an armed transcript pick took that transcript file.
    bool offer_to_transcript_pick(const QString& path) const;
    void on_double_clicked(QTreeWidgetItem* item);
    void schedule_visible_rows();
    bool is_case_file(const QString& path) const;
    static QString normalised(const QString& key);
    void decorate_file_row(QTreeWidgetItem* item, const QString& path,
                           std::optional<case_links::CaseLinkStatus> link = std::nullopt, const QString& kind = {});
    // What a file row's or a page row's strip shows, from this build's sources.
    BadgeStripState file_strip_state(const QString& path, std::optional<case_links::CaseLinkStatus> link,
                                     const QString& kind) const;
    BadgeStripState page_strip_state(const QString& pdf, int page) const;
    void read_badge_sources();
    QString sync_state_for(const QString& path) const;
    void on_task_progress(const QString& task_id, double value);
    void on_task_queued(const QString& task_id, bool queued);
    // A row that is waiting or partway through work spins on its icon; the
    // shared clock runs only while some row does.
    void note_busy(const QString& key);
    void spin_tick(double phase);
    void index_item(QTreeWidgetItem* item);
    // The folded row whose arrow is at that point, if a click there unfolds it.
    QTreeWidgetItem* unfoldable_arrow_at(const QPoint& pos) const;
    // The bottom of the lowest row shown, in the viewport.
    int content_bottom() const;

    QPointer<PDFManager> m_pdf_manager;
    QString m_view_mode;
    int m_thumb_size;
    QString m_case_folder;
    QString m_project_file;
    QTreeWidgetItem* m_case_root = nullptr;
    QTreeWidgetItem* m_desktop_root = nullptr;
    QHash<QString, QList<case_index::FileEntry>> m_entries;
    QSet<QString> m_listed;
    QHash<QString, qint64> m_stamps; // listed folder -> its change time when listed
    // The last build's listings, while a rebuild runs.
    QHash<QString, QList<case_index::FileEntry>> m_previous_entries;
    QHash<QString, qint64> m_previous_stamps;
    QHash<QString, int> m_thumbs_shown;
    QHash<QString, QPointer<PDFThumbnailWorker>> m_thumb_workers; // PDF key -> its running render
    QSet<QString> m_paused;
    QHash<QString, int> m_page_counts; // PDF key -> its pages, once opened
    QHash<QString, QHash<int, QImage>> m_waiting_thumbs; // pictures whose row is not built yet
    struct ArrivedPicture
    {
        QString pdf;
        int page;
        QImage image;
    };
    QList<ArrivedPicture> m_arrived; // pictures whose row is built, not shown yet
    QTimer m_arrived_timer;
    quint64 m_generation = 0; // bumped by each rebuild; late row slices of an older one stop
    QString m_filter_text; // the filter in force, for rows listed later
    QStringList m_filter_kinds; // PDF keys whose render stopped when they were folded
    VisibleRowsWatcher* m_visible_rows = nullptr;
    ResourceRowDelegate* m_delegate = nullptr;
    QSet<QString> m_busy_keys;
    std::optional<int> m_spin_token;
    QMetaObject::Connection m_spin_link;

public:
    // Whether some row's spinner is turning (the clock is held).
    bool spinning() const { return m_spin_token.has_value(); }

private:
    mutable QList<QIcon> m_icons;
    // Read once per rebuild and shared by every row built until the next.
    file_badges::AnnotationMap m_annotations;
    file_badges::BatesMap m_bates;
    file_badges::ExhibitMap m_exhibits;
    // The exhibit slot as wide as the case's widest number, for every row.
    void fit_exhibit_slot();
    QHash<QString, QString> m_source_by_path; // case-folded file path -> source id
    QHash<QString, QTreeWidgetItem*> m_items; // normalised key -> row, this build's
    mutable QHash<QString, QString> m_kind_info; // kind key -> its translated name
    QString m_page_label; // "Page {n}", translated once
    // While only page rows were appended since the last layout: where the
    // first of them lies in the viewport, so the layout repaints from there.
    std::optional<int> m_appended_from;
    // How far down that repaint reaches at least, and whether it reaches
    // the end of the rows as they are after the layout.
    std::optional<int> m_repaint_to;
    bool m_repaint_to_end = false;
    // Page rows of one PDF appended in one block since the last layout: the
    // rows from `below` down (in the viewport) move down by `by` pixels, so
    // the layout moves what is on screen instead of painting it again.
    struct Shift
    {
        QString pdf;
        int below = 0;
        int by = 0;
        bool valid = true;
        int branch_width = 0; // the row above the new ones repaints only its branch mark
    };
    std::optional<Shift> m_shift;
    bool m_appending = false;
    bool m_quiet_unfold = false;
    QPersistentModelIndex m_unfolded_by_press; // the row a press on its arrow unfolded
    QRect m_unfolded_rect; // where it was then, in the viewport
    int m_unfolded_scroll = 0;
    // Rows changed since the last layout (at most CHANGED_ROWS_MAX, then the
    // next layout repaints everything, as it does after any other change).
    static constexpr int CHANGED_ROWS_MAX = 256;
    QList<QPersistentModelIndex> m_changed_rows;
    // Page rows whose picture came while a layout was pending: their boxes.
    QList<QPersistentModelIndex> m_changed_boxes;
    bool m_layout_owed = false; // rows came or went since the last layout
    // The picture box of a page row in the viewport; empty for other rows.
    QRect picture_box(const QModelIndex& index) const;
    bool m_whole_layout = false;
    QList<QMetaObject::Connection> m_row_watch;
    // Owns the timers of work put off to a later turn (not the widget: see next_turn).
    QObject m_turns;
    bool m_video_signals = false;
    bool m_merge_running = false;
    ResourceFolderWatch* m_folder_watch = nullptr;
};
