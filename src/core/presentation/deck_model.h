#pragma once

#include "core/presentation/slide_model.h"

#include <functional>

// A deck: one row of the presentation timeline. The manager's one deck also
// holds every slide of the case in presentation order.
class DeckModel
{
public:
    explicit DeckModel(QString id = {}, QString title = QStringLiteral("Untitled Presentation"));

    static QString new_deck_id();

    QString id{};
    QString title{};
    QList<SlidePtr> slides{};
    QVariantMap metadata{};

    QString entity_type = QStringLiteral("MEDIA");
    QString subtype = QStringLiteral("DECK");
    QString friendly_name{};
    bool is_internal = false;
    bool is_visible = true;

    // -1 or past the end appends; otherwise inserts before `index`. The
    // slide's deck id is left alone.
    void add_slide(const SlidePtr& slide, int index = -1);
    // Hands the id to `unregister` (the identity registry's hard delete),
    // then drops every slide with that id.
    void remove_slide(const QString& slide_id, const std::function<void(const QString&)>& unregister = {});
    SlidePtr get_slide_by_id(const QString& slide_id) const;
    int index_of(const QString& slide_id) const;

    bool operator==(const DeckModel& other) const { return id == other.id; }
};

size_t qHash(const DeckModel& deck, size_t seed = 0) noexcept;
