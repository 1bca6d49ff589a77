#pragma once

#include <QList>
#include <QString>

class CanvasObjectItem;
class QObject;

// Which contextual page a selection shows. Keys are stored ids, never
// translated; the palette shows its own labels for them.
namespace ribbon_tabs {

inline const QString CANVAS = QStringLiteral("canvas");
inline const QString TEXT = QStringLiteral("text");
inline const QString SHAPE_LINE = QStringLiteral("shape_line");
inline const QString IMAGE = QStringLiteral("image");
inline const QString PDF = QStringLiteral("pdf");
inline const QString VIDEO = QStringLiteral("video");
inline const QString FLAG = QStringLiteral("flag");
inline const QString MAP = QStringLiteral("map");
inline const QString TRANSCRIPT = QStringLiteral("transcript");

// Class tests, not the container's flags: an arrow's element name lacks the
// word "shape", and the legacy text overlay applies the same text test.
bool is_text_item(const QObject* item);
bool is_shape_line_item(const QObject* item);

// The key of one item; first matching rule wins.
QString key_for(const CanvasObjectItem* item);
// Empty or mixed selections give "canvas"; one distinct key gives that key.
QString tab_for(const QList<CanvasObjectItem*>& items);

// Traits of objects this build has no class for yet (flags, maps); their
// items answer through a dynamic property of that name.
bool is_flag(const QObject* item);
bool is_map(const QObject* item);
bool is_transcript(const QObject* item);
bool is_flag_timeline(const QObject* item);

} // namespace ribbon_tabs
