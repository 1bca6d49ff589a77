/*
 * Reads and writes the slide, deck and thumbnail rows of the open case through the project
 * connection that m_db hands out. The public methods ask require_project() first and return early,
 * with an empty result where one is due, when it says no. Changes to slides and decks are
 * announced with notify_write(), after the commit where a transaction is used. Slide edits also
 * note the id in m_written and, where a position is stored, in m_order_written; wrote_since_open()
 * and order_written() answer from these until forget_writes() clears them.
 */
#include "core/storage/slide_store.h"

#include "core/storage/case_connection.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_transaction.h"

// The upsert updates an existing row in place, so it keeps the rowid that get_ordered_slides()
// uses to break ties. IS NOT treats null as an ordinary value: a title going from null to text
// counts as a change, where <> would yield null and skip the update.
void SlideStore::save_slide(const QString& slide_id, const Slide& slide)
{
    if (!m_db.require_project())
        return;
    // A row that already holds these values is left alone: leaving a slide
    // unchanged writes nothing.
    auto st = m_db.project_conn()->prepare(
        "INSERT INTO slides (slide_id, deck_id, title, slide_order, page_number, pdf_path, state_json,"
        " metadata_json) VALUES (?,?,?,?,?,?,?,?) ON CONFLICT(slide_id) DO UPDATE SET"
        " deck_id=excluded.deck_id, title=excluded.title, slide_order=excluded.slide_order,"
        " page_number=excluded.page_number, pdf_path=excluded.pdf_path,"
        " state_json=excluded.state_json, metadata_json=excluded.metadata_json"
        " WHERE deck_id IS NOT excluded.deck_id OR title IS NOT excluded.title"
        " OR slide_order IS NOT excluded.slide_order OR page_number IS NOT excluded.page_number"
        " OR pdf_path IS NOT excluded.pdf_path OR state_json IS NOT excluded.state_json"
        " OR metadata_json IS NOT excluded.metadata_json");
    st.bind_all({slide_id, slide.deck_id, slide.title, slide.slide_order, slide.page_number, slide.pdf_path,
                 slide.state_json, slide.metadata_json});
    // Noted before the run, so a slide counts as written even when its row already matched and
    // nothing changes.
    m_written.insert(slide_id);
    m_order_written.insert(slide_id, slide.slide_order);
    st.run();
    // A second save with identical values changes 0 rows and sends no notice.
    if (st.changes() > 0)
        m_db.notify_write();
}

void SlideStore::save_slide_order(const QList<QPair<QString, qint64>>& order)
{
    if (!m_db.require_project())
        return;
    const SqliteConnection& conn = *m_db.project_conn();
    // One transaction covers the whole list, so the new order is committed together and not row by
    // row.
    SqliteTransaction tx(conn);
    // A row already in its place is left alone.
    auto st = conn.prepare("UPDATE slides SET slide_order=?1 WHERE slide_id=?2 AND slide_order IS NOT ?1");
    for (const auto& [id, position] : order) {
        m_written.insert(id);
        m_order_written.insert(id, position);
        // ?1 serves as both the new value and the comparison. With position 3, a row at 3 is
        // passed over and a row at 5 moves to 3. An id without a row updates nothing.
        st.bind(1, position).bind(2, id);
        st.run();
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
        // next round depends on this.
        st.reset();
    }
    tx.commit();
    m_db.notify_write();
}

QVariantList SlideStore::get_ordered_slides() const
{
    if (!m_db.require_project())
        return {};
    // Slides sharing a slide_order, such as several left at the default 0, come out by rowid,
    // which keeps their order the same between calls.
    return m_db.project_conn()->prepare("SELECT * FROM slides ORDER BY slide_order, rowid").all_rows();
}

void SlideStore::update_slide_title(const QString& slide_id, const QString& title)
{
    if (!m_db.require_project())
        return;
    m_written.insert(slide_id);
    m_db.project_conn()->prepare("UPDATE slides SET title=? WHERE slide_id=?").bind(1, title).bind(2, slide_id).run();
    m_db.notify_write();
}

