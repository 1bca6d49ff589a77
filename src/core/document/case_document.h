#pragma once

#include "core/models/object_record.h"
#include "core/models/object_row_store.h"
#include "core/document/slide_switcher.h"
#include "core/models/slide_id.h"
#include "core/presentation/slide_model.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class AnnotationSwitchStore;
class DatabaseManager;
class QUndoCommand;
class UndoManager;
class MatrixSlideObjects;
class SlideListModel;

// The open case as the views see it: its object records, its undo history,
// its slide list and the active slide. Views ask it to change and follow its
// signals; they never write an object's row themselves. Every request
// answers false with nothing changed and nothing announced when it was
// refused (no case, an unknown id, the database said no).
class CaseDocument : public QObject
{
    Q_OBJECT
public:
    struct Collaborators
    {
        DatabaseManager* database = nullptr;
        // The live items' registry: an object shown on the canvas is removed
        // through it, so its items and its selection go with the row.
        MatrixSlideObjects* registry = nullptr;
        SlideListModel* slides = nullptr;
        SlideSwitcher* switcher = nullptr;
        // The window's undo history; without one nothing is recorded.
        UndoManager* undo = nullptr;
        // The pages' annotation switches.
        AnnotationSwitchStore* switches = nullptr;
    };
    // Whether a request becomes a step of the undo history. A file placed
    // from outside the case is not undone (as a double-click is not).
    enum class History { Recorded, NotRecorded };

    explicit CaseDocument(QObject* parent = nullptr);
    ~CaseDocument() override;

    void set_collaborators(const Collaborators& collaborators);
    const Collaborators& collaborators() const { return m_c; }

    UndoManager* undo() const { return m_c.undo; }
    SlideListModel* slides() const { return m_c.slides; }

    // The stored record; none for an unknown id or without a case.
    std::optional<ObjectRecord> object(const QString& object_id) const;
    // Every stored record of a slide, parents before children; none without a case.
    QList<ObjectRecord> objects_on(const SlideId& slide) const;

    // Requests.
    // Writes the record's row once; an empty slide is the active one.
    bool add_object(ObjectRecord record, History history = History::Recorded);
    bool move_object(const QString& object_id, const ObjectTransform& transform, History history = History::Recorded);
    bool set_section(const QString& object_id, MetadataSection section, const QVariantMap& values,
                     History history = History::Recorded);
    // Whole sections of one or more objects, set as one write of each record
    // and one undo step named `text` (each object's other sections, and
    // where it stands, are left as they are at every step). Refused whole
    // when one of the objects is unknown. Requests of one gesture (a drag
    // across a colour wheel: the same non-zero `gesture`) over the same
    // objects and sections are one step.
    struct SectionEdit
    {
        QString object_id;
        MetadataSection section = MetadataSection::Visuals;
        QVariantMap values;
        // What undo goes back to when the stored section is not it (words
        // stored as they were typed, before the edit was committed); none:
        // the stored section.
        std::optional<QVariantMap> before;
    };
    bool set_sections(const QList<SectionEdit>& edits, const QString& text, History history = History::Recorded,
                      quint64 gesture = 0);
    // Where objects stand, how they stack, whether they show (any part of
    // the place and entries of any section, set over the stored ones): one
    // write of each record and one undo step named `text`. Edits that change
    // nothing are left out; refused when none is left or one names an
    // unknown object.
    bool change_objects(const QList<ObjectEdit>& edits, const QString& text, History history = History::Recorded);

    // ---- requests of the stage's items and their commands ----------------
    // (case_document_items.cpp)
    // An object's name (its identity's `user_name`, trimmed; empty: none)
    // as one write and one undo step of the id and the names before and
    // after. Refused for an unknown id and when the name is already that.
    bool rename_object(const QString& object_id, const QString& name);
    // The name stored on an object, trimmed; empty for none or an unknown id.
    QString stored_name(const QString& object_id) const;
    // The rows a removal took, put back as they were read (the object's
    // columns and its placements on other slides) in one transaction: the
    // step under the undo of a deletion, which records and announces nothing
    // (the removed items come back and register themselves).
    struct RemovedRows
    {
        QVariantMap object;
        QList<QVariantMap> placements;
    };
    bool restore_removed(const QString& object_id, const RemovedRows& rows);
    // The object rows and placements of a deleted slide, written back as
    // they were read, inside the caller's transaction (the undo of the
    // slide's deletion, whose step is the slide's). Throws when a write
    // fails, so the whole restore is rolled back; announces nothing (the
    // slide is rebuilt from its rows when it shows).
    void write_slide_rows(const QString& slide_id, const QVariantList& objects, const QVariantList& placements);
    // Where items stand (and the sections they were given) after a step
    // already on the undo stack (a move's, a resize's, their undo and redo,
    // a paste's) left them: one write of each row in one transaction, no
    // step, announced as changed. Edits of objects
    // without a row are left out; false when none is left or nothing changed.
    bool store_places(const QList<ObjectEdit>& edits);
    // The place of an object shown on another slide, on that slide, and the
    // size its row shares with every slide showing it: one write, no step.
    bool store_placement(const QString& object_id, const QString& slide_id, const QVariantMap& placement,
                         const QVariantMap& shared);
    // Entries of an object's interaction section (the mode a tool or an
    // editor set): one write, no step, announced as Interaction (nothing
    // written when it holds them already). Refused for an unknown id.
    bool store_interaction(const QString& object_id, const QVariantMap& entries);
    // Has the registry's commands (removal's undo, the places of a move or
    // a resize) ask this document; set_collaborators does it for its
    // registry. Without one the commands store nothing.
    void serve_commands(MatrixSlideObjects* registry);
    // ---- end of the items' requests ----------------------------------------

