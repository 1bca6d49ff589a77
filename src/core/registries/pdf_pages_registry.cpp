/*
 * Resolves PDF files and their pages to ids, decides whether a page's annotations show, and holds
 * annotation records per slide. The id caches and visibility switches belong to one case:
 * ensure_hydrated compares the database's connection token with the one last loaded and reloads or
 * clears on a change, so it must run before they are read. Visibility is settled in three steps: a
 * temporary override, then an active book switch, then the page's own switch. Switch changes are
 * signalled first and stored in the case's project meta afterwards, while overrides and annotation
 * records stay in memory.
 */
#include "core/registries/pdf_pages_registry.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/catalog_key.h"
#include "core/canvas/identity/id_manager.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/document/case_document.h"
#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"
#include "core/storage/identity_store.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>

#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("core.registries.pdf_pages_registry"));

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Makes differently spelled paths share one key: /case/a/../b.pdf and /case/b.pdf both give
// /case/b.pdf. Symbolic links are not resolved.
QString absolute_of(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// A dynamic flag of a scene item (focus tools and handles carry these).
bool item_flag(const QGraphicsItem* item, const char* name)
{
    const QGraphicsObject* object = const_cast<QGraphicsItem*>(item)->toGraphicsObject();
    return object && object->property(name).toBool();
}

void log_storage_failure(const char* what, const std::exception& error)
{
    logger.warning(
        QStringLiteral("%1 failed: %2").arg(QLatin1String(what), redact_text(QString::fromUtf8(error.what()))));
}

} // namespace

PDFPagesRegistry::PDFPagesRegistry(QObject* parent) : QObject(parent) {}

void PDFPagesRegistry::set_database(DatabaseManager* db) { m_db = db; }

DatabaseManager* PDFPagesRegistry::database() const
{
    if (m_db)
        return m_db.data();
    return context().database_manager.data();
}

quint64 PDFPagesRegistry::current_token() const
{
    DatabaseManager* db = database();
    return db ? db->core().connection_token() : 0;
}

// Drops what is tied to one case's database. Temporary overrides, annotation buckets and the
// focused page are left alone.
void PDFPagesRegistry::clear_case_state()
{
    m_page_annotations_visible.clear();
    m_book_annotations_visible.clear();
    m_pdf_book_ids.clear();
    m_pdf_page_ids.clear();
    m_page_id_to_context.clear();
}

// Token 0 means no open case. The first call after a case closes drops its state; later calls
// return at once, so run-local ids and switches made without a case survive between calls. A
// nonzero token other than the loaded one, say 7 after 5, triggers load_case.
void PDFPagesRegistry::ensure_hydrated()
{
    const quint64 token = current_token();
    if (token == 0) {
        if (m_hydrated_token != 0) {
            m_hydrated_token = 0;
            clear_case_state();
        }
        return;
    }
    if (token == m_hydrated_token)
        return;
    load_case();
}

// Runs once per case, with the MIGRATION_KEY row as its marker. The first time it deletes the
// stored page and book switches; without the marker the next load would delete the user's new ones
// as well.
void PDFPagesRegistry::run_migration(DatabaseManager* db)
{
    if (db->get_project_meta(QString::fromLatin1(MIGRATION_KEY)).has_value())
        return;
    QStringList keys;
    for (const char* prefix : {PAGE_PREFIX, BOOK_PREFIX})
        for (const auto& row : db->core().project_meta_with_prefix(QString::fromLatin1(prefix)))
            keys.append(row.first);
    QString error;
    if (!keys.isEmpty() && !db->core().delete_project_meta(keys, &error)) {
        logger.warning(QStringLiteral("Identity migration failed: %1").arg(redact_text(error)));
        return;
    }
    // Written only after the delete succeeded, so a failed delete is tried again at the next load.
    // A case with no old rows gets the marker too.
    db->set_project_meta(QString::fromLatin1(MIGRATION_KEY), QStringLiteral("1"));
    if (!keys.isEmpty())
        logger.info(QStringLiteral("Identity migration: dropped %1 unmatchable visibility rows").arg(keys.size()));
}

void PDFPagesRegistry::load_case()
{
    DatabaseManager* db = database();
    const quint64 token = current_token();
    if (!db || token == 0)
        return;
    clear_case_state();
    try {
        run_migration(db);
        // A book row holds visible and active: "0,1" becomes {false, true}. A value without
        // exactly two parts is skipped, leaving the book at the default {true, false}.
        for (const auto& [key, value] : db->core().project_meta_with_prefix(QString::fromLatin1(BOOK_PREFIX))) {
            const QStringList parts = value.split(QLatin1Char(','));
            if (parts.size() != 2)
                continue;
            m_book_annotations_visible.insert(key.mid(int(qstrlen(BOOK_PREFIX))),
                                              {parts[0] == QLatin1String("1"), parts[1] == QLatin1String("1")});
        }
        for (const auto& [key, value] : db->core().project_meta_with_prefix(QString::fromLatin1(PAGE_PREFIX)))
            m_page_annotations_visible.insert(key.mid(int(qstrlen(PAGE_PREFIX))), value == QLatin1String("1"));
    } catch (const std::exception& error) {
        log_storage_failure("Reading annotation switches", error);
    }
    // Set even when reading failed, so a failed read is not repeated on each query; whatever was
    // read before the failure stays in use.
    m_hydrated_token = token;
}