// Shared by delete_slide() and delete_deck(). The caller has already checked for a project, holds
// the transaction that ties the four deletes together, and sends the notice after its commit.
void SlideStore::delete_slide_rows(const QString& slide_id)
{
    m_written.insert(slide_id);
    // The id stays in m_written, since a removal counts as a write, but a removed slide has no
    // stored position, so order_written() goes back to nullopt.
    m_order_written.remove(slide_id);
    const SqliteConnection& conn = *m_db.project_conn();
    conn.prepare("DELETE FROM slides WHERE slide_id=?").bind(1, slide_id).run();
    conn.prepare("DELETE FROM canvas_objects WHERE slide_id=?").bind(1, slide_id).run();
    conn.prepare("DELETE FROM slide_thumbnails WHERE slide_id=?").bind(1, slide_id).run();
    conn.prepare("DELETE FROM object_placements WHERE slide_id=?").bind(1, slide_id).run();
}

void SlideStore::delete_slide(const QString& slide_id)
{
    if (!m_db.require_project())
        return;
    SqliteTransaction tx(*m_db.project_conn());
    delete_slide_rows(slide_id);
    tx.commit();
    m_db.notify_write();
}

void SlideStore::save_deck(const QString& deck_id, const QString& title, qint64 deck_order)
{
    if (!m_db.require_project())
        return;
    // As with slides, an existing deck keeps its rowid, the tie-breaker in get_ordered_decks().
    m_db.project_conn()
        ->prepare("INSERT INTO decks (deck_id, title, deck_order) VALUES (?,?,?) ON CONFLICT(deck_id) DO UPDATE SET"
                  " title=excluded.title, deck_order=excluded.deck_order")
        .bind_all({deck_id, title, deck_order})
        .run();
    m_db.notify_write();
}

QVariantList SlideStore::get_ordered_decks() const
{
    if (!m_db.require_project())
        return {};
    return m_db.project_conn()->prepare("SELECT * FROM decks ORDER BY deck_order, rowid").all_rows();
}

void SlideStore::update_deck_title(const QString& deck_id, const QString& title)
{
    if (!m_db.require_project())
        return;
    m_db.project_conn()->prepare("UPDATE decks SET title=? WHERE deck_id=?").bind(1, title).bind(2, deck_id).run();
    m_db.notify_write();
}

void SlideStore::delete_deck(const QString& deck_id)
{
    if (!m_db.require_project())
        return;
    const SqliteConnection& conn = *m_db.project_conn();
    SqliteTransaction tx(conn);
    // The ids are gathered before anything is deleted, and the inner scope ends the SELECT first:
    // changing a table while a query is still stepping through it may skip or repeat rows.
    QStringList slides;
    {
        auto st = conn.prepare("SELECT slide_id FROM slides WHERE deck_id=? ORDER BY slide_order, rowid");
        st.bind(1, deck_id);
        while (st.step())
            slides.append(st.column(0).toString());
    }
    for (const QString& id : slides)
        delete_slide_rows(id);
    conn.prepare("DELETE FROM decks WHERE deck_id=?").bind(1, deck_id).run();
    tx.commit();
    m_db.notify_write();
}

void SlideStore::save_slide_thumbnail(const QString& slide_id, const QByteArray& png)
{
    if (!m_db.require_project())
        return;
    // m_written is left alone because it tracks the slides row, which a new thumbnail does not
    // touch.
    m_db.project_conn()
        ->prepare("INSERT OR REPLACE INTO slide_thumbnails (slide_id, image_data) VALUES (?, ?)")
        .bind(1, slide_id)
        .bind(2, png)
        .run();
}

QByteArray SlideStore::get_slide_thumbnail(const QString& slide_id) const
{
    if (!m_db.require_project())
        return {};
    auto st = m_db.project_conn()->prepare("SELECT image_data FROM slide_thumbnails WHERE slide_id=?");
    st.bind(1, slide_id);
    // No project and no stored thumbnail look the same to the caller: an empty array.
    if (!st.step())
        return {};
    return st.column(0).toByteArray();
}

QHash<QString, QByteArray> SlideStore::get_slide_thumbnails() const
{
    QHash<QString, QByteArray> out;
    if (!m_db.require_project())
        return out;
    auto st = m_db.project_conn()->prepare("SELECT slide_id, image_data FROM slide_thumbnails");
    // Slides without a thumbnail row are absent from the hash.
    while (st.step())
        out.insert(st.column(0).toString(), st.column(1).toByteArray());
    return out;
}
