#include "ui/panels/presentation_timeline/add_timeline_button.h"

#include "core/runtime/app_paths.h"
#include "core/runtime/translation.h"
#include "ui/widgets/icons/icon_tint.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>

namespace {

// The plus glyph in the button's black text colour: an emoji "➕" in the
// label shows as an empty box where no emoji font is installed.
QIcon plus_icon()
{
    QSvgRenderer renderer(
        app_paths::resource_path({QStringLiteral("ui"), QStringLiteral("icons"), QStringLiteral("svg_icon_Add.svg")}));
    if (!renderer.isValid())
        return {};
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, 32, 32));
    painter.end();
    return QIcon(tint_pixmap(pixmap, Qt::black));
}

} // namespace

AddTimelineButton::AddTimelineButton(QWidget* parent) : DefaultButton(qh::tr("Timeline"), parent)
{
    setToolTip(qh::tr("Create a New Timeline Folder"));
    setFixedHeight(24);
    if (const QIcon icon = plus_icon(); !icon.isNull()) {
        QPushButton::setIcon(icon);
        setIconSize(QSize(10, 10));
    } else {
        setText(QStringLiteral("+ ") + text());
    }
    setStyleSheet(
        QStringLiteral("QPushButton { background: #b8860b; color: black; border: 1px solid #444; border-radius: 3px;"
                       " font-weight: bold; font-size: 10px; }"
                       " QPushButton:hover { background: #daa520; border: 1px solid #444; }"
                       " QPushButton:pressed { background: #a07400; }"));
    // As wide as its word needs in the language shown, never narrower than
    // the English button.
    ensurePolished();
    setFixedWidth(std::max(85, sizeHint().width()));
}