// Connects once per database: the remembered one is compared first, since a second connection
// would run load_case twice per opened project. A change of database drops the old connection.
void PDFPagesRegistry::connect_db()
{
    DatabaseManager* db = database();
    if (!db || m_db_connected == db)
        return;
    if (m_db_connected)
        disconnect(m_db_connected, nullptr, this, nullptr);
    m_db_connected = db;
    connect(db, &DatabaseManager::project_opened, this, [this](const QString&) { load_case(); });
}

// Without an open case the switch lives only in memory. A storage failure is logged and not passed
// on, and the new value stays in effect.
void PDFPagesRegistry::store_meta(const QString& key, const QString& value)
{
    DatabaseManager* db = database();
    if (!db || !db->has_project())
        return;
    try {
        db->set_project_meta(key, value);
    } catch (const std::exception& error) {
        log_storage_failure("Storing an annotation switch", error);
    }
}

QString PDFPagesRegistry::get_pdf_book_id(const QString& pdf_path)
{
    if (pdf_path.isEmpty())
        return QString::fromLatin1(UNKNOWN_BOOK);
    // Must come before the cache lookup: after a change of case m_pdf_book_ids has to be emptied
    // first, or an id of the previous case would be returned.
    ensure_hydrated();
    DatabaseManager* db = database();
    const QString project_dir = (db && db->has_project()) ? db->get_project_dir() : QString();
    const QString key = catalog_key(absolute_of(pdf_path), project_dir);
    if (const auto it = m_pdf_book_ids.constFind(key); it != m_pdf_book_ids.cend())
        return *it;
    QString id;
    if (db && db->has_project()) {
        try {
            id = db->identities().get_or_create_pdf_book(key);
        } catch (const std::exception& error) {
            log_storage_failure("Minting a book id", error);
        }
    }
    // Reached without an open case or when minting failed. The run-local id is cached below, so
    // the book keeps it until that entry is cleared or purged.
    if (id.isEmpty()) {
        id = IDManager::new_id(QStringLiteral("pdf_book"));
        logger.debug(
            QStringLiteral("No project open; run-local book id %1 for %2").arg(id, QFileInfo(pdf_path).fileName()));
    }
    m_pdf_book_ids.insert(key, id);
    return id;
}

QString PDFPagesRegistry::get_pdf_page_id(const QString& pdf_path, int page_number, const QString& book_id)
{
    ensure_hydrated();
    const QString book = book_id.isEmpty() ? get_pdf_book_id(pdf_path) : book_id;
    const QPair<QString, int> page_key{book, page_number};
    if (const auto it = m_pdf_page_ids.constFind(page_key); it != m_pdf_page_ids.cend())
        return *it;
    QString id;
    DatabaseManager* db = database();
    if (db && db->has_project()) {
        try {
            id = db->identities().get_or_create_pdf_page(book, page_number);
        } catch (const std::exception& error) {
            log_storage_failure("Minting a page id", error);
        }
    }
    if (id.isEmpty())
        id = IDManager::new_id(QStringLiteral("pdf_page"));
    m_pdf_page_ids.insert(page_key, id);
    // The reverse entry lets stored_annotations_visible_by_id and purge_book find a page's book
    // from its id. It is made only here, so an id that has not been resolved since the case was
    // loaded has no known book.
    m_page_id_to_context.insert(id, page_key);
    return id;
}

void PDFPagesRegistry::set_annotations_visible(const QString& pdf_path, int page_number, bool visible,
                                               const QString& book_id)
{
    set_annotations_visible_by_id(get_pdf_page_id(pdf_path, page_number, book_id), visible);
}

void PDFPagesRegistry::set_annotations_visible_by_id(const QString& page_id, bool visible)
{
    if (page_id.isEmpty())
        return;
    ensure_hydrated();
    // The page's own switch already has this value, so nothing is stored. A temporary override is
    // still removed, and listeners are told just in that case.
    if (page_switch(page_id) == visible) {
        if (m_temp_page_annotations_visible.remove(page_id) > 0)
            emit annotations_visibility_changed(page_id, visible);
        return;
    }
    // The override goes and the switch is set before the signal, so a listener that asks back
    // doesn't meet the stale override.
    m_temp_page_annotations_visible.remove(page_id);
    m_page_annotations_visible.insert(page_id, visible);
    emit annotations_visibility_changed(page_id, visible);
    connect_db();
    store_meta(QString::fromLatin1(PAGE_PREFIX) + page_id, flag(visible));
}

