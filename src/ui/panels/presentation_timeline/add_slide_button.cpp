/*
 * Hands the base button true and two greens, then sets its object name and translated tooltip.
 */
#include "ui/panels/presentation_timeline/add_slide_button.h"

#include "core/runtime/translation.h"

AddSlideButton::AddSlideButton(QWidget* parent)
    : SlideGlyphButton(true, QStringLiteral("#2e7d32"), QStringLiteral("#1b5e20"), parent)
{
    setObjectName(QStringLiteral("btn_add_slide"));
    setToolTip(qh::tr("Add slide"));
}
