/*
 * Presents decks and slides as one flat Qt list in which a deck's row is followed by the rows of
 * its slides. No tree is stored: row_of_deck finds a deck's row and deck_end scans to the next
 * one, so the order of entries alone decides where a slide is shown. Slides enter singly through
 * add_slide, in a batch through append_slides, or back from a deletion through on_slide_restored,
 * and target_deck settles the deck where needed. Entries share their slide objects, so titles and
 * thumbnails are read live and a change to them only needs dataChanged. Every insertion, move and
 * removal sits between Qt's begin and end calls, which views rely on.
 */
#include "core/presentation/slide_list_model.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/presentation/deck_model.h"
#include "core/presentation/presentation_manager.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/storage/database_manager.h"
#include "core/storage/slide_store.h"

#include <QSet>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace {

Logger& logger()
{
    static Logger& l = get_logger(QStringLiteral("core.presentation.slide_list_model"));
    return l;
}

QString numbered_deck_title(int n) { return qh::tr("Deck {n}", {{QStringLiteral("n"), n}}); }

} // namespace

SlideListModel::SlideListModel(QObject* parent) : QAbstractListModel(parent) {}

// A valid parent means a view asks for the children of a row, and a flat list has none.
int SlideListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(entries.size()); }

QVariant SlideListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= entries.size())
        return {};
    const Entry& e = entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        if (e.kind == EntryKind::Deck)
            return e.title;
        // Read from the shared slide at each call; the entry's own title field is filled for decks
        // only.
        return e.slide ? e.slide->title : QString();
    case KIND_ROLE:
        return e.kind == EntryKind::Deck ? QStringLiteral("deck") : QStringLiteral("slide");
    case ID_ROLE:
        return e.id;
    case DECK_ID_ROLE:
        return e.deck_id;
    case THUMBNAIL_ROLE:
        return e.slide ? e.slide->image_data : QByteArray();
    default:
        return {};
    }
}

QHash<int, QByteArray> SlideListModel::roleNames() const
{
    // Starts from the base names so the standard roles stay reachable by name beside the four
    // added here.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(KIND_ROLE, "kind");
    names.insert(ID_ROLE, "id");
    names.insert(DECK_ID_ROLE, "deck_id");
    names.insert(THUMBNAIL_ROLE, "thumbnail");
    return names;
}

void SlideListModel::set_presentation_manager(PresentationManager* pm)
{
    // Without this the former manager's signals would go on changing the list. The entries
    // themselves are left as they are.
    for (const auto& c : std::as_const(manager_connections))
        disconnect(c);
    manager_connections.clear();
    manager = pm;
    if (!pm)
        return;
    manager_connections.append(connect(pm, &PresentationManager::slide_removed, this, &SlideListModel::remove_slide));
    manager_connections.append(
        connect(pm, &PresentationManager::slide_restored, this, &SlideListModel::on_slide_restored));
}

void SlideListModel::set_database(DatabaseManager* db) { database_override = db; }

DatabaseManager* SlideListModel::database() const
{
    if (database_override)
        return database_override;
    if (manager)
        return manager->database();
    return context().database_manager;
}

// The cursor is a raw pointer, so its lifetime is watched through owner: both users test
// cursor_owner before calling it. A null owner therefore means the cursor is not asked.
void SlideListModel::set_cursor(SlideListCursor* c, QObject* owner)
{
    cursor = c;
    cursor_owner = owner;
}

void SlideListModel::clear()
{
    beginResetModel();
    entries.clear();
    endResetModel();
}

