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

QList<QPair<QString, qint64>> order_of(const QList<SlidePtr>& slides)
{
    QList<QPair<QString, qint64>> order;
    for (int i = 0; i < slides.size(); ++i)
        order.append({slides.at(i)->id, i});
    return order;
}

} // namespace

PresentationManager::PresentationManager(QObject* parent) : QObject(parent) {}

void PresentationManager::set_database(DatabaseManager* database) { _database = database; }

DatabaseManager* PresentationManager::database() const
{
    if (_database)
        return _database;
    return context().database_manager;
}

quint64 PresentationManager::_connection_token() const
{
    DatabaseManager* db = database();
    return db ? db->core().connection_token() : 0;
}

void PresentationManager::add_slide(const SlidePtr& slide, QGraphicsScene* scene, std::optional<int> index)
{
    if (!slide)
        return;
    _deck.add_slide(slide, index.value_or(-1));
    if (scene)
        _scenes.insert(slide->id, scene);
    logger().debug(QStringLiteral("PresentationManager: Added slide %1 to deck %2").arg(slide->id, _deck.id));
}

void PresentationManager::remove_slide(const QString& slide_id)
{
    if (!_deck.get_slide_by_id(slide_id))
        return;
    logger().info(QStringLiteral("PresentationManager: Removing slide %1 from deck %2").arg(slide_id, _deck.id));
    _deck.remove_slide(slide_id, _unregister);
    _scenes.remove(slide_id);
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

bool PresentationManager::reorder_slides(const Manifest& ordered_manifest)
{
    // One pass over the deck, so a reorder stays linear at hundreds of slides.
    QHash<QString, SlidePtr> by_id;
    by_id.reserve(_deck.slides.size());
    for (auto it = _deck.slides.crbegin(); it != _deck.slides.crend(); ++it)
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
    bool same = resolved.size() == _deck.slides.size();
    for (int i = 0; same && i < resolved.size(); ++i)
        same = resolved.at(i)->id == _deck.slides.at(i)->id && resolved.at(i)->deck_id == deck_ids.at(i);
    if (same)
        return false;

    QList<SlidePtr> moved_deck;
    for (int i = 0; i < resolved.size(); ++i) {
        SlidePtr& slide = resolved[i];
        if (slide->deck_id != deck_ids.at(i))
            moved_deck.append(slide);
        slide->deck_id = deck_ids.at(i);
        slide->page_number = i;
        slide->_is_dirty = true;
    }
    _deck.slides = resolved;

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

    if (!_current_slide_id.isEmpty() && !_deck.get_slide_by_id(_current_slide_id))
        _current_slide_id = _deck.slides.isEmpty() ? QString() : _deck.slides.first()->id;
    return true;
}

QGraphicsScene* PresentationManager::get_scene(const QString& slide_id) const { return _scenes.value(slide_id).data(); }

void PresentationManager::set_scene(const QString& slide_id, QGraphicsScene* scene) { _scenes.insert(slide_id, scene); }

void PresentationManager::switch_to_slide(const QString& slide_id)
{
    if (slide_id == _current_slide_id)
        return;
    _current_slide_id = slide_id;
    logger().info(QStringLiteral("PresentationManager: Switched to slide %1").arg(slide_id));
    emit slide_changed(slide_id);
}

void PresentationManager::clear()
{
    _deck = DeckModel();
    _scenes.clear();
    _current_slide_id.clear();
    emit deck_cleared();
}

std::optional<SlideSnapshot> PresentationManager::snapshot_slide(const QString& slide_id) const
{
    SlidePtr slide = get_slide(slide_id);
    if (!slide)
        return std::nullopt;
    SlideSnapshot snapshot;
    snapshot.slide = slide;
    snapshot.index = _deck.index_of(slide_id);
    snapshot.connection_token = _connection_token();
    DatabaseManager* db = database();
    if (!db || !db->has_project())
        return snapshot;
    try {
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
    if (snapshot.connection_token != _connection_token()) {
        logger().warning(QStringLiteral("slide %1 belongs to a case that is no longer open").arg(snapshot.slide->id));
        return false;
    }
    const QString id = snapshot.slide->id;
    _deck.add_slide(snapshot.slide, snapshot.index);
    DatabaseManager* db = database();
    if (db && db->has_project()) {
        try {
            db->run_in_transaction([&] {
                if (snapshot.has_row) {
                    SlideRecord record = slide_rows::to_record(*snapshot.slide, 0);
                    record.state_json = snapshot.slide_row.value(QStringLiteral("state_json")).toString();
                    record.metadata_json = snapshot.slide_row.value(QStringLiteral("metadata_json")).toString();
                    db->slides().save_slide(id, record);
                }
                for (const QVariant& row : snapshot.object_rows) {
                    const QVariantMap values = row.toMap();
                    db->objects().update_object(values.value(QStringLiteral("object_id")).toString(), values);
                }
                for (const QVariant& row : snapshot.placement_rows) {
                    const QVariantMap values = row.toMap();
                    db->objects().upsert_placement(values.value(QStringLiteral("object_id")).toString(), id, values);
                }
                if (!snapshot.thumbnail.isEmpty())
                    db->slides().save_slide_thumbnail(id, snapshot.thumbnail);
                db->slides().save_slide_order(order_of(_deck.slides));
            });
        } catch (const std::exception& e) {
            _deck.remove_slide(id);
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
            for (int i = 0; i < _deck.slides.size(); ++i)
                db->slides().save_slide(_deck.slides.at(i)->id, slide_rows::to_record(*_deck.slides.at(i), i));
        });
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("could not save the slides: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return false;
    }
    for (const SlidePtr& slide : _deck.slides)
        slide->_is_dirty = false;
    return true;
}
