#pragma once

#include <QGraphicsRectItem>
#include <QObject>

// The white rectangle that marks a slide's stage, id "stage_canvas". A
// QObject as well, so the identity registry can hold it as a live item.
class StageBackgroundItem : public QObject, public QGraphicsRectItem
{
    Q_OBJECT
    Q_PROPERTY(QString object_id READ object_id CONSTANT)
    Q_PROPERTY(QString element_name READ element_name CONSTANT)
    Q_PROPERTY(bool is_internal READ is_internal CONSTANT)
    Q_PROPERTY(bool is_background READ is_background CONSTANT)
    Q_PROPERTY(bool is_stage_object READ is_stage_object CONSTANT)

public:
    static constexpr const char* STAGE_ID = "stage_canvas";

    StageBackgroundItem(const QRectF& rect, bool is_stage_object);

    QString object_id() const { return QString::fromLatin1(STAGE_ID); }
    QString id() const { return object_id(); }
    QString element_name() const { return QStringLiteral("Stage Canvas"); }
    bool is_internal() const { return true; }
    bool is_background() const { return true; }
    bool is_stage_object() const { return m_is_stage_object; }

    // The scene's background: the first item that says it is one.
    static QGraphicsItem* find_in(const QGraphicsScene* scene);
    static bool is_background_item(const QGraphicsItem* item);

private:
    bool m_is_stage_object;
};
