#pragma once

#include <QString>

// Mints durable ids: prefix, "_", 12 lower-case hex digits of a random UUID.
class IDManager
{
public:
    static constexpr int ID_HEX_WIDTH = 12;
    // The prefix is used as given (element names keep their spaces); with an
    // empty prefix the id is the digits alone.
    static QString new_id(const QString& prefix = {});
};

// The white stage background of every slide.
inline const QString STAGE_CANVAS_ID = QStringLiteral("stage_canvas");
