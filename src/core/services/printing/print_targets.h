#pragma once

// What the Print gesture points at, decided in one place: files selected in
// the resource manager, else the slide of the focused canvas, else nothing.
// Resolve before showing the Print tab: showing it changes the current tab.

#include <QGraphicsScene>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

class GlobalStageCanvas;
class PresentationManager;
class PresentationService;
class StageRegistry;

// A scene that declares the area to print: the one-item scenes of PDF pages
// and image files.
class PrintAreaScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit PrintAreaScene(const QRectF& print_area, QObject* parent = nullptr);
    QRectF print_source_rect() const { return m_print_area; }

private:
    QRectF m_print_area;
};

namespace print_targets {

inline const QString STARTUP_TAB_ID = QStringLiteral("__startup__");

// Ids and geometry, never a widget.
struct PrintTarget
{
    QString slide_id;
    QPointer<QGraphicsScene> scene;
    QRectF source_rect;
    bool is_empty() const { return !scene || source_rect.isEmpty(); }
};

// Files not yet opened: a selection may expand to hundreds of pages.
struct FileSelection
{
    QStringList paths;
};

using PrintSource = std::variant<FileSelection, PrintTarget>;

// The resource manager's selection; nothing while the panel is not built.
// Printing never depends on the panel existing.
using FileSelectionProvider = std::function<std::optional<QStringList>()>;

// What the Print gesture is read from, handed by the window to the print
// manager; an absent one is an absent feature.
struct Sources
{
    // The stages' tabs (canvas tabs on); without it, the shown slide.
    QPointer<StageRegistry> stages;
    QPointer<PresentationService> presentation;
    // The live scenes of the slides.
    QPointer<PresentationManager> presentations;
    // The canvas page the user composes against.
    QPointer<GlobalStageCanvas> canvas;
    FileSelectionProvider selected_files;
};

// The focused canvas as a target; nothing when the current tab is no
// printable canvas (the start screen, the Print tab itself) or its slide has
// no scene.
std::optional<PrintTarget> resolve(const Sources& sources);
// The printable (PDF and image) files selected in the resource manager, in
// its order; empty while the panel is not built.
QStringList selected_files(const Sources& sources);
// Selected files win, also over the start screen; else `resolve`.
std::optional<PrintSource> resolve_source(const Sources& sources);

// The area of a scene to print: a file scene's declared area, else the page
// of `canvas` (the one the user composes against), else the items' bounds.
QRectF source_rect(const QGraphicsScene* scene, const GlobalStageCanvas* canvas);

} // namespace print_targets
