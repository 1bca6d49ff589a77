#pragma once

// Turns a print request into marks on a paged device (a QPrinter or a
// QPdfWriter). With the Print tab's preview, that very scene prints, so the
// preview and the paper cannot drift apart; without one, sheets of slides
// are composed here (the case export's slides PDF, callers without a UI).
//
// The canvas is never altered: the only changes made to any scene are
// visibility changes undone when the job ends, also when it fails. No video
// prints as a black box: its frame, its poster or a light plate stands in.
// GUI thread only; render() is synchronous.

#include "core/engines/printing/layers.h"
#include "core/engines/printing/print_request.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <functional>

class GlobalStageCanvas;
class PresentationManager;
class QGraphicsItem;
class QGraphicsScene;
class QPagedPaintDevice;
class QPainter;

// What the service needs of the Print tab's preview scene.
class PrintPreviewSource
{
public:
    struct Sheet
    {
        QRectF page; // the paper, in the preview scene's coordinates
    };
    // A cell that draws (part of) a source scene at paint time.
    struct SourceItem
    {
        QPointer<QGraphicsScene> source;
        QRectF source_rect; // the area of the source scene it draws
        QRectF target; // where that area lands in the preview scene
    };

    virtual ~PrintPreviewSource() = default;
    // The scene that renders the sheets.
    virtual QGraphicsScene* preview_scene() = 0;
    virtual QList<Sheet> sheets() const = 0;
    // Each distinct source scene the preview draws, once.
    virtual QList<QGraphicsScene*> source_scenes() const = 0;
    // The cells whose area meets that sheet's page.
    virtual QList<SourceItem> source_items(int sheet) const = 0;
    // Drawn for the screen, not the paper: page fills, guides, tick boxes.
    virtual QList<QGraphicsItem*> chrome_items() const { return {}; }
};

class PrintService : public QObject
{
    Q_OBJECT

public:
    using SlideResolver = std::function<QGraphicsScene*(const QString& slide_id)>;

    // One frame of a video object to paint over the rendered scene.
    struct Capture
    {
        QRectF scene_rect;
        QImage image; // null: the grey plate
    };

    // `presentations`: the live scenes of the slides, read first by the
    // default resolver.
    explicit PrintService(QObject* parent = nullptr, PresentationManager* presentations = nullptr);

    // Without a resolver, the default: the presentation manager's scene, else
    // one hydrated off screen.
    void initialize(SlideResolver resolver = {});
    // The canvas whose page a slide prints (see print_targets::source_rect);
    // without one a slide prints its items' bounds.
    void set_canvas(GlobalStageCanvas* canvas);

    // The number of sheets emitted; 0 with `last_failure` set for a refusal.
    // A failure while painting propagates after every hidden item is shown
    // again and the painter has ended.
    int render(const qh::printing::PrintRequest& request, QPagedPaintDevice* device, const SlideResolver& resolver = {},
               PrintPreviewSource* preview = nullptr);
    // The reason code of the latest render's refusal; empty when none.
    QString last_failure() const { return m_last_failure; }

    // Device set-up, in this order before painting (they change the metrics).
    static void apply_page_setup(QPagedPaintDevice* device, const qh::printing::PrintRequest& request);
    static void apply_device_options(QPagedPaintDevice* device, const qh::printing::PrintRequest& request);
    static void apply_metadata(QPagedPaintDevice* device, const qh::printing::PrintRequest& request);

    // Maps scene coordinates onto the page as a render with the aspect ratio
    // ignored does; the identity for an empty rectangle.
    static QTransform scene_to_page(const QRectF& source, const QRectF& target);
    static void paint_capture(QPainter* painter, const QRectF& rect, const QImage& image);

    // Scoped visibility changes: in effect while the object lives.
    class HiddenLayers
    {
    public:
        HiddenLayers(const QList<QGraphicsScene*>& scenes, const qh::printing::LayerMap& layers);
        ~HiddenLayers();
        HiddenLayers(const HiddenLayers&) = delete;
        HiddenLayers& operator=(const HiddenLayers&) = delete;

    private:
        QList<QPointer<QObject>> m_hidden;
    };

    class HiddenChrome
    {
    public:
        explicit HiddenChrome(const PrintPreviewSource* preview);
        ~HiddenChrome();
        HiddenChrome(const HiddenChrome&) = delete;
        HiddenChrome& operator=(const HiddenChrome&) = delete;

    private:
        QList<QGraphicsItem*> m_hidden;
    };

    // Brings every shown item of the scenes whole before they are painted:
    // a page still waiting for its render is rendered now, so no sheet
    // shows a stand-in or the blank paper of a page that is loading. False
    // when one could not be drawn.
    static bool make_whole(const QList<QGraphicsScene*>& scenes);

    // Hides live video surfaces (they paint black into a printer) and
    // collects what to paint in their place.
    class SubstitutedVideo
    {
    public:
        explicit SubstitutedVideo(QGraphicsScene* scene);
        ~SubstitutedVideo();
        SubstitutedVideo(const SubstitutedVideo&) = delete;
        SubstitutedVideo& operator=(const SubstitutedVideo&) = delete;
        const QList<Capture>& captures() const { return m_captures; }

    private:
        QList<Capture> m_captures;
        QList<QPointer<QObject>> m_hidden;
    };

signals:
    void progress(int done, int total);
    void finished(int sheets);
    void failed(const QString& message);

private:
    int render_preview(const qh::printing::PrintRequest& request, QPagedPaintDevice* device,
                       PrintPreviewSource* preview);
    int render_slides(const qh::printing::PrintRequest& request, QPagedPaintDevice* device,
                      const SlideResolver& resolver);
    int refuse(const char* code, const QString& message);

    SlideResolver m_resolver;
    QPointer<PresentationManager> m_presentations;
    QPointer<GlobalStageCanvas> m_canvas;
    QString m_last_failure;
};
