#pragma once

#include <QObject>
#include <QString>

#include <functional>

class DepositionSources;
class QGraphicsItem;

// The one transcript pick of the application: a link panel arms it, and the
// next click on a transcript (an object on the canvas, a row of a list)
// resolves it with that transcript's file.
class TranscriptPickController : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void(const QString& path)>;
    using QObject::QObject;

    void begin(Callback callback);
    bool is_active() const { return active; }
    // True when the pick took the click (the caller then does nothing else).
    // An empty path still ends the pick.
    bool resolve(const QString& path);
    void cancel();

signals:
    void active_changed(bool active);

private:
    bool active = false;
    Callback pending;
};

// The transcript file a clicked canvas item stands for: a transcript
// object's own file, else a `transcript_path` or (through the sources'
// owner) a `source_id` it carries; walks up through the item's parents.
QString transcript_path_of(QGraphicsItem* item,
                           const std::function<QString(const QString& source_id)>& transcript_for_source = {});
