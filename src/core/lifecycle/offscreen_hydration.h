#pragma once

#include <QString>

#include <functional>

class QGraphicsScene;

// Detached scenes for slides the user is not looking at, shared by the slide
// preloader and printing. GUI thread only.
namespace offscreen_hydration {

// Whether an audience can see the projector; false without a probe or when
// the probe fails. The probe is installed by whoever owns the projector.
bool projector_is_live();
void set_projector_probe(std::function<bool()> probe);

// The slide's scene: the cached one, the live one for the current slide, or
// one hydrated now with the live slide's registry restored afterwards. None
// while the projector is live or when hydration fails.
QGraphicsScene* hydrate_offscreen(const QString& slide_id);

} // namespace offscreen_hydration
