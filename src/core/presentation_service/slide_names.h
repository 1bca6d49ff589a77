#pragma once

#include <QString>

class PresentationManager;

// The name a notice gives a slide: its title, else "Slide N" by its place
// in the deck; `fallback` for a slide not in it.
QString slide_name_at(const PresentationManager* manager, const QString& slide_id, const QString& fallback);
