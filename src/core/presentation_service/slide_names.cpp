/*
 * Finds a slide by id in deck order and derives its display name, or returns the fallback without
 * a manager.
 */
#include "core/presentation_service/slide_names.h"

#include "core/presentation/presentation_manager.h"

QString slide_name_at(const PresentationManager* manager, const QString& slide_id, const QString& fallback)
{
    if (!manager)
        return fallback;
    const QList<SlidePtr>& slides = manager->slides();
    for (int i = 0; i < slides.size(); ++i) {
        // Places count from one: untitled at index 2 gives "Slide 3".
        if (slides.at(i)->id == slide_id)
            return slides.at(i)->title.isEmpty() ? QStringLiteral("Slide %1").arg(i + 1) : slides.at(i)->title;
    }
    return fallback;
}
