#pragma once

#include "core/presentation/slide_list_model.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QTimer>

#include <functional>
#include <vector>

class QGraphicsItem;
class PdfStack;
class QGraphicsScene;
class AnimationManager;
class SlidePreloader;
class UndoManager;

// Tears the open case's runtime down before another case opens. Background
// work stops first and every registry that could point at an item is emptied
// before the items are deleted; each step is guarded on its own.
class ProjectUnloader : public QObject
{
    Q_OBJECT

public:
    explicit ProjectUnloader(QObject* parent = nullptr);
    ~ProjectUnloader() override;

    void set_slide_preloader(SlidePreloader* preloader);
    // The decks and slides the timeline shows; emptied at the end.
    void set_slide_list(SlideListModel* slide_list);
    // Folder of the session marker; empty: the per-user state folder.
    void set_session_dir(const QString& dir) { m_session_dir = dir; }
    // The PDF services whose documents and renders belong to the closing case.
    void set_pdf_stack(PdfStack* pdf);
    // The animations stopped before the closing case's items go.
    void set_animations(AnimationManager* animations);
    // The history emptied with the closing case: its steps name its objects.
    void set_undo_manager(UndoManager* undo);

    // Collaborators that may not exist in this build; skipped when unset.
    std::function<void()> cancel_ocr;
    std::function<void()> close_case_cache;
    std::function<void()> clear_slide_link_history;

    // The whole close at once.
    void run();
    // The same close in turns of the event loop, each well inside a frame,
    // taken in order by run_turn; run is them back to back. What the caller
    // lets run between two turns must not reach the closing case (a case
    // switch holds the user's input).
    static constexpr int TURNS = 4;
    void run_turn(int turn);
    // Whether `turn` may run now: the turn after the first waits while the
    // closing slide's picture is encoded (a PNG of the whole page, about
    // 100 ms on its own thread); run_turn stores it at once otherwise.
    bool ready_for_turn(int turn) const;

    // Deletes every item of the scene except its stage background. Item
    // signals are cut first so that no removal is announced to a registry.
    // With `later`, plain shapes (no children, nothing but their own
    // connections, already cut) leave the scene now and are handed over to
    // be deleted later instead.
    static int clear_scene(QGraphicsScene* scene, std::vector<QGraphicsItem*>* later = nullptr);

    // Takes a scene of the closed case out of use at once: its signals are
    // cut, every object but the plain shapes is deleted now as clear_scene
    // deletes it, and the plain shapes stay in it, unreachable (the update
    // hub was cleared), to be cut and deleted in later steps. Cutting and
    // removing ten thousand of them held the close for 50 ms. `owned`: the
    // scene itself is deleted once empty.
    void retire_scene(QGraphicsScene* scene, bool owned);

    // Shapes of a closed case still waiting to be deleted, over all unloaders.
    static qsizetype pending_deletions();
    // Deletes the waiting shapes now.
    void finish_deletions();

private:
    void step(const char* name, const std::function<void()>& body);
    void cancel_background_work();
    void reset_focus_mode();
    void clear_history();
    void clear_registries();
    void clear_scenes();
    void close_media_handles();
    void reset_presentation();
    void clear_session_marker();
    void delete_step();

    QPointer<SlidePreloader> m_slide_preloader;
    QPointer<SlideListModel> slide_list;
    QPointer<PdfStack> m_pdf;
    QString m_session_dir;
    QPointer<AnimationManager> m_animations;
    QPointer<UndoManager> m_undo;
    // Deleting ten thousand shapes took 110 ms of the close: they are
    // deleted in steps of the event loop once out of every scene.
    std::vector<QGraphicsItem*> m_leftovers;
    struct RetiredScene
    {
        // Null once the scene went with its items (its owner deleted it).
        QPointer<QGraphicsScene> scene;
        std::vector<QGraphicsItem*> shapes;
        bool owned = false;
    };
    std::vector<RetiredScene> m_retired;
    QTimer m_delete_timer;
};