QString SlideListModel::add_deck(const std::optional<QString>& title, const QString& deck_id, bool persist)
{
    const int decks = deck_count();
    Entry deck;
    deck.kind = EntryKind::Deck;
    // Numbered from the decks already listed: with two present, an untitled third becomes number 3
    // and is stored at place 2.
    deck.title = title.value_or(numbered_deck_title(decks + 1));
    // A given id wins. Otherwise the first deck shares the manager's deck id, and later ones take
    // the id of a temporary DeckModel. A first deck without a manager gets an empty id and is not
    // stored.
    if (!deck_id.isEmpty())
        deck.id = deck_id;
    else if (decks == 0)
        deck.id = manager ? manager->deck().id : QString();
    else
        deck.id = DeckModel(QString(), deck.title).id;
    deck.deck_id = deck.id;

    const int at = int(entries.size());
    beginInsertRows({}, at, at);
    entries.append(deck);
    endInsertRows();

    if (persist && !deck.id.isEmpty()) {
        if (DatabaseManager* db = database()) {
            try {
                // decks was counted before the append, so it is the new deck's zero-based place.
                db->slides().save_deck(deck.id, deck.title, decks);
            } catch (const std::exception& e) {
                logger().error(QStringLiteral("could not store deck %1: %2")
                                   .arg(deck.id, redact_text(QString::fromUtf8(e.what()))));
            }
        }
    }
    return deck.id;
}

// Has side effects: it writes the chosen id into the slide, and with no deck listed it adds and
// stores one, so rows looked up before the call may be incomplete.
QString SlideListModel::target_deck(const SlidePtr& slide)
{
    // The slide's deck, else the one the user works in, else the first, else
    // a new one; the slide then belongs to that deck.
    std::optional<QString> deck;
    // An id whose deck is not listed counts as no deck and falls through to the next choice.
    if (!slide->deck_id.isEmpty() && row_of_deck(slide->deck_id) >= 0)
        deck = slide->deck_id;
    if (!deck && cursor && cursor_owner) {
        const QString active = cursor->active_deck_id();
        if (row_of_deck(active) >= 0)
            deck = active;
    }
    if (!deck) {
        const QStringList ids = deck_ids();
        deck = ids.isEmpty() ? add_deck() : ids.first();
    }
    slide->deck_id = *deck;
    return *deck;
}

void SlideListModel::insert_slide_at(const SlidePtr& slide, int deck_row, int position)
{
    const int first = deck_row + 1;
    // Keeps the slide inside its deck whatever position says. For a deck at row 3 with slides at 4
    // and 5, deck_end is 6: position 0 gives row 4, 1 gives 5, and 9 is held at 6.
    const int at = std::clamp(first + position, first, deck_end(deck_row));
    Entry e;
    e.kind = EntryKind::Slide;
    e.id = slide->id;
    e.deck_id = entries.at(deck_row).id;
    e.slide = slide;
    beginInsertRows({}, at, at);
    entries.insert(at, e);
    endInsertRows();
}

void SlideListModel::add_slide(const SlidePtr& slide, bool force_new)
{
    if (!slide)
        return;
    // With force_new an id may be listed more than once, which is why update_slide and
    // remove_slide go through the whole list instead of stopping at the first match.
    if (!force_new && row_of_slide(slide->id) >= 0) {
        update_slide(slide);
        return;
    }
    const QString deck = target_deck(slide);
    // Looked up only now, because target_deck may just have added the deck.
    const int deck_row = row_of_deck(deck);
    if (deck_row < 0)
        return;
    const int count = deck_end(deck_row) - deck_row - 1;
    int position = count;
    if (!filling && cursor && cursor_owner) {
        const int selected = cursor->selected_position(deck);
        // Lands after the selected slide: selected place 1 gives position 2. With -1 the slide
        // stays at the deck's end.
        if (selected >= 0)
            position = selected + 1;
    }
    insert_slide_at(slide, deck_row, position);
    if (!filling)
        emit slide_placed(slide->id, true);
}

