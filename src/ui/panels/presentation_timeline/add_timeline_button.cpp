#include "ui/panels/presentation_timeline/add_timeline_button.h"

#include "core/runtime/translation.h"

AddTimelineButton::AddTimelineButton(QWidget* parent) : DefaultButton(qh::tr("➕ Timeline"), parent)
{
    setToolTip(qh::tr("Create a New Timeline Folder"));
    setFixedSize(85, 24);
    setStyleSheet(QStringLiteral(
        "QPushButton { background: #b8860b; color: black; border: 1px solid #444; border-radius: 3px;"
        " font-weight: bold; font-size: 10px; }"
        " QPushButton:hover { background: #daa520; border: 1px solid #444; }"
        " QPushButton:pressed { background: #a07400; }"));
}
