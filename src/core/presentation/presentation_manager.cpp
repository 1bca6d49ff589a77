/*
 * Keeps the open case's deck, current slide id and cached scenes in memory and mirrors changes to
 * the project database. Removing, reordering and restoring change m_deck first and the stored rows
 * after it; save_all_slides writes the deck out in one transaction. A deletion that can be undone
 * runs snapshot_slide, then remove_slide, and later restore_slide with that snapshot. Exceptions
 * from the row reads and writes are caught here and logged with redacted text.
 */
#include "core/presentation/presentation_manager.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/presentation/slide_rows.h"
#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"
#include "core/storage/slide_store.h"

#include <exception>

namespace {
Logger& logger()
{
    static Logger& l = get_logger(QStringLiteral("core.presentation.presentation_manager"));
    return l;
}
} // namespace

namespace {

// The place is the index in the list, whatever page_number says: slides a, b, c give (a, 0), (b,
// 1), (c, 2).
QList<QPair<QString, qint64>> order_of(const QList<SlidePtr>& slides)
{
    QList<QPair<QString, qint64>> order;
    for (int i = 0; i < slides.size(); ++i)
        order.append({slides.at(i)->id, i});
    return order;
}

} // namespace

PresentationManager::PresentationManager(QObject* parent) : QObject(parent) {}

void PresentationManager::set_database(DatabaseManager* database) { m_database = database; }

DatabaseManager* PresentationManager::database() const
{
    if (m_database)
        return m_database;
    return context().database_manager;
}

// Ties a snapshot to the connection it was read from; 0 stands for no database.
quint64 PresentationManager::connection_token() const
{
    DatabaseManager* db = database();
    return db ? db->core().connection_token() : 0;
}

void PresentationManager::add_slide(const SlidePtr& slide, QGraphicsScene* scene, std::optional<int> index)
{
    if (!slide)
        return;
    m_deck.add_slide(slide, index.value_or(-1));
    if (scene)
        m_scenes.insert(slide->id, scene);
    logger().debug(QStringLiteral("PresentationManager: Added slide %1 to deck %2").arg(slide->id, m_deck.id));
}

void PresentationManager::remove_slide(const QString& slide_id)
{
    if (!m_deck.get_slide_by_id(slide_id))
        return;
    logger().info(QStringLiteral("PresentationManager: Removing slide %1 from deck %2").arg(slide_id, m_deck.id));
    // The unregister hook goes along only here. restore_slide also takes a slide out of the deck,
    // but to undo a failed restore, and passes no hook.
    m_deck.remove_slide(slide_id, m_unregister);
    m_scenes.remove(slide_id);
    // A failed delete is logged and slide_removed still goes out, because the slide has already
    // left the deck.
    if (DatabaseManager* db = database()) {
        try {
            db->slides().delete_slide(slide_id);
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("could not delete the rows of slide %1: %2")
                               .arg(slide_id, redact_text(QString::fromUtf8(e.what()))));
        }
    }
    emit slide_removed(slide_id);
}

