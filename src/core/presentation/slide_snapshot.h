#pragma once

#include "core/presentation/slide_model.h"

#include <QByteArray>
#include <QVariantList>
#include <QVariantMap>

// Everything deleting a slide removes, kept so the deletion can be undone:
// the record and its place, and its stored rows.
struct SlideSnapshot
{
    SlidePtr slide;
    int index = -1;
    bool has_row = false;
    QVariantMap slide_row{};
    QVariantList object_rows{};
    QVariantList placement_rows{};
    QByteArray thumbnail{};
    quint64 connection_token = 0; // the case the rows came from
};