void SlideListModel::append_slides(const QList<SlidePtr>& slides)
{
    QHash<QString, int> deck_rows;
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).kind == EntryKind::Deck)
            deck_rows.insert(entries.at(i).id, i);
    // The deck of a slide whose own deck is not listed is the same for the
    // whole batch: asked once.
    std::optional<QString> fallback;
    // Keyed by deck row and sorted, which the bottom-up insertion below depends on.
    std::map<int, QList<Entry>> by_deck;
    for (const SlidePtr& slide : slides) {
        if (!slide)
            continue;
        int row = slide->deck_id.isEmpty() ? -1 : deck_rows.value(slide->deck_id, -1);
        if (row < 0) {
            if (!fallback) {
                fallback = target_deck(slide);
                // target_deck may have added a deck, so the rows are gathered again. A new deck
                // goes in at the end of the list, so the keys already in by_deck stay right.
                deck_rows.clear();
                for (int i = 0; i < entries.size(); ++i)
                    if (entries.at(i).kind == EntryKind::Deck)
                        deck_rows.insert(entries.at(i).id, i);
            }
            slide->deck_id = *fallback;
            row = deck_rows.value(*fallback, -1);
            if (row < 0)
                continue;
        }
        Entry e;
        e.kind = EntryKind::Slide;
        e.id = slide->id;
        e.deck_id = entries.at(row).id;
        e.slide = slide;
        by_deck[row].append(std::move(e));
    }
    // From the last deck up, so the rows of the decks above stay valid.
    for (auto it = by_deck.rbegin(); it != by_deck.rend(); ++it) {
        QList<Entry>& added = it->second;
        // With decks at rows 0 and 3 holding slides 1, 2 and 4, one new slide each goes in at row
        // 5 first and then at row 3. The other way round, the second deck would have moved to row
        // 4 while its key still said 3.
        const int at = deck_end(it->first);
        const int count = int(added.size());
        // Qt takes the last row inclusively; count is at least 1, since a key exists only once a
        // slide was added under it.
        beginInsertRows({}, at, at + count - 1);
        // Empty entries make the room in one go, so the rows below shift once per deck; they are
        // filled before endInsertRows lets views read them.
        entries.insert(at, count, Entry{});
        for (int k = 0; k < count; ++k)
            entries[at + k] = std::move(added[k]);
        endInsertRows();
    }
    if (!filling)
        for (const SlidePtr& slide : slides)
            if (slide)
                emit slide_placed(slide->id, true);
}

void SlideListModel::remove_slide(const QString& slide_id)
{
    // Runs from the end because removeAt shifts the rows after it, and those have been visited by
    // then.
    for (int i = int(entries.size()) - 1; i >= 0; --i) {
        if (entries.at(i).kind != EntryKind::Slide || entries.at(i).id != slide_id)
            continue;
        beginRemoveRows({}, i, i);
        entries.removeAt(i);
        endRemoveRows();
    }
}

void SlideListModel::on_slide_restored(const QString& slide_id)
{
    if (!manager || row_of_slide(slide_id) >= 0)
        return;
    // The manager emits slide_restored after putting the slide back in its deck, so it can be
    // found here.
    const SlidePtr slide = manager->get_slide(slide_id);
    if (!slide)
        return;
    const QString deck = target_deck(slide);
    const int deck_row = row_of_deck(deck);
    if (deck_row < 0)
        return;
    // Back among the slides that come before it in presentation order.
    const int order = manager->deck().index_of(slide_id);
    // Counts the listed slides that come earlier. In the order a, b, c with b coming back among a
    // and c, only a has a smaller index, so b gets position 1, between them.
    int position = 0;
    for (int i = deck_row + 1; i < deck_end(deck_row); ++i)
        if (manager->deck().index_of(entries.at(i).id) < order)
            ++position;
    insert_slide_at(slide, deck_row, position);
    emit slide_placed(slide_id, false);
}

bool SlideListModel::update_slide(const SlidePtr& slide)
{
    if (!slide)
        return false;
    bool found = false;
    for (int i = 0; i < entries.size(); ++i) {
        Entry& e = entries[i];
        if (e.kind != EntryKind::Slide || e.id != slide->id)
            continue;
        found = true;
        // The entry takes over the object passed in, which need not be the one it held before.
        e.slide = slide;
        const QModelIndex at = index(i);
        emit dataChanged(at, at, {THUMBNAIL_ROLE});
    }
    return found;
}

