#pragma once

#include "core/presentation/slide_model.h"
#include "core/presentation/slide_list_model.h"
#include "core/presentation/slide_timeline.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class CaseDocument;
class DatabaseManager;
class MatrixSlideObjects;
class PresentationManager;
class PresentationService;
class QGraphicsScene;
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
    // The two halves of run, for a switch spread over turns of the event
    // loop: open answers whether the file opened, restore then rebuilds its
    // slides and the first slide's objects.
    bool open(const QString& project_path);
    void restore();
    QString restore_error() const { return m_restore_error; }
    // Why the last run could not open its file: the StorageError code
    // ("not_found", "not_a_case", "read_only", ...), empty after an open.
    QString open_error() const { return m_open_error; }

private:
    bool open_db(const QString& path);
    void restore_slides_and_canvas();
    void restore_decks(const QVariantList& slide_rows);
    void restore_existing_slides(const QVariantList& rows);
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
    QString m_restore_error;
    QString m_open_error;
};