    // ---- the registry's saves of its live items (case_document_registry.cpp)
    // Each is one write (or one transaction), no step, announced by the
    // registry to its items; Failed carries the database's words, NoCase
    // without a writable case.
    // Columns of an object's row; an object without a row is left alone
    // (Unchanged) unless the columns carry its type (a new object's first row).
    StoreWrite store_row(const QString& object_id, const QVariantMap& columns);
    // The object's row and its placements.
    StoreWrite drop_object(const QString& object_id);
    // The object's placement on a slide.
    StoreWrite drop_placement(const QString& object_id, const QString& slide_id);
    // The object's home slide, with the placement on `taken` dropped and the
    // placement row `given` (its slide_id inside) written, in one transaction.
    StoreWrite store_home(const QString& object_id, const QVariant& home, const QString& taken,
                          const QVariantMap& given);
    // Runs `saves` as one commit on the open, writable case; throws when
    // the commit failed (nothing of it is kept). Without one they run as
    // they are.
    void run_in_one_commit(const std::function<void()>& saves);
    // ---- end of the registry's saves ----------------------------------------
    // ---- a live item's own state (case_document_item_state.cpp) -------------
    // Entries of one section as a live item now shows them (its state
    // catching up after a step already on the undo stack, or a change that
    // is no edit of the user's): a map is set over the stored entries, an
    // invalid value takes the section away. One write, no step, announced
    // as Sections; nothing written when the record holds it already.
    // Refused for an unknown id.
    bool store_entries(const QString& object_id, MetadataSection section, const QVariant& entries);
    // Where a live item now stands in its parent (as its row keeps it), and
    // the parent, when given: one write, no step, announced as Transform
    // (and Parent). `shown` holds the item's place as its transform section
    // keeps it (x, y, scene_x, scene_y), set over a stored section in the
    // same write so the section and the row's columns never disagree. The parent an item now stands on (none: the
    // stage), in the row and its hierarchy section: one write, no step, announced as Parent. Nothing written when the
    // record holds it already; refused for an unknown id.
    bool store_position(const QString& object_id, const QPointF& rel_pos, const std::optional<QString>& parent,
                        const QVariantMap& shown = {});
    bool store_parent(const QString& object_id, const std::optional<QString>& parent);
    // ---- end of a live item's own state ------------------------------------
    bool remove_object(const QString& object_id, History history = History::Recorded);
    // Marks the row of a drawing whose gesture is under way as unfinished,
    // or the finished one as an object: one write, no undo step (a case
    // opened after a run died mid-gesture drops what is still marked).
    // Announced as Unfinished. Refused for an unknown id, and when clearing
    // a mark the row does not carry.
    bool mark_unfinished(const QString& object_id, bool unfinished);
    bool switch_slide(const SlideId& slide);

    // ---- Placements: an object shown on a further slide ------------------
    // One appearance of an object on a slide other than its home slide:
    // where it stands there and its own state there (the JSON text of its
    // placement row's instance data, as the object keeps it).
    struct Placement
    {
        QString object_id;
        SlideId slide;
        ObjectTransform transform;
        QString data;
    };
    // The placements on a slide, the back first; none without a case.
    QList<Placement> placements_on(const SlideId& slide) const;
    // One placement; none when it is not stored or no case is open.
    std::optional<Placement> placement(const QString& object_id, const SlideId& slide) const;
    // The own state of a placement, as a user sets it: one write of its row
    // and one undo step named `text`. Refused without a case, for a
    // placement not stored, and when nothing changes.
    bool set_placement_data(const QString& object_id, const QString& slide_id, const QString& data,
                            const QString& text);
    // The step behind the undo step: the same write, recording nothing;
    // the live placement on that slide takes the state.
    bool write_placement_data(const QString& object_id, const QString& slide_id, const QString& data);
signals:
    // A placement's stored state changed.
    void placement_changed(const QString& object_id, const SlideId& slide);

public:
    // ---- end of placements -------------------------------------------------

