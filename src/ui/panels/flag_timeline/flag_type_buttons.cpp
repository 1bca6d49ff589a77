/*
 * Turns each palette type of the shared registry into a button that can be clicked or dragged. A
 * left press notes its position, a move far enough from it starts a drag that carries the type,
 * and the release then tells a click from the end of a drag. The three mouse handlers share
 * m_press and m_dragged for this.
 */
#include "ui/panels/flag_timeline/flag_type_buttons.h"

#include "core/flag_timeline/flag_type_drag.h"
#include "core/engines/flag_model/flag_types.h"
#include "core/runtime/app_paths.h"
#include "core/runtime/translation.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QIcon>
#include <QMimeData>
#include <QMouseEvent>

FlagTypeButton::FlagTypeButton(const QString& type_name, QWidget* parent) : QToolButton(parent), m_type(type_name)
{
    setObjectName(QStringLiteral("flag_type_") + type_name);
}

void FlagTypeButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_press = event->position().toPoint();
        m_dragged = false;
    }
    QToolButton::mousePressEvent(event);
}

void FlagTypeButton::mouseMoveEvent(QMouseEvent* event)
{
    // Manhattan length adds both axes: with a start distance of 10, a move of 6 across and 4 down
    // begins the drag. m_press is empty without a left press, so other moves fall through.
    if (m_press && (event->position().toPoint() - *m_press).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before exec(), which runs its own event loop, so that a further move cannot
        // start a second drag.
        m_press.reset();
        m_dragged = true;
        auto* drag = new QDrag(this);
        drag->setMimeData(flag_type_drag::make_flag_type_mime(m_type));
        drag->exec(Qt::CopyAction);
        setDown(false);
        return;
    }
    QToolButton::mouseMoveEvent(event);
}

void FlagTypeButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_press.reset();
    if (m_dragged) {
        // The release after a drag is no click.
        m_dragged = false;
        setDown(false);
        event->accept();
        return;
    }
    QToolButton::mouseReleaseEvent(event);
}

std::vector<std::pair<QString, FlagTypeButton*>> make_flag_type_buttons(std::function<void(const QString&)> clicked,
                                                                        QWidget* parent)
{
    std::vector<std::pair<QString, FlagTypeButton*>> made;
    const QString icons = app_paths::resource_path({QStringLiteral("ui")});
    for (const FlagPaletteEntry& entry : FlagTypeRegistry::shared().palette_types()) {
        auto* button = new FlagTypeButton(entry.name, parent);
        button->setText(entry.label);
        button->setToolTip(qh::tr("Place a {label} flag", {{QStringLiteral("label"), entry.label}}));
        const QString icon_path = entry.icon.isEmpty() ? QString() : QDir(icons).filePath(entry.icon);
        // An entry without an icon, or whose icon file is absent, shows its text alone.
        if (!icon_path.isEmpty() && QFileInfo(icon_path).isFile()) {
            button->setIcon(QIcon(icon_path));
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        } else {
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
        const QString name = entry.name;
        QObject::connect(button, &QToolButton::clicked, button, [clicked, name] {
            if (clicked)
                clicked(name);
        });
        made.emplace_back(entry.name, button);
    }
    return made;
}