// Ids the deck does not have are ignored, and slides the manifest leaves out drop from the deck.
// True means the order or a deck changed in memory; a failed write is only logged.
bool PresentationManager::reorder_slides(const Manifest& ordered_manifest)
{
    // The order the deck already has (every case just opened): nothing to do.
    bool unchanged = ordered_manifest.size() == m_deck.slides.size();
    for (int i = 0; unchanged && i < ordered_manifest.size(); ++i)
        unchanged = m_deck.slides.at(i) && ordered_manifest.at(i).first == m_deck.slides.at(i)->id &&
            ordered_manifest.at(i).second == m_deck.slides.at(i)->deck_id;
    if (unchanged)
        return false;
    // One pass over the deck, so a reorder stays linear at hundreds of slides.
    QHash<QString, SlidePtr> by_id;
    by_id.reserve(m_deck.slides.size());
    for (auto it = m_deck.slides.crbegin(); it != m_deck.slides.crend(); ++it)
        by_id.insert((*it)->id, *it); // the first slide with an id wins
    QList<SlidePtr> resolved;
    QStringList deck_ids;
    for (const auto& [slide_id, deck_id] : ordered_manifest) {
        SlidePtr slide = by_id.take(slide_id); // taken: a repeated id resolves once
        if (!slide)
            continue;
        resolved.append(slide);
        deck_ids.append(deck_id);
    }
    // A manifest can differ from the deck and still resolve to it: deck a, b with manifest a, x, b
    // fails the size test above, yet resolves to a, b and, with equal deck ids, ends here.
    bool same = resolved.size() == m_deck.slides.size();
    for (int i = 0; same && i < resolved.size(); ++i)
        same = resolved.at(i)->id == m_deck.slides.at(i)->id && resolved.at(i)->deck_id == deck_ids.at(i);
    if (same)
        return false;

    QList<SlidePtr> moved_deck;
    for (int i = 0; i < resolved.size(); ++i) {
        SlidePtr& slide = resolved[i];
        // Must come before the assignment below, which overwrites the old deck id.
        if (slide->deck_id != deck_ids.at(i))
            moved_deck.append(slide);
        slide->deck_id = deck_ids.at(i);
        slide->page_number = i;
        slide->set_dirty(true);
    }
    m_deck.slides = resolved;

    if (DatabaseManager* db = database(); db && db->has_project()) {
        try {
            db->run_in_transaction([&] {
                db->slides().save_slide_order(order_of(resolved));
                // The order write alone would leave a moved slide in its old
                // deck until its next whole-row save, which may never come.
                for (const SlidePtr& slide : moved_deck)
                    db->slides().save_slide(slide->id, slide_rows::to_record(*slide, resolved.indexOf(slide)));
            });
        } catch (const std::exception& e) {
            logger().error(
                QStringLiteral("could not store the slide order: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        }
    }

    // The current slide may have dropped out with the new order. The first slide then takes over,
    // or an empty id for an empty deck, without a slide_changed.
    if (!m_current_slide_id.isEmpty() && !m_deck.get_slide_by_id(m_current_slide_id))
        m_current_slide_id = m_deck.slides.isEmpty() ? QString() : m_deck.slides.first()->id;
    return true;
}

QGraphicsScene* PresentationManager::get_scene(const QString& slide_id) const
{
    // An unknown id and a scene destroyed elsewhere both give nullptr, since the hash holds
    // QPointers.
    return m_scenes.value(slide_id).data();
}

void PresentationManager::set_scene(const QString& slide_id, QGraphicsScene* scene)
{
    m_scenes.insert(slide_id, scene);
}

void PresentationManager::switch_to_slide(const QString& slide_id)
{
    if (slide_id == m_current_slide_id)
        return;
    m_current_slide_id = slide_id;
    logger().info(QStringLiteral("PresentationManager: Switched to slide %1").arg(slide_id));
    emit slide_changed(slide_id);
}

// Memory only: stored rows stay, and no slide_removed goes out per slide. Listeners of
// deck_cleared already see the fresh deck.
void PresentationManager::clear()
{
    m_deck = DeckModel();
    m_scenes.clear();
    m_current_slide_id.clear();
    emit deck_cleared();
}

// Has to run before remove_slide, which takes away both the deck entry looked up here and the rows
// read below. Without an open project the snapshot gets just the slide, its index and the token.
std::optional<SlideSnapshot> PresentationManager::snapshot_slide(const QString& slide_id) const
{
    SlidePtr slide = get_slide(slide_id);
    if (!slide)
        return std::nullopt;
    SlideSnapshot snapshot;
    snapshot.slide = slide;
    snapshot.index = m_deck.index_of(slide_id);
    snapshot.connection_token = connection_token();
    DatabaseManager* db = database();
    if (!db || !db->has_project())
        return snapshot;
    try {
        // The raw row is kept because restore_slide takes state_json and metadata_json from it,
        // not from the slide object.
        for (const QVariant& row : db->slides().get_ordered_slides()) {
            if (row.toMap().value(QStringLiteral("slide_id")).toString() == slide_id) {
                snapshot.slide_row = row.toMap();
                snapshot.has_row = true;
                break;
            }
        }
        snapshot.object_rows = db->objects().get_slide_objects(slide_id);
        snapshot.placement_rows = db->objects().get_placements_for_slide(slide_id);
        snapshot.thumbnail = db->slides().get_slide_thumbnail(slide_id);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("could not read slide %1 before deleting it: %2")
                           .arg(slide_id, redact_text(QString::fromUtf8(e.what()))));
    }
    return snapshot;
}

bool PresentationManager::restore_slide(const SlideSnapshot& snapshot)
{
    if (!snapshot.slide || get_slide(snapshot.slide->id))
        return false;
    // The rows were read from one case's database; without this test they could be written into
    // another's.
    if (snapshot.connection_token != connection_token()) {
        logger().warning(QStringLiteral("slide %1 belongs to a case that is no longer open").arg(snapshot.slide->id));
        return false;
    }
    const QString id = snapshot.slide->id;
    // Into the deck first, because the order written below is taken from m_deck. With a, c in the
    // deck and b back at index 1, the rows are numbered a 0, b 1, c 2.
    m_deck.add_slide(snapshot.slide, snapshot.index);
    DatabaseManager* db = database();
    if (db && db->has_project()) {
        try {
            db->run_in_transaction([&] {
                if (snapshot.has_row) {
                    // The place 0 does not last: save_slide_order below renumbers the whole deck
                    // in the same transaction.
                    SlideRecord record = slide_rows::to_record(*snapshot.slide, 0);
                    record.state_json = snapshot.slide_row.value(QStringLiteral("state_json")).toString();
                    record.metadata_json = snapshot.slide_row.value(QStringLiteral("metadata_json")).toString();
                    db->slides().save_slide(id, record);
                }
                if (m_object_rows)
                    m_object_rows(id, snapshot.object_rows, snapshot.placement_rows);
                if (!snapshot.thumbnail.isEmpty())
                    db->slides().save_slide_thumbnail(id, snapshot.thumbnail);
                db->slides().save_slide_order(order_of(m_deck.slides));
            });
        } catch (const std::exception& e) {
            // The rollback covers the rows only; the deck entry added above has to be taken out
            // separately.
            m_deck.remove_slide(id);
            logger().error(
                QStringLiteral("could not restore slide %1: %2").arg(id, redact_text(QString::fromUtf8(e.what()))));
            return false;
        }
    }
    emit slide_restored(id);
    return true;
}

bool PresentationManager::save_all_slides()
{
    DatabaseManager* db = database();
    if (!db || !db->has_project())
        return false;
    try {
        db->run_in_transaction([&] {
            SlideStore& store = db->slides();
            // Only what changed is written: a slide whose row this program
            // has not written since the case opened, and which still has the
            // values read from it, keeps its row as it is, to the byte.
            // Places are kept as stored while they still read in the deck's
            // order (a case numbered 10, 20, 30 stays so); otherwise every
            // row is numbered by its place.
            const int count = int(m_deck.slides.size());
            QList<std::optional<qint64>> stored(count);
            bool in_order = true;
            for (int i = 0; i < count; ++i) {
                const SlideModel& slide = *m_deck.slides.at(i);
                stored[i] = store.order_written(slide.id);
                if (!stored[i] && slide.as_read())
                    stored[i] = slide.as_read()->slide_order;
                // A missing, equal or falling place ends in_order for good. stored[i - 1] needs no
                // test of its own: in_order still being true means it had a value.
                in_order = in_order && stored[i] && (i == 0 || *stored[i] > *stored[i - 1]);
            }
            QList<QPair<QString, qint64>> order;
            order.reserve(count);
            for (int i = 0; i < count; ++i) {
                const SlideModel& slide = *m_deck.slides.at(i);
                // Stored places 10, 20, 30 are kept. If they read 30, 10, 20 in deck order, 10 is
                // not above 30, and the slides become 0, 1, 2.
                const qint64 place = in_order ? *stored[i] : i;
                order.append({slide.id, place});
                // Values are compared at the place read at open, so a new place alone does not
                // force a whole-row write; save_slide_order below stores it.
                if (slide.as_read() && !store.wrote_since_open(slide.id) &&
                    *slide.as_read() == slide.values(slide.as_read()->slide_order))
                    continue;
                store.save_slide(slide.id, slide_rows::to_record(slide, place));
            }
            if (!in_order)
                store.save_slide_order(order);
        });
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("could not save the slides: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return false;
    }
    // Reached only once the transaction went through; after a failure the slides keep their dirty
    // flags.
    for (const SlidePtr& slide : m_deck.slides)
        slide->set_dirty(false);
    return true;
}
