#pragma once

#include "core/presentation/canvas_state_node.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

// What a slide's row holds, as the program reads it: the case is written
// only where a slide no longer matches it.
struct StoredSlideValues
{
    QString deck_id{};
    QString title{};
    qint64 slide_order = 0;
    qint64 page_number = 0;
    QString pdf_path{};
    CanvasStateNode state{};
    QVariantMap metadata{};

    bool operator==(const StoredSlideValues& other) const = default;
};

// One page of the shared canvas: its viewport, thumbnail and deck. The
// objects on it are canvas rows tagged with its id, not part of this record.
// Shared by pointer so every holder sees the same title and deck.
class SlideModel
{
public:
    explicit SlideModel(int page_number = 0, QByteArray image_data = {}, CanvasStateNode state = {},
                        QString pdf_path = {}, QString id = {}, QString row_title = QStringLiteral("Row"),
                        QString title = {}, QVariantMap metadata = {}, QString deck_id = {});

    static QString new_slide_id();

    int page_number = 0;
    QByteArray image_data{};
    CanvasStateNode state{};
    QString pdf_path{};
    QString id{};
    QString row_title = QStringLiteral("Row"); // never stored
    QString title{};
    double timestamp = 0.0;
    QList<QPointer<QObject>> items{};
    QStringList object_ids{};
    QVariantMap metadata{};
    QString deck_id{};
    // The slide's values at `slide_order`, in the stored form's terms.
    StoredSlideValues values(qint64 slide_order) const;
    // Its row as the case was opened with it; none for a slide made since.
    const std::optional<StoredSlideValues>& as_read() const { return m_as_read; }
    // Its values now are what its row, stored at `slide_order`, holds.
    void mark_as_read(qint64 slide_order) { m_as_read = values(slide_order); }
    bool is_dirty() const { return m_is_dirty; }
    void set_dirty(bool value) { m_is_dirty = value; }

private:
    std::optional<StoredSlideValues> m_as_read{};
    bool m_is_dirty = true;

public:
    QVariant items_geometry{};

    QString entity_type = QStringLiteral("MEDIA");
    QString subtype = QStringLiteral("SLIDE");
    QString friendly_name{};
    bool is_internal = false;
    bool is_visible = true;

    bool operator==(const SlideModel& other) const { return id == other.id; }
};

using SlidePtr = std::shared_ptr<SlideModel>;
Q_DECLARE_METATYPE(SlidePtr)

size_t qHash(const SlideModel& slide, size_t seed = 0) noexcept;
