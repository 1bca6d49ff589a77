/*
 * Maps natural keys (a file path, or a parent's id with a page number) to generated ids kept in
 * the project database. The five get_or_create methods check their input and hand a SELECT, an
 * INSERT and the key to one shared helper, which looks the key up and mints an id when no row has
 * it. A page needs its parent's id, so the book or transcript is resolved first. The remaining
 * methods use video_sources to tie sources to transcripts, many sources to one transcript.
 */
#include "core/storage/identity_store.h"

#include "core/storage/case_connection.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_transaction.h"

#include <QUuid>

namespace {

// Table and column names are fixed per call site, never from outside input.
QString get_or_create(CaseConnection& db, const char* select_sql, const char* insert_sql, const QString& kind,
                      const QVariantList& key)
{
    // The connection is dereferenced unchecked: a caller asks require_project() first.
    const SqliteConnection& conn = *db.project_conn();
    // Opened before the lookup, so that search and insert belong to one transaction.
    SqliteTransaction tx(conn);
    auto find = conn.prepare(select_sql);
    // The key's values stand in the order of the SELECT's placeholders.
    find.bind_all(key);
    // A key already known leaves here without a commit, as nothing was written.
    if (find.step())
        return find.column(0).toString();
    const QString id = IdentityStore::new_id(kind);
    auto insert = conn.prepare(insert_sql);
    insert.bind(1, id);
    // Placeholder 1 is the new id, so the key starts at 2: for a page key {book, 7}, book is bound
    // at 2 and 7 at 3. The INSERT must name its columns in that order.
    for (int i = 0; i < key.size(); ++i)
        insert.bind(i + 2, key.at(i));
    insert.run();
    tx.commit();
    return id;
}

} // namespace

QString IdentityStore::new_id(const QString& kind)
{
    // Id128 prints 32 hexadecimal digits without braces or dashes. In a random UUID the fixed
    // version digit is the 13th, so the 12 kept are all random (48 bits).
    return kind + QLatin1Char('_') + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

QString IdentityStore::get_or_create_pdf_book(const QString& path_key)
{
    if (!m_db.require_project() || path_key.isEmpty())
        return QString();
    return get_or_create(m_db, "SELECT book_uid FROM pdf_books WHERE path_key=?",
                         "INSERT INTO pdf_books (book_uid, path_key) VALUES (?,?)", QStringLiteral("pdf_book"),
                         {path_key});
}

QString IdentityStore::get_or_create_pdf_page(const QString& book_uid, qint64 page_no)
{
    if (!m_db.require_project() || book_uid.isEmpty())
        return QString();
    return get_or_create(m_db, "SELECT page_uid FROM pdf_pages WHERE book_uid=? AND page_no=?",
                         "INSERT INTO pdf_pages (page_uid, book_uid, page_no) VALUES (?,?,?)",
                         QStringLiteral("pdf_page"), {book_uid, page_no});
}

QString IdentityStore::get_or_create_image_file(const QString& path_key)
{
    if (!m_db.require_project() || path_key.isEmpty())
        return QString();
    return get_or_create(m_db, "SELECT image_uid FROM image_files WHERE path_key=?",
                         "INSERT INTO image_files (image_uid, path_key) VALUES (?,?)", QStringLiteral("image_file"),
                         {path_key});
}

QString IdentityStore::get_or_create_transcript(const QString& path_key)
{
    if (!m_db.require_project() || path_key.isEmpty())
        return QString();
    return get_or_create(m_db, "SELECT transcript_id FROM transcripts WHERE path_key=?",
                         "INSERT INTO transcripts (transcript_id, path_key) VALUES (?,?)", QStringLiteral("transcript"),
                         {path_key});
}

QString IdentityStore::get_or_create_transcript_page(const QString& transcript_id, qint64 page_no)
{
    if (!m_db.require_project() || transcript_id.isEmpty())
        return QString();
    return get_or_create(m_db, "SELECT page_id FROM transcript_pages WHERE transcript_id=? AND page_no=?",
                         "INSERT INTO transcript_pages (page_id, transcript_id, page_no) VALUES (?,?,?)",
                         QStringLiteral("transcript_page"), {transcript_id, page_no});
}

void IdentityStore::link_transcript_source(const QString& transcript_id, const QString& source_id)
{
    if (!m_db.require_project() || transcript_id.isEmpty() || source_id.isEmpty())
        return;
    // Replaces an earlier link of the source; an unknown source_id changes no row.
    m_db.project_conn()
        ->prepare("UPDATE video_sources SET transcript_id=? WHERE source_id=?")
        .bind(1, transcript_id)
        .bind(2, source_id)
        .run();
}

QString IdentityStore::transcript_for_source(const QString& source_id) const
{
    if (!m_db.require_project())
        return QString();
    auto st = m_db.project_conn()->prepare("SELECT transcript_id FROM video_sources WHERE source_id=?");
    st.bind(1, source_id);
    // An unknown source and one without a transcript both answer an empty string.
    if (!st.step())
        return QString();
    return st.column(0).toString();
}

QStringList IdentityStore::sources_for_transcript(const QString& transcript_id) const
{
    if (!m_db.require_project() || transcript_id.isEmpty())
        return {};
    // Ordered by rowid, so repeated calls list the sources in the same order.
    auto st = m_db.project_conn()->prepare("SELECT source_id FROM video_sources WHERE transcript_id=? ORDER BY rowid");
    st.bind(1, transcript_id);
    QStringList out;
    while (st.step())
        out.append(st.column(0).toString());
    return out;
}
