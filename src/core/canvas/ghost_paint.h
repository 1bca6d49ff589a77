#pragma once

#include <functional>

class QGraphicsItem;
class QGraphicsScene;

// A scene painted for a thumbnail or the projector's picture: its items
// leave out handles, overlays and hover states while the paint lasts.
namespace ghost_paint {

bool active(const QGraphicsScene* scene);

// Marks the scene for its lifetime and then puts back what it found, so a
// render nested in another keeps the outer one's state (also on a throw).
class Scope
{
public:
    explicit Scope(QGraphicsScene* scene);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    QGraphicsScene* m_scene;
    bool m_before;
};

// An object a full-canvas editor hides from the canvas for display only,
// or the backdrop it lays behind the edited object: neither is the slide.
enum class EditorRole { None, Hidden, Backdrop };
void set_editor_role(QGraphicsItem* item, EditorRole role);

// For one render of the slide as stored (the courtroom's picture): what an
// open editor hides shows and its backdrop goes; the answer puts the
// editor's view back. Empty when no editor is open on the scene.
std::function<void()> show_as_stored(QGraphicsScene* scene);

} // namespace ghost_paint
