#pragma once

#include "core/document/annotation_switch_store.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class CanvasObjectItem;
class CaseDocument;
class DatabaseManager;
class QGraphicsScene;

// Durable ids of PDF books ("pdf_book_…") and pages ("pdf_page_…") of the
// open case, and the switches that decide whether annotations show on a page:
// the page switch, the book switch with its "all pages" override, and
// temporary overrides while the user draws. Switches are keyed by the durable
// page or book id and stored in the case's project metadata, never on a page
// item, so rebuilding an item cannot lose them. The open case is recognised by
// the database's connection token: a new token means another case (or the
// same case reopened) and its rows are read again. GUI thread only; nothing
// here throws.
class PDFPagesRegistry : public QObject, public AnnotationSwitchStore
{
    Q_OBJECT

public:
    static constexpr const char* UNKNOWN_BOOK = "unknown_book";
    static constexpr const char* MIGRATION_KEY = "identity_migration_v1";
    static constexpr const char* PAGE_PREFIX = "vis_";
    static constexpr const char* BOOK_PREFIX = "bookvis_";

    // The shell builds one and publishes it; tests build their own.
    explicit PDFPagesRegistry(QObject* parent = nullptr);

    // The database to use; without one, context().database_manager.
    void set_database(DatabaseManager* db);
    // Whose active slide keys the annotations saved without a slide.
    void set_document(CaseDocument* document);

    QString get_pdf_book_id(const QString& pdf_path);
    QString get_pdf_page_id(const QString& pdf_path, int page_number, const QString& book_id = {});

    void set_annotations_visible(const QString& pdf_path, int page_number, bool visible, const QString& book_id = {});
    void set_annotations_visible_by_id(const QString& page_id, bool visible);
    void set_temporary_annotations_visible(const QString& page_id, bool visible);
    void clear_temporary_annotations_visible(const QString& page_id);
    // The pages that carry a temporary override now.
    QStringList temporary_override_ids() const { return m_temp_page_annotations_visible.keys(); }

    void set_book_annotations_visible(const QString& book_id, bool visible, bool active = false);
    // (visible, active); (true, false) for an empty or unknown book.
    QPair<bool, bool> is_book_annotations_visible(const QString& book_id);

    // Effective visibility; true for a page below 0 (nothing is minted then).
    bool is_annotations_visible(const QString& pdf_path, int page_number, const QString& book_id = {});
    bool is_annotations_visible_by_id(const QString& page_id);
    // The user's switches alone, without a temporary override: what an
    // audience may see while the operator previews hidden annotations.
    bool stored_annotations_visible_by_id(const QString& page_id);

    bool page_annotations_switch(const QString& page_id) override;
    void write_page_annotations_switch(const QString& page_id, bool shown) override
    {
        set_annotations_visible_by_id(page_id, shown);
    }
    std::pair<bool, bool> book_annotations_switch(const QString& book_id) override;
    void write_book_annotations_switch(const QString& book_id, bool shown, bool in_force) override
    {
        set_book_annotations_visible(book_id, shown, in_force);
    }

    // Forget a book or page of this run (the task registry calls them when no
    // live item holds the id any more). The stored switches stay in force.
    void purge_book(const QString& book_id);
    void purge_page(const QString& page_id);

    // Annotation records of a page item per slide (memory only): under
    // `slide_id`, else the slide the item's record stands on, else the one shown.
    void save_annotations(const QString& id, const QVariantList& records,
                          const std::optional<QString>& slide_id = std::nullopt);
    QVariantList get_annotations(const QString& id, const std::optional<QString>& slide_id = std::nullopt);

    // Whether `scene` holds annotations of the page (see the .cpp).
    static bool has_annotations(QGraphicsScene* scene, const QString& book_id, const QString& page_id, int page_number,
                                const CanvasObjectItem* pdf_item = nullptr);

    std::optional<QString> focused_page_id() const { return m_focused_page_id; }
    void set_focused_page_id(const std::optional<QString>& page_id);

    // (book id, page number) of a page id resolved in this case, if known.
    std::optional<QPair<QString, int>> page_context(const QString& page_id) const;

signals:
    void annotations_visibility_changed(const QString& page_id, bool visible);
    void book_annotations_visibility_changed(const QString& book_id, bool visible);

private:
    DatabaseManager* database() const;
    quint64 current_token() const;
    void ensure_hydrated();
    void load_case();
    void clear_case_state();
    void run_migration(DatabaseManager* db);
    void connect_db();
    void store_meta(const QString& key, const QString& value);
    QString bucket_key(const QString& id, const std::optional<QString>& slide_id) const;
    bool page_switch(const QString& page_id) const { return m_page_annotations_visible.value(page_id, true); }

    QPointer<DatabaseManager> m_db;
    QPointer<CaseDocument> m_document;
    QHash<QString, QString> m_pdf_book_ids;
    QHash<QPair<QString, int>, QString> m_pdf_page_ids;
    QHash<QString, QPair<QString, int>> m_page_id_to_context;
    QHash<QString, bool> m_page_annotations_visible;
    QHash<QString, bool> m_temp_page_annotations_visible;
    QHash<QString, QPair<bool, bool>> m_book_annotations_visible;
    QHash<QString, QVariantList> m_page_annotations;
    std::optional<QString> m_focused_page_id;
    QPointer<DatabaseManager> m_db_connected;
    quint64 m_hydrated_token = 0;
};