void SlideListModel::refresh_thumbnails(const QSet<QString>& slide_ids)
{
    if (slide_ids.isEmpty())
        return;
    // Nothing is copied: data() reads the image from the shared slide when the view asks again.
    for (int i = 0; i < entries.size(); ++i) {
        const Entry& e = entries.at(i);
        if (e.kind == EntryKind::Slide && slide_ids.contains(e.id)) {
            const QModelIndex at = index(i);
            emit dataChanged(at, at, {THUMBNAIL_ROLE});
        }
    }
}

void SlideListModel::rename_slide(const QString& slide_id, const QString& title)
{
    // A title of nothing but spaces is ignored, so the old one stays in memory and in the store.
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;
    logger().debug(QStringLiteral("renamed slide %1").arg(slide_id));
    // The manager's slide is preferred; the listed one serves when the manager is gone or does not
    // know the id. The stored title is updated even when neither is found.
    SlidePtr slide = manager ? manager->get_slide(slide_id) : nullptr;
    const int row = row_of_slide(slide_id);
    if (!slide && row >= 0)
        slide = entries.at(row).slide;
    if (slide)
        slide->title = trimmed;
    if (DatabaseManager* db = database()) {
        try {
            db->slides().update_slide_title(slide_id, trimmed);
        } catch (const std::exception&) {
            logger().error(QStringLiteral("could not store the title of slide %1").arg(slide_id));
        }
    }
    if (row >= 0)
        emit dataChanged(index(row), index(row), {Qt::DisplayRole});
}

void SlideListModel::rename_deck(const QString& deck_id, const QString& title)
{
    logger().debug(QStringLiteral("row renamed"));
    const int row = row_of_deck(deck_id);
    if (row >= 0) {
        entries[row].title = title;
        // Each slide carries its deck's title in row_title, so the new one has to reach all slides
        // of the deck.
        for (int i = row + 1; i < deck_end(row); ++i) {
            const SlidePtr slide = manager ? manager->get_slide(entries.at(i).id) : entries.at(i).slide;
            if (slide)
                slide->row_title = title;
        }
        emit dataChanged(index(row), index(row), {Qt::DisplayRole});
    }
    // A deck without an id was not stored by add_deck, so only the list is renamed.
    if (deck_id.isEmpty())
        return;
    if (DatabaseManager* db = database()) {
        try {
            db->slides().update_deck_title(deck_id, title);
        } catch (const std::exception&) {
            logger().error(QStringLiteral("could not store the title of deck %1").arg(deck_id));
        }
    }
}

void SlideListModel::set_order(const QList<QPair<QString, QString>>& manifest)
{
    // Each named slide is moved, in turn, to just after the previous one of
    // its deck (or to the top of its deck), so a list in the wanted order is
    // left untouched.
    // Each slide is looked for first where it is wanted: a list already in
    // that order (every case just opened) costs one pass, not one search
    // of the whole list per slide.
    QString last_deck;
    int last_row = -1;
    int deck_row = -1;
    for (const auto& [slide_id, deck_id] : manifest) {
        const bool same_deck = deck_id == last_deck && last_row >= 0;
        if (!same_deck)
            deck_row = row_of_deck(deck_id);
        if (deck_row < 0)
            continue;
        // Traced on deck D with a, b, c at rows 1 to 3 and a manifest c, a, b: c moves from 3 to
        // 1, then a is found at 2 and b at 3, so one move is enough.
        const int wanted = same_deck ? last_row + 1 : deck_row + 1;
        int from = -1;
        if (wanted < entries.size() && entries.at(wanted).kind == EntryKind::Slide && entries.at(wanted).id == slide_id)
            from = wanted;
        else
            from = row_of_slide(slide_id);
        if (from < 0)
            continue;
        int now = from;
        // A row just above its place is in it (a slide named twice, as a
        // timeline still holding a closed case's tile of the same id does):
        // Qt refuses that move, and ending a refused move broke the list's
        // persistent indexes.
        if (from != wanted && from + 1 != wanted) {
            // Qt names the destination before the removal; the list's own
            // insert counts after it.
            if (!beginMoveRows({}, from, from, {}, wanted))
                continue;
            Entry moved = entries.takeAt(from);
            // Taking out a row above the goal pulls the goal up by one: from 1 with wanted 4, the
            // entry goes in at 3. Coming from below, wanted holds as it is.
            now = from < wanted ? wanted - 1 : wanted;
            entries.insert(now, moved);
            endMoveRows();
            // The deck's own row moved up when a slide above it left.
            if (from < deck_row)
                --deck_row;
        }
        // Only the entry learns its new deck here; the slide object's own deck_id is set by
        // PresentationManager::reorder_slides.
        if (entries.at(now).deck_id != deck_id) {
            entries[now].deck_id = deck_id;
            emit dataChanged(index(now), index(now), {DECK_ID_ROLE});
        }
        last_deck = deck_id;
        last_row = now;
    }
}

