#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

#include <QGraphicsScene>

class CaseDocument;
class LiveTileCache;

// Decides when the projected slide is rendered again: a slide switch at
// once, a finished edit (an undo step pushed, undone or redone) after a
// short debounce, as is the sharp picture of a page on the projected slide
// arriving from the renderer. Raw scene churn (selection, hover, drags in
// progress) never renders. Maps join once they exist. A debounced render
// due while a slide is still being built, or while work on it is still
// being made, waits until it is whole.
class ProjectorLiveService : public QObject
{
    Q_OBJECT
public:
    static constexpr int DEFAULT_DEBOUNCE_MS = 200;

    ProjectorLiveService(std::function<void()> refresh, std::function<void()> commit = {}, QObject* parent = nullptr,
                         int debounce_ms = DEFAULT_DEBOUNCE_MS);
    ~ProjectorLiveService() override;

    void attach(QGraphicsScene* scene);
    void detach();
    void set_active(bool active);
    // The online map tiles whose landing renders again; none: maps repaint
    // only with edits.
    void set_tile_cache(LiveTileCache* tiles);
    // The open case's document, whose active slide the courtroom follows;
    // without one no switch commits at once.
    void set_document(CaseDocument* document);
    // A finished change that pushes no undo step (a file placed by a drop).
    void note_change() { on_edit(); }
    bool is_active() const { return active; }
    bool is_pending() const { return debounce.isActive(); }
    // A drag, a drawing (a draft object on the slide) or a text edit on the
    // canvas not yet finished.
    bool is_work_in_progress() const;
    QGraphicsScene* scene() const { return attached; }
    // How many changes of what the courtroom may see were announced so far,
    // live or not (edits, a page's or a tile's picture landing, an object's
    // record written): a frame rendered at one count shows the slide as it
    // still is while the count stands.
    quint64 changes() const { return m_changes; }

private:
    void count_change() { ++m_changes; }
    void on_slide_changed();
    void on_edit();
    void on_page_ready(quint64 ticket);
    void flush();

    std::function<void()> refresh_fn;
    std::function<void()> commit_fn;
    QPointer<QGraphicsScene> attached;
    bool active = false;
    quint64 m_changes = 0;
    QTimer debounce;
    QList<QMetaObject::Connection> connections;
    // What the connections were made to: the same for every scene while the
    // program runs, so a slide switch swaps the scene and connects nothing.
    // Guarded: one deleted took its connection with it.
    struct Sources
    {
        QPointer<QObject> undo;
        QPointer<QObject> matrix;
        QPointer<QObject> renders;
        QPointer<QObject> tiles;
        QPointer<QObject> document;
        bool operator==(const Sources& other) const
        {
            return undo == other.undo && matrix == other.matrix && renders == other.renders && tiles == other.tiles &&
                document == other.document;
        }
    };
    QPointer<LiveTileCache> m_tiles;
    QPointer<CaseDocument> m_document;
    std::optional<Sources> m_connected;
};
