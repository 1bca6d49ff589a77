#pragma once

#include "core/presentation/deck_model.h"
#include "core/presentation/slide_snapshot.h"

#include <QGraphicsScene>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QPointer>

#include <functional>
#include <optional>

class DatabaseManager;

// The slides of the open case in presentation order, the current slide id
// and one cached scene per visited slide. Holds data and announces changes;
// never touches the canvas. GUI thread only.
class PresentationManager : public QObject
{
    Q_OBJECT
public:
    using Manifest = QList<QPair<QString, QString>>; // (slide id, deck id)

    explicit PresentationManager(QObject* parent = nullptr);

    // The database written to; without one, context().database_manager.
    void set_database(DatabaseManager* database);
    DatabaseManager* database() const;
    // Called with a slide id before it leaves the deck (the identity
    // registry's hard delete of rows stored under that very id).
    void set_unregister_hook(std::function<void(const QString&)> hook) { m_unregister = std::move(hook); }
    // Who writes a restored slide's object rows and placements back (the
    // case document), inside the restore's transaction; it throws to roll
    // the restore back. Without one the slide comes back without them.
    using ObjectRowsWriter =
        std::function<void(const QString& slide_id, const QVariantList& objects, const QVariantList& placements)>;
    void set_object_rows_writer(ObjectRowsWriter writer) { m_object_rows = std::move(writer); }

    DeckModel& deck() { return m_deck; }
    const QList<SlidePtr>& slides() const { return m_deck.slides; }
    void set_slides(const QList<SlidePtr>& slides) { m_deck.slides = slides; }
    QString current_slide_id() const { return m_current_slide_id; }

    SlidePtr get_slide(const QString& slide_id) const { return m_deck.get_slide_by_id(slide_id); }
    void add_slide(const SlidePtr& slide, QGraphicsScene* scene = nullptr, std::optional<int> index = std::nullopt);
    // The one path by which a slide is deleted: deck entry, cached scene and
    // stored rows (slide, objects, thumbnail, placements), then slide_removed.
    void remove_slide(const QString& slide_id);
    bool reorder_slides(const Manifest& ordered_manifest);

    QGraphicsScene* get_scene(const QString& slide_id) const;
    void set_scene(const QString& slide_id, QGraphicsScene* scene);

    void switch_to_slide(const QString& slide_id);
    void clear();

    // What a deletion would remove, read before it happens; nothing for an
    // id outside the deck.
    std::optional<SlideSnapshot> snapshot_slide(const QString& slide_id) const;
    // Writes the snapshot's rows back in one transaction and puts the slide
    // back at its place. Refused (false) when the case changed since.
    bool restore_slide(const SlideSnapshot& snapshot);
    // Whole rows of every slide at its position, in one transaction: the
    // exit flush, so viewports and deck moves not yet written are kept.
    bool save_all_slides();

signals:
    void slide_changed(const QString& slide_id);
    void slide_removed(const QString& slide_id);
    void slide_restored(const QString& slide_id);
    void deck_cleared();

private:
    quint64 connection_token() const;

    DeckModel m_deck;
    QString m_current_slide_id;
    QHash<QString, QPointer<QGraphicsScene>> m_scenes;
    QPointer<DatabaseManager> m_database;
    std::function<void(const QString&)> m_unregister;
    ObjectRowsWriter m_object_rows;
};