void SlideListModel::set_filling(bool on)
{
    // The signal goes out on a real change only, so setting the same value twice is silent.
    if (std::exchange(filling, on) != on)
        emit filling_changed(on);
}

// This and the row accessors down to slide_at do no range check: row must lie between 0 and
// rowCount() - 1.
SlideListModel::EntryKind SlideListModel::kind_at(int row) const { return entries.at(row).kind; }

QString SlideListModel::id_at(int row) const { return entries.at(row).id; }

QString SlideListModel::deck_id_at(int row) const { return entries.at(row).deck_id; }

// Null for a deck's row.
SlidePtr SlideListModel::slide_at(int row) const { return entries.at(row).slide; }

int SlideListModel::deck_count() const
{
    return int(
        std::count_if(entries.cbegin(), entries.cend(), [](const Entry& e) { return e.kind == EntryKind::Deck; }));
}

QStringList SlideListModel::deck_ids() const
{
    QStringList ids;
    for (const Entry& e : entries)
        if (e.kind == EntryKind::Deck)
            ids.append(e.id);
    return ids;
}

QString SlideListModel::deck_title(const QString& deck_id) const
{
    const int row = row_of_deck(deck_id);
    return row < 0 ? QString() : entries.at(row).title;
}

// An unknown deck and a deck without slides both give an empty list.
QStringList SlideListModel::slide_ids(const QString& deck_id) const
{
    QStringList ids;
    const int row = row_of_deck(deck_id);
    if (row < 0)
        return ids;
    for (int i = row + 1; i < deck_end(row); ++i)
        ids.append(entries.at(i).id);
    return ids;
}

int SlideListModel::row_of_deck(const QString& deck_id) const
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).kind == EntryKind::Deck && entries.at(i).id == deck_id)
            return i;
    return -1;
}

// Answers the first match when an id is listed twice. Scans from the top, so calling it once per
// slide makes a loop quadratic.
int SlideListModel::row_of_slide(const QString& slide_id) const
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).kind == EntryKind::Slide && entries.at(i).id == slide_id)
            return i;
    return -1;
}

int SlideListModel::position_in_deck(const QString& slide_id) const
{
    const int row = row_of_slide(slide_id);
    if (row < 0)
        return -1;
    // Walks up to the nearest deck row: a slide at row 5 under a deck at row 3 gives 5 - 3 - 1 =
    // 1, the second place.
    int deck_row = row - 1;
    while (deck_row >= 0 && entries.at(deck_row).kind != EntryKind::Deck)
        --deck_row;
    return row - deck_row - 1;
}

// With decks at rows 0 and 3, deck_end(0) is 3. An empty deck gives deck_row + 1 and the last deck
// gives the list's size, so the result is a valid insertion row in each case.
int SlideListModel::deck_end(int deck_row) const
{
    int end = deck_row + 1;
    while (end < entries.size() && entries.at(end).kind == EntryKind::Slide)
        ++end;
    return end;
}
