#pragma once

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <optional>

namespace qh::printing {
struct PrintRequest;
}

// Maps a print source key to the scene it draws, or to nothing.
using SourceSceneResolver = std::function<QGraphicsScene*(const QString& key)>;

// One physical sheet of a laid-out job, in scene points.
struct PreviewSheet
{
    int index = 0;
    QRectF page; // the paper
    QRectF content; // inside the margins; empty when they leave no room
    QList<QRectF> cells; // reading order; empty with an empty content box
    QStringList sources; // the keys placed on this sheet, in cell order

    bool is_empty() const { return sources.isEmpty(); }
};

// Draws one source scene's print area into its cell at paint time, so the
// same item is sharp on screen and at the printer's resolution.
class PreviewSourceItem : public QGraphicsItem
{
public:
    PreviewSourceItem(QGraphicsScene* source, const QRectF& source_rect, const QRectF& target,
                      const std::optional<QRectF>& cell, const QString& key);

    QGraphicsScene* source() const { return m_source.data(); }
    QRectF source_rect() const { return m_source_rect; }
    QRectF target() const { return m_target; }
    QRectF cell() const { return m_cell; }

    QRectF boundingRect() const override { return m_cell; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QPointer<QGraphicsScene> m_source;
    QRectF m_source_rect;
    QRectF m_target;
    QRectF m_cell;
};

// The tick box that marks one source as printing. It keeps its on-screen
// size at every zoom and takes no mouse events: the panel hit-tests through
// the view, which alone knows its size on screen.
class PageCheck : public QGraphicsItem
{
public:
    static constexpr double CHECK_PX = 18.0;

    explicit PageCheck(const QString& source_key, bool checked = true);

    QString source_key() const { return m_key; }
    bool checked() const { return m_checked; }

    QRectF boundingRect() const override { return {0.0, 0.0, CHECK_PX, CHECK_PX}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QString m_key;
    bool m_checked;
};

// The scene of the Print tab, and the print source itself: printing renders
// this very scene sheet by sheet, so what the user approved is what reaches
// the paper. Units are points. Its items never reach the canvas, the
// projector, the element tree or the selection.
class PrintPreviewScene : public QGraphicsScene
{
    Q_OBJECT
public:
    // Item data keys.
    static constexpr int SOURCE_KEY_ROLE = 0;
    static constexpr int CHROME_ROLE = 1; // drawn for the screen, not the paper
    static constexpr double SHEET_GAP = 28.0;
    static constexpr double CHECK_INSET = 6.0;

    explicit PrintPreviewScene(QObject* parent = nullptr);
    // The area of a source scene to show; unset, a slide shows its items'
    // bounds (see print_targets::source_rect).
    using SourceRect = std::function<QRectF(const QGraphicsScene* scene)>;
    void set_source_rect(SourceRect source_rect);

    // Replaces every item with the job's sheets. The request's excluded keys
    // are left out and the rest close up.
    QList<PreviewSheet> build(const qh::printing::PrintRequest& request, const QStringList& keys,
                              const SourceSceneResolver& resolver = {});

    const QList<PreviewSheet>& sheets() const { return m_sheets; }
    // Every key of the last build, the excluded ones included.
    const QStringList& all_keys() const { return m_all_keys; }
    QList<PreviewSourceItem*> source_items(const std::optional<PreviewSheet>& sheet = std::nullopt) const;
    // Each distinct source scene once, by identity.
    QList<QGraphicsScene*> source_scenes() const;
    QList<QGraphicsItem*> chrome_items() const;
    QList<PageCheck*> checks() const;
    // From item geometry alone; the panel asks the view instead.
    std::optional<QString> check_at(const QPointF& scene_point) const;
    std::optional<PreviewSheet> sheet_of(const QString& key) const;
    std::optional<QRectF> cell_of(const QString& key) const;
    QList<PreviewSheet> empty_sheets() const;

private:
    void add_sheet(const qh::printing::PrintRequest& request, const QStringList& keys, int index);
    void add_cell(const qh::printing::PrintRequest& request, const QRectF& cell, const QString& key);

    QList<PreviewSheet> m_sheets;
    QStringList m_all_keys;
    SourceSceneResolver m_resolver;
    SourceRect m_source_rect_of;
};

// The light plate that stands in for anything that cannot be drawn: never
// a black box, which a printed exhibit reader takes for a redaction.
void paint_print_placeholder(QPainter* painter, const QRectF& area);