    // A page's annotation switch and its document's (the switch over all of
    // its pages), as a user sets them: one write of each and one undo step
    // of the ids and the switches before and after. A part left unset is
    // left as it is; refused when nothing changes or no case is open.
    struct AnnotationSwitch
    {
        QString page_id;
        std::optional<bool> page_shown;
        QString book_id;
        // Shown, and in force over the pages' own switches.
        std::optional<std::pair<bool, bool>> book;
    };
    bool switch_annotations(const AnnotationSwitch& change, const QString& text);
    // The step behind the undo step: the same writes, recording nothing.
    void write_annotation_switch(const AnnotationSwitch& to);

    // The active slide, told by whoever settled a switch (or opened,
    // closed the case). Announces every call, also for the slide already
    // active, as views repaint on it.
    void set_active_slide(const SlidePtr& slide);
    SlidePtr active_slide_record() const { return m_active; }
    SlideId active_slide() const { return m_active ? SlideId(m_active->id) : SlideId(); }

    // The steps behind the undo steps: the same writes, recording nothing.
    bool write_and_announce_added(const ObjectRecord& record);
    bool write_and_announce_changed(const ObjectRecord& record, ChangedFlags changed);
    // The records written in one transaction, then each announced; none
    // written when one is refused.
    bool write_and_announce_changed(const QList<ObjectRecord>& records, ChangedFlags changed);
    bool delete_and_announce(const QString& object_id);

    // ---- requests of the drawing tools' items (case_document_tools.cpp) ----
    // Entries of an object's sections its item was given before a step
    // (a pasted box's words or a painted stroke's outline before the add's
    // step, the words of a box still being typed, kept so that a run
    // killed mid-typing keeps them): one write, no step, announced as
    // Unfinished (its item shows them already and draws nothing of it; the
    // step that follows is announced as usual). Refused for an unknown id;
    // nothing written when the row holds them already.
    bool store_own_sections(const QString& object_id, const std::map<MetadataSection, QVariantMap>& entries);
    // ---- end of the drawing tools' items' requests ------------------------

    // ---- requests of the item kinds (case_document_kinds.cpp) ----------
    // New objects: each record written once, all in one transaction, and
    // announced in the order given (a parent before its children); one undo
    // step named `text` holds their records: undone, they are removed (the
    // last first), redone, written and announced again. An empty slide is
    // the active one. Refused whole, with nothing written, when a record
    // has no kind or no slide, or its id is stored already.
    bool add_objects(QList<ObjectRecord> records, const QString& text, History history = History::Recorded);
    // `new_id`, stored already, takes the place of `old_id`: the old object
    // and every object standing on it leave (rows and items), and one undo
    // step named `text` holds the records of both sides: undone, the new
    // object leaves and the old ones come back as they were (parents first);
    // redone, the other way. Refused, with nothing changed, when either is
    // unknown or they are one object.
    bool replace_object(const QString& old_id, const QString& new_id, const QString& text);
    // Objects their items have just stored (a paste), at the places
    // `edits` give them: one write of each changed row, and one undo step
    // named `text` of their records as they then stand: undone, they leave;
    // redone, they are written and built again. Refused when one is unknown.
    bool adopt_added(const QStringList& object_ids, const QList<ObjectEdit>& edits, const QString& text);
    // Objects the user deletes, each with what stands on it, as `places`
    // say their items show them: their rows leave (the last first) and one
    // undo step named `text` holds their records: undone, they are written
    // and built again, parents first; redone, they leave again. Refused
    // whole, with nothing changed, when one is unknown or is shown on other
    // slides as well.
    bool remove_objects(const QList<ObjectEdit>& places, const QString& text);
    // ---- end of the item kinds' requests ---------------------------------

    // ---- what media, maps and pictures keep of their own state ------------
    // (case_document_media.cpp)
    // Entries of sections an item keeps of its own state (a map's camera, a
    // video's source, a picture's file), set over the stored ones: one
    // write of the record, no step, announced as Sections and to the
    // registry's listeners of sections. Nothing is written when the record
    // holds them already; refused for an unknown id.
    bool store_sections(const QString& object_id, const std::map<MetadataSection, QVariantMap>& entries);
    // The slide an object is filed under (its row's slide and its slide
    // tag): one write, no step, announced as Slide. Refused for an unknown
    // id or an empty slide.
    bool store_slide(const QString& object_id, const SlideId& slide);
    // ---- end of the media requests ------------------------------------------

signals:
    void object_added(const QString& object_id);
    void object_changed(const QString& object_id, ChangedFlags changed);
    void object_removed(const QString& object_id);
    void active_slide_changed(const SlideId& slide);

private:
    // The given entries set over the record's section (made when missing);
    // true when one was missing or differed.
    static bool set_entries(ObjectRecord& record, MetadataSection section, const QVariantMap& entries);
    // One row written through the store; false when no writable case is open.
    bool write(const ObjectRecord& record);
    DatabaseManager* open_case() const;

    void remember(QUndoCommand* step, History history);

    Collaborators m_c;
    SlidePtr m_active;
};
