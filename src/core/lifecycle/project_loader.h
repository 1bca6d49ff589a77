#pragma once

#include "core/presentation/slide_model.h"
#include "core/presentation/slide_list_model.h"
#include "core/presentation/slide_timeline.h"
#include "core/storage/project_database.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class CaseDocument;
class DatabaseManager;
class MatrixSlideObjects;
class PresentationManager;
class PresentationService;
class QGraphicsScene;
class SqliteConnection;
class QGraphicsView;
class StatusSnackbar;

// Opens a case and rebuilds its decks, slides and the first slide's objects.
// `run` answers whether the case is open; a failed rebuild leaves the case
// open and is described, redacted, in `restore_error`.
class ProjectLoader : public QObject
{
    Q_OBJECT

public:
    explicit ProjectLoader(QObject* parent = nullptr);

    // Collaborators not given here are taken from context() at run time.
    void set_database(DatabaseManager* database);
    void set_presentation_manager(PresentationManager* manager);
    // Told the slide to pick; its signals are held while the case goes in.
    void set_timeline(SlideTimeline* timeline);
    // Filled with the case's decks and slides.
    void set_slide_list(SlideListModel* slide_list);
    void set_canvas(QGraphicsView* canvas);
    void set_matrix(MatrixSlideObjects* matrix);
    void set_snackbar(StatusSnackbar* snackbar);
    // The service that passes the canvas from slide to slide: told the slide
    // shown, given each new scene and asked for the stored thumbnails.
    void set_presentation_service(PresentationService* service);
    // Told the case's first slide once it is shown.
    void set_document(CaseDocument* document);

    bool run(const QString& project_path);
    // The two halves of run: open answers whether the file opened (checked
    // whole for damage first unless `checked` tells), restore then rebuilds
    // its slides and the first slide's objects.
    bool open(const QString& project_path, const std::optional<ProjectDatabase::FileCheck>& checked = std::nullopt);
    void restore();

    // The restore in slices, for a switch spread over turns of the event
    // loop: begin_restore reads the slide and deck rows on a worker thread,
    // through a read-only connection of its own (restore_step answers
    // Waiting until they are in), and each restore_step then does one slice
    // of a few milliseconds here. Nothing is written to the case until
    // every row has been read.
    enum class Step { Waiting, More, Done };
    void begin_restore();
    Step restore_step();
    // Abandons a stepped restore: nothing more is read or built and nothing
    // is written; the caller closes the case.
    void cancel_restore();
    // Slides built so far and in all (0 until the rows are read).
    int slides_built() const { return int(m_built.size()); }
    int slides_total() const { return int(m_rows.size()); }

    QString restore_error() const { return m_restore_error; }
    // Why the last run could not open its file: the StorageError code
    // ("not_found", "not_a_case", "read_only", ...), empty after an open.
    QString open_error() const { return m_open_error; }

private:
    bool open_db(const QString& path, const std::optional<ProjectDatabase::FileCheck>& checked);
    // The rows a restore works from, read through `conn`.
    struct Rows
    {
        QVariantList slides;
        QVariantList decks;
        QStringList legacy_ids;
        // The decks the slide rows name, each once, in the order first named.
        QStringList slide_decks;
        QString error;
    };
    static Rows read_rows(const SqliteConnection& conn);
    void take_rows(Rows rows);
    bool build_slides(qint64 budget_ms);
    // One part of the restore's end; true while more is to come.
    bool finish_restore();
    void restore_decks(const QStringList& slide_decks);
    void restore_existing_slides();
    void fail_restore(const QString& error);
    // Runs one part of the restore; a failure ends it there, described in
    // restore_error, with the case held read-only.
    template <typename Work>
    bool attempt(Work&& work);
    void bootstrap_blank_slide();
    QGraphicsScene* new_scene(const QString& slide_id);
    void fit_and_repaint();
    void post_success(const QString& name);

    DatabaseManager* db() const;
    PresentationManager* pm() const;
    QGraphicsView* view() const;
    MatrixSlideObjects* registry() const;
    PresentationService* service() const;

    QPointer<DatabaseManager> m_database;
    QPointer<PresentationManager> m_presentation;
    SlideTimelinePtr m_timeline;
    QPointer<SlideListModel> slide_list;
    QPointer<QGraphicsView> m_canvas;
    QPointer<MatrixSlideObjects> m_matrix;
    QPointer<StatusSnackbar> m_snackbar;
    QPointer<PresentationService> m_presentation_service;
    QPointer<CaseDocument> m_document;
    QString m_case_name;
    QString m_project_path;
    QString m_restore_error;
    // The stepped restore's state.
    enum class Phase { Idle, Reading, Building, Finishing, Done };
    Phase m_phase = Phase::Idle;
    quint64 m_generation = 0;
    QVariantList m_rows;
    QVariantList m_decks;
    QList<SlidePtr> m_built;
    bool m_legacy_rows = false;
    int m_finish_step = 0;
    struct DeckToStore
    {
        QString id;
        QString title;
        int order = 0;
    };
    QList<DeckToStore> m_decks_to_store;
    QString m_open_error;
};
