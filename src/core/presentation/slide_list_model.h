#pragma once

#include "core/presentation/slide_model.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

class DatabaseManager;
class PresentationManager;

// Where a new slide goes when its deck does not say: asked by the slide
// list at each insertion. The timeline panel answers from its focus and
// selection.
class SlideListCursor
{
public:
    virtual ~SlideListCursor() = default;
    // The deck the user works in; empty for none.
    virtual QString active_deck_id() = 0;
    // The first selected slide's place in that deck, or -1.
    virtual int selected_position(const QString& deck_id) = 0;
};

// The decks and slides of the open case in presentation order, as one flat
// list: each deck entry is followed by its slides. The loader, the unloader
// and the presentation service fill it; the timeline panel observes it.
class SlideListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum class EntryKind { Deck, Slide };
    enum Role { KIND_ROLE = Qt::UserRole + 1, ID_ROLE, DECK_ID_ROLE, THUMBNAIL_ROLE };

    explicit SlideListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Follows its slide_removed and slide_restored; gives the first deck its id.
    void set_presentation_manager(PresentationManager* manager);
    // Where decks and titles are stored; without one, the manager's database.
    void set_database(DatabaseManager* database);
    DatabaseManager* database() const;
    // `owner` is the object behind the cursor; once it is gone there is none.
    void set_cursor(SlideListCursor* cursor, QObject* owner);

    void clear();
    // A title of nothing becomes "Deck {n}"; no id, the manager's deck id for
    // the first deck and a new one after. `persist` stores the deck row.
    // Answers the deck's id.
    QString add_deck(const std::optional<QString>& title = std::nullopt, const QString& deck_id = {},
                     bool persist = true);
    // A slide already listed only has its thumbnail refreshed unless
    // `force_new`. The slide goes to its deck, else the cursor's, else the
    // first, after the selected slide there; while filling, at the deck's end.
    void add_slide(const SlidePtr& slide, bool force_new = false);
    // Slides of a case going in at open, each at the end of its deck (else
    // of the cursor's, else of the first): one pass over the list for the
    // whole batch and one insertion per deck, so a case's cost is linear in
    // its slides.
    void append_slides(const QList<SlidePtr>& slides);
    void remove_slide(const QString& slide_id);
    // The thumbnail changed. False when the slide is not listed.
    bool update_slide(const SlidePtr& slide);
    // The thumbnails of these slides changed: one pass over the list.
    void refresh_thumbnails(const QSet<QString>& slide_ids);
    void rename_slide(const QString& slide_id, const QString& title);
    void rename_deck(const QString& deck_id, const QString& title);
    // Brings the list to this order of (slide id, deck id), as a drag on the
    // timeline left it. Slides not named keep their place.
    void set_order(const QList<QPair<QString, QString>>& manifest);

    // While filling (a case's slides going in at open) slides are appended
    // and nobody lands on them; the end of the fill is announced once.
    void set_filling(bool on);
    bool is_filling() const { return filling; }

    EntryKind kind_at(int row) const;
    QString id_at(int row) const;
    QString deck_id_at(int row) const;
    SlidePtr slide_at(int row) const;
    int deck_count() const;
    QStringList deck_ids() const;
    QString deck_title(const QString& deck_id) const;
    QStringList slide_ids(const QString& deck_id) const;
    // The entry row of a deck or a slide, or -1.
    int row_of_deck(const QString& deck_id) const;
    int row_of_slide(const QString& slide_id) const;
    // The slide's place inside its deck, or -1.
    int position_in_deck(const QString& slide_id) const;

signals:
    void filling_changed(bool filling);
    // A slide was put in place for the user: land on it; `announce` when it
    // is a new slide to show (not an undone deletion coming back).
    void slide_placed(const QString& slide_id, bool announce);

private:
    struct Entry
    {
        EntryKind kind = EntryKind::Slide;
        QString id;
        QString deck_id;
        QString title; // decks only; a slide's title is its record's
        SlidePtr slide;
    };

    // One past the last slide of the deck that starts at `deck_row`.
    int deck_end(int deck_row) const;
    QString target_deck(const SlidePtr& slide);
    void insert_slide_at(const SlidePtr& slide, int deck_row, int position);
    void on_slide_restored(const QString& slide_id);

    QList<Entry> entries;
    bool filling = false;
    QPointer<PresentationManager> manager;
    QPointer<DatabaseManager> database_override;
    SlideListCursor* cursor = nullptr;
    QPointer<QObject> cursor_owner;
    QList<QMetaObject::Connection> manager_connections;
};
