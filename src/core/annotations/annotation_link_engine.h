#pragma once

#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class CanvasObjectItem;
class CanvasObjectContainer;
class Hydrator;
class PDFPagesRegistry;
class QTimer;

// Keeps a page item's annotation children and its per-slide snapshot of them
// in step. `save` records the children as plain records (the container's
// map) under the slide and the page item's own id; `reload` brings the
// children back in line with a slide's records: updates the ones that exist
// (never their position or size), re-creates recorded ones that are missing,
// adopts live objects whose stored parent is the page but which lost their
// parent item, and removes children that are neither recorded nor known to
// the object model. The snapshot lives in memory only; each annotation's
// durable state is its own stored object. GUI thread only.
class AnnotationLinkEngine
{
public:
    // Debounced saves wait this long; a save refused during a gesture is
    // retried after it.
    static constexpr int DEBOUNCE_MS = 100;
    // A child touched this recently is left as it is by a reload.
    static constexpr double RECENT_TOUCH_S = 0.5;

    explicit AnnotationLinkEngine(CanvasObjectItem* host);
    ~AnnotationLinkEngine();
    AnnotationLinkEngine(const AnnotationLinkEngine&) = delete;
    AnnotationLinkEngine& operator=(const AnnotationLinkEngine&) = delete;

    // True when the children were recorded (a debounced call records later).
    bool save(bool debounced = false);
    // True when the children were reconciled with the records.
    bool reload(const QString& originator_id = {}, const QString& slide_id = {});

    // Whether a child of a page counts as one of its annotations.
    static bool is_annotation(const CanvasObjectItem* child);
    // A child's record: its container refreshed from the live item, as a map.
    static QVariantMap record_of(CanvasObjectItem& child);
    // A record in the current form. Older records held only the id, the
    // element name and the position as fractions of the page (`rel_x`,
    // `rel_y`); their position is rebuilt from those and their size is left
    // to the stored object.
    static QVariantMap normalised_record(const QVariantMap& record, const QSizeF& reference);
    // The table that re-creates missing children; without one they stay
    // missing until their slide is built again.
    void set_item_types(const Hydrator* types) { m_types = types; }

    // The stored object type a missing child is re-created as: the record's
    // element name when `types` knows it, else by the words in it.
    static QString rebuild_type(const QString& element_name, const Hydrator* types);

private:
    PDFPagesRegistry* pages() const;
    bool gesture_in_progress() const;
    bool tool_draws_on_host() const;
    bool other_page_item_busy() const;
    void raise_flags(bool loading, bool on);
    QHash<QString, CanvasObjectItem*> existing_children() const;
    void adopt_orphans(QHash<QString, CanvasObjectItem*>& existing);
    QSet<QString> reconcile(const QHash<QString, CanvasObjectItem*>& existing, const QString& slide_id);
    CanvasObjectItem* create_child(const QVariantMap& record);
    void apply_record(CanvasObjectItem& child, const CanvasObjectContainer& container, bool with_geometry);
    void remove_stale(const QHash<QString, CanvasObjectItem*>& existing, const QSet<QString>& active);

    QPointer<CanvasObjectItem> m_host;
    const Hydrator* m_types = nullptr;
    QPointer<QTimer> m_debounce;
    bool m_is_syncing = false;
    bool m_is_loading = false;
};
