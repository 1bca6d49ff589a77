#pragma once
// The anchor of the Slide Elements benchmarks: the panel's rows as a bare
// QStandardItemModel holds them, two cells an object with a name, an icon
// and the object's id.
#include "core/canvas/canvas_object_item.h"

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QStandardItemModel>

// A transparent 16 px icon standing in for the panel's eye.
inline QIcon bare_eye()
{
    QPixmap dot(16, 16);
    dot.fill(Qt::transparent);
    return QIcon(dot);
}

// The header and a row an object, appended to `model`.
inline void fill_bare_rows(QStandardItemModel& model, const QList<CanvasObjectItem*>& objects, const QIcon& eye)
{
    model.setHorizontalHeaderLabels({QStringLiteral("V"), QStringLiteral("Slide Elements")});
    for (CanvasObjectItem* object : objects) {
        auto* first = new QStandardItem;
        first->setIcon(eye);
        first->setData(object->object_id(), Qt::UserRole);
        auto* name = new QStandardItem(object->element_name());
        name->setData(object->object_id(), Qt::UserRole);
        model.invisibleRootItem()->appendRow({first, name});
    }
}
