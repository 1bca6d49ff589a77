/*
 * Keeps a deck's slides in presentation order and finds them by walking the list for a matching
 * id. The lookups step over null entries, since the list is public and can be filled without
 * add_slide. Hashing uses the id alone, as equality does, so equal decks hash alike.
 */
#include "core/presentation/deck_model.h"

#include "core/storage/identity_store.h"

#include <QHash>

#include <cstdio>

DeckModel::DeckModel(QString id_, QString title_)
    : id(id_.isEmpty() ? new_deck_id() : std::move(id_)), title(std::move(title_))
{
    friendly_name = title;
    std::printf("DeckModel: Registered deck with ID: %s\n", id.toUtf8().constData());
    std::fflush(stdout);
}

QString DeckModel::new_deck_id() { return IdentityStore::new_id(QStringLiteral("deck")); }

void DeckModel::add_slide(const SlidePtr& slide, int index)
{
    if (!slide)
        return;
    // With three slides, -1 or 3 appends, while 1 inserts before the second.
    if (index < 0 || index >= slides.size())
        slides.append(slide);
    else
        slides.insert(index, slide);
}

void DeckModel::remove_slide(const QString& slide_id, const std::function<void(const QString&)>& unregister)
{
    // Called even when no slide in the list has this id.
    if (unregister)
        unregister(slide_id);
    slides.removeIf([&](const SlidePtr& s) { return !s || s->id == slide_id; });
}

SlidePtr DeckModel::get_slide_by_id(const QString& slide_id) const
{
    for (const SlidePtr& s : slides)
        if (s && s->id == slide_id)
            return s;
    return nullptr;
}

int DeckModel::index_of(const QString& slide_id) const
{
    for (int i = 0; i < slides.size(); ++i)
        if (slides.at(i) && slides.at(i)->id == slide_id)
            return i;
    return -1;
}

size_t qHash(const DeckModel& deck, size_t seed) noexcept { return qHash(deck.id, seed); }
