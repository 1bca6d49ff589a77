#pragma once

#include "core/presentation/slide_model.h"
#include "core/presentation/slide_timeline.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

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
    void set_timeline(SlideTimeline* timeline);
    void set_canvas(QGraphicsView* canvas);
    void set_matrix(MatrixSlideObjects* matrix);
    void set_snackbar(StatusSnackbar* snackbar);
    // The service that passes the canvas from slide to slide: told the slide
    // shown, given each new scene and asked for the stored thumbnails.
    void set_presentation_service(PresentationService* service);

    bool run(const QString& project_path);
    QString restore_error() const { return _restore_error; }
    // Why the last run could not open its file: the StorageError code
    // ("not_found", "not_a_case", "read_only", ...), empty after an open.
    QString open_error() const { return _open_error; }

private:
    bool _open_db(const QString& path);
    void _restore_slides_and_canvas();
    void _restore_decks(const QVariantList& slide_rows);
    void _restore_existing_slides(const QVariantList& rows);
    void _bootstrap_blank_slide();
    QGraphicsScene* _new_scene(const QString& slide_id);
    void _fit_and_repaint();
    void _post_success(const QString& name);

    DatabaseManager* _db() const;
    PresentationManager* _pm() const;
    QGraphicsView* _view() const;
    MatrixSlideObjects* _registry() const;
    PresentationService* _service() const;

    QPointer<DatabaseManager> _database;
    QPointer<PresentationManager> _presentation;
    SlideTimelinePtr _timeline;
    QPointer<QGraphicsView> _canvas;
    QPointer<MatrixSlideObjects> _matrix;
    QPointer<StatusSnackbar> _snackbar;
    QPointer<PresentationService> _presentation_service;
    QString _case_name;
    QString _restore_error;
    QString _open_error;
};