void PDFPagesRegistry::set_temporary_annotations_visible(const QString& page_id, bool visible)
{
    if (page_id.isEmpty())
        return;
    ensure_hydrated();
    if (page_switch(page_id) == visible)
        return;
    if (const auto it = m_temp_page_annotations_visible.constFind(page_id);
        it != m_temp_page_annotations_visible.cend() && *it == visible)
        return;
    m_temp_page_annotations_visible.insert(page_id, visible);
    logger.debug(QStringLiteral("Temporary annotation visibility %1 for %2").arg(flag(visible), page_id));
    emit annotations_visibility_changed(page_id, visible);
}

void PDFPagesRegistry::clear_temporary_annotations_visible(const QString& page_id)
{
    if (m_temp_page_annotations_visible.remove(page_id) == 0)
        return;
    // Asks again after the removal, since the book may decide: for a page of a known book in state
    // {false, true}, removing an override of true signals false even if the page's own switch is
    // on.
    emit annotations_visibility_changed(page_id, is_annotations_visible_by_id(page_id));
}

void PDFPagesRegistry::set_book_annotations_visible(const QString& book_id, bool visible, bool active)
{
    if (book_id.isEmpty())
        return;
    ensure_hydrated();
    const QPair<bool, bool> pair{visible, active};
    // An unknown book counts as {true, false}, so setting those values on it stores no row and
    // sends no signal.
    if (m_book_annotations_visible.value(book_id, {true, false}) == pair)
        return;
    m_book_annotations_visible.insert(book_id, pair);
    logger.debug(QStringLiteral("Book %1 annotations visible=%2 active=%3").arg(book_id, flag(visible), flag(active)));
    emit book_annotations_visibility_changed(book_id, visible);
    connect_db();
    store_meta(QString::fromLatin1(BOOK_PREFIX) + book_id, flag(visible) + QLatin1Char(',') + flag(active));
}

QPair<bool, bool> PDFPagesRegistry::is_book_annotations_visible(const QString& book_id)
{
    if (book_id.isEmpty())
        return {true, false};
    ensure_hydrated();
    return m_book_annotations_visible.value(book_id, {true, false});
}

bool PDFPagesRegistry::is_annotations_visible(const QString& pdf_path, int page_number, const QString& book_id)
{
    // A negative page number counts as visible and returns before get_pdf_page_id could mint an id
    // for it.
    if (page_number < 0)
        return true;
    return is_annotations_visible_by_id(get_pdf_page_id(pdf_path, page_number, book_id));
}

bool PDFPagesRegistry::is_annotations_visible_by_id(const QString& page_id)
{
    if (page_id.isEmpty())
        return true;
    ensure_hydrated();
    if (const auto it = m_temp_page_annotations_visible.constFind(page_id);
        it != m_temp_page_annotations_visible.cend())
        return *it;
    return stored_annotations_visible_by_id(page_id);
}

// The page's own switch, ignoring the temporary override and the book.
bool PDFPagesRegistry::page_annotations_switch(const QString& page_id)
{
    ensure_hydrated();
    return page_switch(page_id);
}

std::pair<bool, bool> PDFPagesRegistry::book_annotations_switch(const QString& book_id)
{
    const QPair<bool, bool> state = is_book_annotations_visible(book_id);
    return {state.first, state.second};
}

// The visibility without the temporary override. An active book switch overrules the page: book
// {false, true} gives false whatever the page says, while {false, false} leaves the decision to
// the page, as does an unknown book.
bool PDFPagesRegistry::stored_annotations_visible_by_id(const QString& page_id)
{
    if (page_id.isEmpty())
        return true;
    ensure_hydrated();
    if (const auto ctx = m_page_id_to_context.constFind(page_id); ctx != m_page_id_to_context.cend()) {
        const QPair<bool, bool> book = m_book_annotations_visible.value(ctx->first, {true, false});
        if (book.second)
            return book.first;
    }
    return page_switch(page_id);
}

// The switches and the page's book stay: they are the user's choice for this
// case, and forgetting them here made hidden annotations reappear whenever a
// page item was rebuilt.
void PDFPagesRegistry::purge_page(const QString& page_id)
{
    if (page_id.isEmpty())
        return;
    m_temp_page_annotations_visible.remove(page_id);
    // Buckets are keyed slide:id, so matching the end clears the page's records on all slides. The
    // colon keeps page "p1" from matching "s2:xp1".
    const QString suffix = QLatin1Char(':') + page_id;
    for (auto it = m_page_annotations.begin(); it != m_page_annotations.end();) {
        if (it.key() == page_id || it.key().endsWith(suffix))
            it = m_page_annotations.erase(it);
        else
            ++it;
    }
    // Only the forward entry goes; the page's context stays, so its book switch still applies. The
    // next get_pdf_page_id asks the store again if a case is open.
    if (const auto ctx = m_page_id_to_context.constFind(page_id); ctx != m_page_id_to_context.cend())
        m_pdf_page_ids.remove(*ctx);
    if (m_focused_page_id == page_id)
        m_focused_page_id.reset();
}

