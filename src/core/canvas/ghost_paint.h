#pragma once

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

} // namespace ghost_paint
