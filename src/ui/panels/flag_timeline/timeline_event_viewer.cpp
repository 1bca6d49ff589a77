#include "ui/panels/flag_timeline/timeline_event_viewer.h"

#include "core/runtime/translation.h"

#include "ui_form_timeline_event_viewer.h"

#include <QWidget>

void setup_timeline_event_viewer(QWidget* host)
{
    if (!host)
        return;
    Ui_Form_TimeLineEventViewer form;
    form.setupUi(host);
    // The program's one catalogue context, not the form's.
    form.label_EventFlagtimeline->setText(qh::tr("Event Flag Timeline"));
}