void PDFPagesRegistry::purge_book(const QString& book_id)
{
    if (book_id.isEmpty())
        return;
    QStringList pages;
    for (auto it = m_page_id_to_context.cbegin(); it != m_page_id_to_context.cend(); ++it)
        if (it->first == book_id)
            pages.append(it.key());
    for (const QString& page : pages)
        purge_page(page);
    for (auto it = m_pdf_book_ids.begin(); it != m_pdf_book_ids.end();) {
        if (*it == book_id)
            it = m_pdf_book_ids.erase(it);
        else
            ++it;
    }
    logger.debug(QStringLiteral("Purged book %1 (%2 pages)").arg(book_id).arg(pages.size()));
}

void PDFPagesRegistry::set_document(CaseDocument* document) { m_document = document; }

// An explicit slide wins, then the document's active slide; an empty result becomes "global". Page
// p1 gives "s2:p1" on slide s2 and "global:p1" with neither slide nor document.
QString PDFPagesRegistry::bucket_key(const QString& id, const std::optional<QString>& slide_id) const
{
    QString slide = slide_id.value_or(m_document ? m_document->active_slide().value() : QString());
    if (slide.isEmpty())
        slide = QStringLiteral("global");
    return slide + QLatin1Char(':') + id;
}

void PDFPagesRegistry::save_annotations(const QString& id, const QVariantList& records,
                                        const std::optional<QString>& slide_id)
{
    if (id.isEmpty())
        return;
    // Filed under the slide the page item stands on, which is not always
    // the one shown: a save that settles after a switch keeps to its slide.
    std::optional<QString> slide = slide_id;
    if (!slide && m_document)
        if (const std::optional<ObjectRecord> record = m_document->object(id); record && record->slide.is_valid())
            slide = record->slide.value();
    m_page_annotations.insert(bucket_key(id, slide), records);
    logger.debug(QStringLiteral("Saved %1 annotation records for %2").arg(records.size()).arg(id));
}

// Without slide_id this reads the active slide's bucket, whereas save_annotations goes by the
// object's own slide when it is known. A caller after a page on a slide that is not shown has to
// pass slide_id.
QVariantList PDFPagesRegistry::get_annotations(const QString& id, const std::optional<QString>& slide_id)
{
    if (id.isEmpty())
        return {};
    return m_page_annotations.value(bucket_key(id, slide_id));
}

void PDFPagesRegistry::set_focused_page_id(const std::optional<QString>& page_id)
{
    if (m_focused_page_id == page_id)
        return;
    m_focused_page_id = page_id;
    logger.debug(QStringLiteral("Focused page: %1").arg(page_id.value_or(QStringLiteral("none"))));
}

std::optional<QPair<QString, int>> PDFPagesRegistry::page_context(const QString& page_id) const
{
    if (const auto it = m_page_id_to_context.constFind(page_id); it != m_page_id_to_context.cend())
        return *it;
    return std::nullopt;
}

// An item tagged with the page's ids or number counts, and with the page
// item's full extent known, so does any non-page item overlapping it.
bool PDFPagesRegistry::has_annotations(QGraphicsScene* scene, const QString& book_id, const QString& page_id,
                                       int page_number, const CanvasObjectItem* pdf_item)
{
    if (!scene)
        return false;
    std::optional<QRectF> full;
    if (pdf_item)
        full = pdf_item->get_full_scene_rect();
    for (QGraphicsItem* item : scene->items()) {
        if (item == pdf_item || item_flag(item, "is_focus_tool"))
            continue;
        const auto* canvas = qobject_cast<const CanvasObjectItem*>(item->toGraphicsObject());
        if (canvas && (canvas->is_background() || canvas->is_pdf_page()))
            continue;
        if (!canvas && item_flag(item, "is_background"))
            continue;
        if (canvas) {
            if (!book_id.isEmpty() && canvas->pdf_book_id() == book_id && canvas->pdf_page_id() == page_id)
                return true;
            // An item holding -1 is not compared, or it would match a call made with page_number
            // -1.
            if (canvas->pdf_page_num() != -1 && canvas->pdf_page_num() == page_number)
                return true;
        }
        // Counts overlap for CanvasObjectItem items alone; other scene items never lead to true.
        // Without pdf_item the area is unknown and the tags above decide.
        if (full && canvas && item->sceneBoundingRect().intersects(*full))
            return true;
    }
    return false;
}
