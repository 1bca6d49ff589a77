/*
 * Hands the base button false and two reds, then sets its object name and translated tooltip.
 */
#include "ui/panels/presentation_timeline/delete_slide_button.h"

#include "core/runtime/translation.h"

DeleteSlideButton::DeleteSlideButton(QWidget* parent)
    : SlideGlyphButton(false, QStringLiteral("#c62828"), QStringLiteral("#b71c1c"), parent)
{
    setObjectName(QStringLiteral("btn_delete_slide"));
    setToolTip(qh::tr("Delete selected slide"));
}
