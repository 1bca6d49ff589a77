/*
 * Keeps the rows of ocr_pages, keyed by source_path and page_index, through the project connection
 * of the case. Saving upserts a batch in one transaction, and the readers filter the same rows by
 * path, engine and status. Page -1 carries a verdict on the whole document, so queries about real
 * pages ask for page_index>=0. When require_project() answers false, reads come back empty and
 * writes do nothing.
 */
#include "core/storage/ocr_store.h"

#include "core/storage/case_connection.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_transaction.h"

void OcrStore::ocr_save_pages(const QList<PageRow>& rows)
{
    if (rows.isEmpty() || !m_db.require_project())
        return;
    const SqliteConnection& conn = *m_db.project_conn();
    SqliteTransaction tx(conn);
    auto st = conn.prepare("INSERT INTO ocr_pages (source_path, page_index, status, engine, words, source_mtime,"
                           " source_size) VALUES (?,?,?,?,?,?,?) ON CONFLICT(source_path, page_index) DO UPDATE SET"
                           " status=excluded.status, engine=excluded.engine, words=excluded.words,"
                           " source_mtime=excluded.source_mtime, source_size=excluded.source_size");
    for (const PageRow& r : rows) {
        // A null words array is stored as SQL NULL, while an empty but non-null one is bound as a
        // value.
        st.bind_all({r.source_path, r.page_index, r.status, r.engine, r.words.isNull() ? QVariant() : QVariant(r.words),
                     r.source_mtime, r.source_size});
        st.run();
        // SQLite refuses new bindings on a statement that was stepped and not reset, so the next
        // row depends on this.
        st.reset();
    }
    tx.commit();
    // Comes after the commit, so whoever reads back on the notice finds the whole batch.
    m_db.notify_write();
}

QVariantList OcrStore::ocr_get_pages(const QString& source_path, const std::optional<QString>& engine) const
{
    if (!m_db.require_project())
        return {};
    const SqliteConnection& conn = *m_db.project_conn();
    if (!engine) {
        auto st = conn.prepare("SELECT * FROM ocr_pages WHERE source_path=? ORDER BY page_index");
        st.bind(1, source_path);
        return st.all_rows();
    }
    auto st = conn.prepare(
        "SELECT * FROM ocr_pages WHERE source_path=? AND page_index>=0 AND engine=? ORDER BY page_index");
    st.bind(1, source_path).bind(2, *engine);
    return st.all_rows();
}

QList<qint64> OcrStore::ocr_done_page_indices(const QString& source_path, const std::optional<QString>& engine) const
{
    if (!m_db.require_project())
        return {};
    const SqliteConnection& conn = *m_db.project_conn();
    auto st = engine ? conn.prepare("SELECT page_index FROM ocr_pages WHERE source_path=? AND page_index>=0"
                                    " AND status='done' AND engine=? ORDER BY page_index")
                     : conn.prepare("SELECT page_index FROM ocr_pages WHERE source_path=? AND page_index>=0"
                                    " AND status='done' ORDER BY page_index");
    st.bind(1, source_path);
    if (engine)
        st.bind(2, *engine);
    QList<qint64> out;
    while (st.step())
        out.append(st.column(0).toLongLong());
    return out;
}

std::optional<QString> OcrStore::ocr_document_status(const QString& source_path) const
{
    if (!m_db.require_project())
        return std::nullopt;
    const SqliteConnection& conn = *m_db.project_conn();
    {
        // The verdict is looked up first and outweighs any page rows stored beside it.
        auto st = conn.prepare("SELECT 1 FROM ocr_pages WHERE source_path=? AND page_index=-1 AND status='not_needed'");
        st.bind(1, source_path);
        if (st.step())
            return QStringLiteral("not_needed");
    }
    // In SQLite status='done' is 1 or 0, so the sum counts finished pages; over no rows SUM gives
    // NULL, which COALESCE turns into 0.
    auto st = conn.prepare("SELECT COUNT(*), COALESCE(SUM(status='done'), 0) FROM ocr_pages"
                           " WHERE source_path=? AND page_index>=0");
    st.bind(1, source_path);
    if (!st.step())
        return std::nullopt;
    const qint64 total = st.column(0).toLongLong();
    const qint64 done = st.column(1).toLongLong();
    if (total == 0)
        return std::nullopt;
    // Three stored pages with two done give "partial". Pages without a row are not counted, so
    // "done" speaks for the stored pages only.
    return done == total ? QStringLiteral("done") : QStringLiteral("partial");
}

void OcrStore::ocr_clear(const QString& source_path)
{
    if (!m_db.require_project())
        return;
    m_db.project_conn()->prepare("DELETE FROM ocr_pages WHERE source_path=?").bind(1, source_path).run();
    m_db.notify_write();
}
