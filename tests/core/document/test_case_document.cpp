/*
 * Drives CaseDocument against a case file on disk and checks what its requests write, announce and
 * record for undo. A request goes through the document to the project database, shows up in the
 * signals that the spies count and, unless told otherwise, becomes a step on the history's stack.
 * Rows are read back through a second connection, so a change held only in memory does not pass.
 * Writes and steps are mostly taken as differences from a value read just before the request,
 * since preparing a test writes and records too.
 */
#include "case_on_disk.h"

#include "core/document/annotation_switch_store.h"
#include "core/document/case_document.h"
#include "core/undo/undo_manager.h"
#include "core/storage/object_store.h"
#include "core/storage/project_database.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_statement.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

// Reads a row through a connection of its own, as another program would.
std::optional<QVariantMap> stored_row(const QString& project, const QString& id)
{
    // Another SQLite connection sees only what has been committed, so a row the document holds in
    // memory or in an open transaction would be missing here. Read-only mode keeps the check
    // itself from changing the file.
    SqliteConnection conn;
    conn.open(project, SqliteConnection::Mode::ReadOnly);
    auto st = conn.prepare("SELECT * FROM canvas_objects WHERE object_id=?");
    st.bind(1, id);
    // No row gives an empty optional, which the tests read as the object being gone. Places that
    // dereference the result at once rely on the row being there, having added it earlier in the
    // same test.
    if (!st.step())
        return std::nullopt;
    return st.row();
}

// Gives a test its own case file, an empty history and a document with slide-1 active. GoogleTest
// builds a new fixture object for each test, so rows, steps and revisions do not carry over from
// one to the next.
class CaseDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a case
        // that could not be created.
        ASSERT_TRUE(disk.is_valid());
        // The slots used here are the database first, the slide switcher fourth and the history
        // fifth; a sixth takes the annotation switch store. Leaving the switcher and the store out
        // makes the requests that need them fail, which two tests check before or without
        // supplying one.
        document.set_collaborators({&disk.db(), nullptr, nullptr, nullptr, &history});
        slide = std::make_shared<SlideModel>(0, QByteArray(), CanvasStateNode(), QString(), QStringLiteral("slide-1"));
        document.set_active_slide(slide);
    }

    // A running count of writes to object rows. Tests subtract an earlier reading, so 1 means that
    // one row was written once, and an unchanged value proves that a request did not touch the
    // table.
    quint64 object_writes() const { return disk.db().core().object_rows_revision(); }

    // Builds a record that is complete enough to be stored: kind Image, position 120 by 80, size
    // 300 by 200, rotation 15 and z 2. Parent and slide stay unset; the slide is named only by the
    // slide_id tag among the other metadata.
    static ObjectRecord picture(const QString& id)
    {
        ObjectRecord r;
        r.id = id;
        r.kind = QStringLiteral("Image");
        r.transform = {{120.0, 80.0}, {300.0, 200.0}, {}, 15.0, 2};
        r.sections[MetadataSection::Identity] = {{QStringLiteral("element_name"), QStringLiteral("Image")}};
        // The position is kept twice, in the transform and as entries of this section, and both
        // reach the row: rel_x and rel_y as columns, x and y inside metadata_json. An edit of the
        // place therefore has to carry both.
        r.sections[MetadataSection::Transform] = {{QStringLiteral("x"), 120.0}, {QStringLiteral("y"), 80.0}};
        r.other_metadata = {{QStringLiteral("slide_id"), QStringLiteral("slide-1")}};
        return r;
    }

    // The document is handed pointers to the database and the history, so it is declared after
    // them: members are destroyed in reverse order, and the document goes while both still exist.
    CaseOnDisk disk;
    UndoManager history;
    CaseDocument document;
    SlidePtr slide;
};

TEST_F(CaseDocumentTest, AddWritesTheRowOnceAndAnnouncesIt)
{
    QSignalSpy added(&document, &CaseDocument::object_added);
    const quint64 before = object_writes();
    ASSERT_TRUE(document.add_object(picture(QStringLiteral("pic-1"))));
    // Counting the write catches a row that is inserted first and then updated with its metadata;
    // the final row alone would look the same either way.
    EXPECT_EQ(object_writes() - before, 1u);
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).toString(), QStringLiteral("pic-1"));

    const std::optional<QVariantMap> row = stored_row(disk.project(), QStringLiteral("pic-1"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(QStringLiteral("object_type")).toString(), QStringLiteral("Image"));
    EXPECT_EQ(row->value(QStringLiteral("slide_id")).toString(), QStringLiteral("slide-1"));
    // An object without a parent stores NULL in this column, not an empty string, so a query for
    // objects at the top level can test for NULL.
    EXPECT_TRUE(row->value(QStringLiteral("parent_id")).isNull());
    EXPECT_DOUBLE_EQ(row->value(QStringLiteral("rel_x")).toDouble(), 120.0);
    EXPECT_DOUBLE_EQ(row->value(QStringLiteral("rel_h")).toDouble(), 200.0);
    EXPECT_DOUBLE_EQ(row->value(QStringLiteral("rotation")).toDouble(), 15.0);
    EXPECT_EQ(row->value(QStringLiteral("z_index")).toInt(), 2);
    // The text is compared as it stands: keys in sorted order, no blanks, and 120.0 written as
    // 120. Sections appear under their own keys next to the slide_id tag. Undo and unchanged-row
    // checks compare whole rows, so a stable spelling matters.
    EXPECT_EQ(row->value(QStringLiteral("metadata_json")).toString(),
              QStringLiteral(R"({"identity":{"element_name":"Image"},"slide_id":"slide-1",)"
                             R"("transform":{"x":120,"y":80}})"));
}

TEST_F(CaseDocumentTest, RefusedRequestsChangeAndAnnounceNothing)
{
    ASSERT_TRUE(document.add_object(picture(QStringLiteral("pic-1"))));
    QSignalSpy added(&document, &CaseDocument::object_added);
    QSignalSpy changed(&document, &CaseDocument::object_changed);
    QSignalSpy removed(&document, &CaseDocument::object_removed);
    // Read after the one valid addition, so that the totals at the end cover just the refused
    // requests: same revision, same step count and no signal.
    const quint64 before = object_writes();
    const int steps = history.stack()->count();

    EXPECT_FALSE(document.add_object(picture(QStringLiteral("pic-1")))); // taken id
    ObjectRecord typeless = picture(QStringLiteral("pic-2"));
    typeless.kind.clear();
    EXPECT_FALSE(document.add_object(typeless));
    EXPECT_FALSE(document.move_object(QStringLiteral("nobody"), {}));
    EXPECT_FALSE(document.set_section(QStringLiteral("nobody"), MetadataSection::Visuals, {}));
    EXPECT_FALSE(document.remove_object(QStringLiteral("nobody")));
    EXPECT_FALSE(document.switch_slide(SlideId(QStringLiteral("slide-2")))); // no switcher
    // No case open: nothing reaches a file.
    disk.db().close_project();
    // Tried last, because with the project closed the refusals above would no longer show their
    // own reasons: the taken id, the empty kind, the unknown object and the absent switcher.
    EXPECT_FALSE(document.add_object(picture(QStringLiteral("pic-3"))));

    EXPECT_EQ(object_writes(), before);
    EXPECT_EQ(added.count() + changed.count() + removed.count(), 0);
    EXPECT_EQ(history.stack()->count(), steps);
}

// Each request is one undo step: do, check, undo, check the original, redo.
TEST_F(CaseDocumentTest, EveryRequestUndoesAndRedoes)
{
    const QString id = QStringLiteral("pic-1");
    QSignalSpy added(&document, &CaseDocument::object_added);
    QSignalSpy removed(&document, &CaseDocument::object_removed);
    QSignalSpy changed(&document, &CaseDocument::object_changed);
    ASSERT_TRUE(document.add_object(picture(id)));
    // The row as the addition left it. After three undos it is compared again as a whole, so a
    // default filled in or a key reordered on the way back would show.
    const std::optional<QVariantMap> first = stored_row(disk.project(), id);

    // Position, rotation and z differ from the picture's while the size stays 300 by 200. The z
    // going from 2 to 5 is what adds the Z flag to Transform in the announcement.
    const ObjectTransform moved{{10.0, 20.0}, {300.0, 200.0}, {}, 0.0, 5};
    ASSERT_TRUE(document.move_object(id, moved));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(1).value<ChangedFlags>(), ChangedFlags(ObjectChange::Transform | ObjectChange::Z));
    EXPECT_EQ(document.object(id)->transform, moved);

    const QVariantMap red{{QStringLiteral("pen_color"), QStringLiteral("#ff0000")}};
    ASSERT_TRUE(document.set_section(id, MetadataSection::Visuals, red));
    EXPECT_EQ(changed.at(1).at(1).value<ChangedFlags>(), ChangedFlags(ObjectChange::Sections));
    EXPECT_EQ(document.object(id)->section(MetadataSection::Visuals), red);

    ASSERT_TRUE(document.remove_object(id));
    EXPECT_FALSE(stored_row(disk.project(), id));
    EXPECT_EQ(removed.count(), 1);
    // Four requests, four steps: the addition, the move, the colour and the removal. The undo
    // calls below take them off in the opposite order.
    EXPECT_EQ(history.stack()->count(), 4);

    history.undo(); // the removal
    // Undoing a removal is announced as an addition, so the count goes from 1 to 2, and listeners
    // need no separate signal for an object that returns.
    EXPECT_EQ(added.count(), 2);
    EXPECT_EQ(document.object(id)->section(MetadataSection::Visuals), red);
    history.undo(); // the colour
    EXPECT_TRUE(document.object(id)->section(MetadataSection::Visuals).isEmpty());
    history.undo(); // the move
    EXPECT_EQ(document.object(id)->transform, picture(id).transform);
    EXPECT_EQ(stored_row(disk.project(), id), first); // as first written, byte for byte
    history.undo(); // the addition
    EXPECT_FALSE(stored_row(disk.project(), id));
    EXPECT_EQ(removed.count(), 2);

    // Redoes the addition, the move, the colour and the removal, which leaves no row. The single
    // undo after it must then bring the object back with both edits, and not as it was first
    // added.
    for (int i = 0; i < 4; ++i)
        history.redo();
    EXPECT_FALSE(stored_row(disk.project(), id));
    history.undo();
    EXPECT_EQ(document.object(id)->transform, moved);
    EXPECT_EQ(document.object(id)->section(MetadataSection::Visuals), red);
}

// Sections of two objects in one request: one step, one write each. Its
// undo puts back only those sections, so a move made since stays; edits of
// one gesture are one step that undoes to before the first.
TEST_F(CaseDocumentTest, SectionEditsAreOneStepThatUndoesOnlyWhatTheyChanged)
{
    // Added without a step, so the stack is empty and the recolouring below can be checked as
    // exactly one step.
    ASSERT_TRUE(document.add_object(picture(QStringLiteral("pic-1")), CaseDocument::History::NotRecorded));
    ASSERT_TRUE(document.add_object(picture(QStringLiteral("pic-2")), CaseDocument::History::NotRecorded));
    QSignalSpy changed(&document, &CaseDocument::object_changed);
    const QVariantMap red{{QStringLiteral("pen_color"), QStringLiteral("#ff0000")}};
    const QVariantMap words{{QStringLiteral("text"), QStringLiteral("Exhibit 4")}};
    const quint64 before = object_writes();
    // Three edits, two of them on pic-1: its colour and its text are gathered into one write of
    // the row, so the total is two writes and two signals, not three. The last field of an edit
    // may give the value undo goes back to; left empty, that is the value stored.
    ASSERT_TRUE(document.set_sections({{QStringLiteral("pic-1"), MetadataSection::Visuals, red, std::nullopt},
                                       {QStringLiteral("pic-2"), MetadataSection::Visuals, red, std::nullopt},
                                       {QStringLiteral("pic-1"), MetadataSection::Content, words, std::nullopt}},
                                      QStringLiteral("Recolour")));
    EXPECT_EQ(object_writes() - before, 2u) << "one write per object";
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(history.stack()->count(), 1);
    EXPECT_EQ(history.stack()->undoText(), QStringLiteral("Recolour"));

    const ObjectTransform moved{{10.0, 20.0}, {300.0, 200.0}, {}, 0.0, 5};
    // Changes the same row between the request and its undo, without a step. An undo that wrote
    // back the whole old record would put pic-1 back at 120 by 80; one limited to its sections
    // leaves it at 10 by 20.
    ASSERT_TRUE(document.move_object(QStringLiteral("pic-1"), moved, CaseDocument::History::NotRecorded));
    history.undo();
    EXPECT_TRUE(document.object(QStringLiteral("pic-1"))->section(MetadataSection::Visuals).isEmpty());
    EXPECT_TRUE(document.object(QStringLiteral("pic-1"))->section(MetadataSection::Content).isEmpty());
    EXPECT_TRUE(document.object(QStringLiteral("pic-2"))->section(MetadataSection::Visuals).isEmpty());
    EXPECT_EQ(document.object(QStringLiteral("pic-1"))->transform, moved) << "the later move stays";
    history.redo();
    EXPECT_EQ(document.object(QStringLiteral("pic-2"))->section(MetadataSection::Visuals), red);

    // A drag: three colours of one gesture, then a fourth of another.
    const int steps = history.stack()->count();
    // The last argument names the gesture. Calls with the same number 7 fold into one step that
    // keeps the value before the first call and the value of the last one, so three colours add a
    // single step.
    for (const char* colour : {"#00ff00", "#0000ff", "#123456"})
        ASSERT_TRUE(document.set_sections({{QStringLiteral("pic-2"),
                                            MetadataSection::Visuals,
                                            {{QStringLiteral("pen_color"), colour}},
                                            std::nullopt}},
                                          QStringLiteral("Recolour"), CaseDocument::History::Recorded, 7));
    EXPECT_EQ(history.stack()->count(), steps + 1) << "one gesture, one step";
    // Same object, section and text, but gesture 8, and that alone starts a new step. Going back
    // passes from #abcdef to #123456, the last colour of gesture 7, and then to the red that was
    // there before it.
    ASSERT_TRUE(document.set_sections(
        {{QStringLiteral("pic-2"), MetadataSection::Visuals, {{QStringLiteral("pen_color"), "#abcdef"}}, std::nullopt}},
        QStringLiteral("Recolour"), CaseDocument::History::Recorded, 8));
    EXPECT_EQ(history.stack()->count(), steps + 2) << "the next gesture is a step of its own";
    history.undo();
    EXPECT_EQ(document.object(QStringLiteral("pic-2"))->section(MetadataSection::Visuals).value("pen_color"),
              QStringLiteral("#123456"));
    history.undo();
    EXPECT_EQ(document.object(QStringLiteral("pic-2"))->section(MetadataSection::Visuals), red)
        << "the gesture undone to before its first colour";

    // One unknown object refuses the whole request.
    const quint64 now = object_writes();
    EXPECT_FALSE(document.set_sections({{QStringLiteral("pic-1"), MetadataSection::Visuals, red, std::nullopt},
                                        {QStringLiteral("nobody"), MetadataSection::Visuals, red, std::nullopt}},
                                       QStringLiteral("Recolour")));
    EXPECT_EQ(object_writes(), now);
}

// Words stored as they were typed, then committed: the commit is one write
// and one step, and its undo goes back to the words before the typing, not
// to what was stored meanwhile.
TEST_F(CaseDocumentTest, ACommittedEditUndoesToTheValuesItWasGivenAsBefore)
{
    // The box goes through three texts: Gate log as the start, Dock 7 at as a draft stored without
    // a step, and Dock 7 at noon as the commit.
    ASSERT_TRUE(document.add_object(picture(QStringLiteral("box-1")), CaseDocument::History::NotRecorded));
    const QVariantMap was{{QStringLiteral("text"), QStringLiteral("Gate log")}};
    ASSERT_TRUE(document.set_sections({{QStringLiteral("box-1"), MetadataSection::Content, was, std::nullopt}},
                                      QStringLiteral("Edit text"), CaseDocument::History::NotRecorded));
    const QVariantMap draft{{QStringLiteral("text"), QStringLiteral("Dock 7 at")}};
    ASSERT_TRUE(document.set_sections({{QStringLiteral("box-1"), MetadataSection::Content, draft, std::nullopt}},
                                      QStringLiteral("Edit text"), CaseDocument::History::NotRecorded));
    const QVariantMap typed{{QStringLiteral("text"), QStringLiteral("Dock 7 at noon")}};
    const quint64 writes = object_writes();
    // Passing was as the value before is what makes undo skip the draft. With an empty optional
    // the step would go back to what is stored at that moment, which is Dock 7 at.
    ASSERT_TRUE(document.set_sections({{QStringLiteral("box-1"), MetadataSection::Content, typed, was}},
                                      QStringLiteral("Edit text")));
    EXPECT_EQ(object_writes() - writes, 1u);
    EXPECT_EQ(history.stack()->count(), 1);
    history.undo();
    EXPECT_EQ(document.object(QStringLiteral("box-1"))->section(MetadataSection::Content), was);
    history.redo();
    EXPECT_EQ(document.object(QStringLiteral("box-1"))->section(MetadataSection::Content), typed);
}

TEST_F(CaseDocumentTest, NotRecordedRequestsLeaveTheHistoryAlone)
{
    ASSERT_TRUE(document.add_object(picture(QStringLiteral("pic-1")), CaseDocument::History::NotRecorded));
    // The braces stand for a default transform, which differs from the picture's, so this is a
    // change that would normally make a step.
    ASSERT_TRUE(document.move_object(QStringLiteral("pic-1"), {}, CaseDocument::History::NotRecorded));
    EXPECT_EQ(history.stack()->count(), 0);
    EXPECT_TRUE(document.object(QStringLiteral("pic-1")));
}

// A row written by the older map writes reads into a record that, written
// back, leaves every column as it was: no write at all.
TEST_F(CaseDocumentTest, RecordsRoundTripStoredRowsUnchanged)
{
    const QString id = QStringLiteral("legacy");
    // Already compact and with sorted keys, in the form the store writes, so a rewrite can be byte
    // for byte the same. The geo array has no place among the sections, whose values are objects.
    const QString json = QStringLiteral(R"({"geo":[1,2],"hierarchy":{"z_index":3},"is_internal":false,)"
                                        R"("transform":{"height":40.5,"width":60}})");
    // Writes the row through the map interface and names only some columns; the others keep what
    // the table gives them. Reading it as a record and writing that record must leave those
    // untouched as well.
    ASSERT_TRUE(disk.db().objects().update_object(id,
                                                  {{QStringLiteral("object_type"), QStringLiteral("Callout")},
                                                   {QStringLiteral("slide_id"), QStringLiteral("slide-1")},
                                                   {QStringLiteral("parent_id"), QStringLiteral("page-7")},
                                                   {QStringLiteral("rel_x"), 0.25},
                                                   {QStringLiteral("rel_rect_y"), -3.5},
                                                   {QStringLiteral("z_index"), 3},
                                                   {QStringLiteral("is_locked"), 1},
                                                   {QStringLiteral("metadata_json"), json}}));
    const std::optional<QVariantMap> stored = stored_row(disk.project(), id);
    const std::optional<ObjectRecord> record = document.object(id);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->parent, QStringLiteral("page-7"));
    EXPECT_TRUE(record->locked);
    EXPECT_EQ(record->section(MetadataSection::Hierarchy).value(QStringLiteral("z_index")).toInt(), 3);
    // "geo" holds no object here: kept beside the sections, not lost.
    EXPECT_TRUE(record->other_metadata.contains(QStringLiteral("geo")));

    const quint64 before = object_writes();
    // A false result means that nothing differed and no write was made, not that the write failed;
    // the unchanged revision and the equal row after it confirm this.
    EXPECT_FALSE(disk.db().objects().write_record(*record));
    EXPECT_EQ(object_writes(), before);
    EXPECT_EQ(stored_row(disk.project(), id), stored);
}

// The state an item keeps of its own (a video's source, a map's camera, a
// pin's label) is stored over what its section holds: every other entry
// of the section stays (a video stored with its source kept the source when
// its file moved to the case's copy), and what it holds already is no write.
TEST_F(CaseDocumentTest, StoredSectionsKeepTheirOtherEntriesAndWriteNothingUnchanged)
{
    // One row per section that an item stores by itself: stored is what the section holds at
    // first, told what the item reports later. The keys of told are partly new, as marker_order
    // is, and partly in stored already, as video_path is.
    const struct
    {
        MetadataSection section;
        const char* kind;
        QVariantMap stored;
        QVariantMap told;
    } cases[] = {
        {MetadataSection::Video,
         "Video",
         {{"source_id", "src-1"}, {"video_path", "/a.mp4"}},
         {{"video_path", "/b.mp4"}}},
        {MetadataSection::Transcript, "Transcript", {{"source_id", "src-2"}, {"page", 3}}, {{"source_id", "src-3"}}},
        {MetadataSection::Map, "Map", {{"name", "Quay"}, {"address", "Rome"}}, {{"address", "Paris"}}},
        {MetadataSection::Marker,
         "MapMarker",
         {{"marker_label", "Pin 1"}, {"marker_color", "#ff0000"}},
         {{"marker_order", 2}}},
        {MetadataSection::Source,
         "Image",
         {{"native_path", "a.png"}, {"file_path", "a.png"}},
         {{"file_path", "b.png"}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The loop shares one document, so each case needs its own id; a repeated one would be
        // refused as taken.
        const QString id = QStringLiteral("own-%1").arg(++n);
        SCOPED_TRACE(c.kind);
        ObjectRecord r = picture(id);
        r.kind = QString::fromLatin1(c.kind);
        r.sections[c.section] = c.stored;
        ASSERT_TRUE(document.add_object(r, CaseDocument::History::NotRecorded));
        QSignalSpy changed(&document, &CaseDocument::object_changed);
        ASSERT_TRUE(document.store_sections(id, {{c.section, c.told}}));
        // The result is stored with told laid over it: for the video, source_id stays src-1 while
        // video_path turns from /a.mp4 into /b.mp4. Replacing the section as a whole would lose
        // source_id.
        QVariantMap expected = c.stored;
        for (auto it = c.told.cbegin(); it != c.told.cend(); ++it)
            expected.insert(it.key(), it.value());
        // Parsed from the metadata text in the file and not taken from the document, so the merge
        // is checked where another program would read it.
        const QVariantMap metadata = QJsonDocument::fromJson(
                                         stored_row(disk.project(), id)->value("metadata_json").toString().toUtf8())
                                         .object()
                                         .toVariantMap();
        EXPECT_EQ(metadata.value(metadata_sections::key(c.section)).toMap(), expected);
        EXPECT_EQ(changed.count(), 1);
        const quint64 before = object_writes();
        // A request that is already met succeeds here without a write or a signal. This differs
        // from change_objects, which returns false when nothing changes, so a caller can't read
        // the two results alike.
        EXPECT_TRUE(document.store_sections(id, {{c.section, c.told}})) << "held already";
        EXPECT_EQ(object_writes(), before);
        EXPECT_EQ(changed.count(), 1);
    }
    EXPECT_EQ(history.stack()->count(), 0) << "no step of their own";
    EXPECT_FALSE(document.store_sections(QStringLiteral("unknown"), {{MetadataSection::Video, {{"a", 1}}}}));
}

// The slide an object is filed under: its row's slide and its tag, once.
TEST_F(CaseDocumentTest, TheSlideAnObjectIsFiledUnderIsItsColumnAndItsTag)
{
    ASSERT_TRUE(document.add_object(picture(QStringLiteral("pic-s")), CaseDocument::History::NotRecorded));
    // Moves the object from slide-1 to slide-2 in two places, the slide_id column and the slide_id
    // tag in the metadata. Both must change together, or a reader of one would file the object
    // elsewhere than a reader of the other.
    ASSERT_TRUE(document.store_slide(QStringLiteral("pic-s"), SlideId(QStringLiteral("slide-2"))));
    const std::optional<QVariantMap> row = stored_row(disk.project(), QStringLiteral("pic-s"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("slide_id").toString(), QStringLiteral("slide-2"));
    EXPECT_EQ(QJsonDocument::fromJson(row->value("metadata_json").toString().toUtf8()).object().value("slide_id"),
              QStringLiteral("slide-2"));
    const quint64 before = object_writes();
    EXPECT_TRUE(document.store_slide(QStringLiteral("pic-s"), SlideId(QStringLiteral("slide-2"))));
    EXPECT_EQ(object_writes(), before);
    // An empty slide id is refused, so this request can't leave an object filed under no slide,
    // while naming the slide it is already on succeeds without a write.
    EXPECT_FALSE(document.store_slide(QStringLiteral("pic-s"), SlideId()));
    EXPECT_EQ(history.stack()->count(), 0);
}

// A switcher that settles at once: it notes the id asked for, refuses the id unknown, and for
// another id makes a new slide active on the document before it returns. The document can then
// announce a slide that is already in place.
class FakeSwitcher : public SlideSwitcher
{
public:
    explicit FakeSwitcher(CaseDocument& d) : document(d) {}
    bool switch_to(const SlideId& slide) override
    {
        // Noted before the refusal, so the list also holds requests that fail; that is how the
        // test tells a refusal by the switcher from one made by the document itself.
        asked << slide;
        if (slide.value() == QStringLiteral("unknown"))
            return false;
        document.set_active_slide(
            std::make_shared<SlideModel>(0, QByteArray(), CanvasStateNode(), QString(), slide.value()));
        return true;
    }
    CaseDocument& document;
    QList<SlideId> asked;
};

TEST_F(CaseDocumentTest, SwitchGoesThroughTheSwitcherAndAnnouncesTheSettledSlide)
{
    FakeSwitcher switcher(document);
    // Sets the whole group again with the switcher in the fourth slot. The database and the
    // history must be repeated, since the call takes all collaborators together.
    document.set_collaborators({&disk.db(), nullptr, nullptr, &switcher, &history});
    QSignalSpy active(&document, &CaseDocument::active_slide_changed);

    EXPECT_TRUE(document.switch_slide(SlideId(QStringLiteral("slide-2"))));
    // The switcher sets the active slide inside the request, and still one signal is expected for
    // the switch as a whole, carrying the new id.
    ASSERT_EQ(active.count(), 1);
    EXPECT_EQ(active.at(0).at(0).value<SlideId>(), SlideId(QStringLiteral("slide-2")));
    EXPECT_EQ(document.active_slide(), SlideId(QStringLiteral("slide-2")));

    EXPECT_FALSE(document.switch_slide(SlideId(QStringLiteral("unknown"))));
    EXPECT_FALSE(document.switch_slide(SlideId()));
    EXPECT_EQ(active.count(), 1);
    EXPECT_EQ(switcher.asked.size(), 2); // the empty id never reaches it

    // A new object goes to the slide now active.
    ObjectRecord r = picture(QStringLiteral("pic-2"));
    // With no slide of its own the record takes the active one, slide-2, even though the tag that
    // picture() puts into the metadata still says slide-1.
    r.slide = SlideId();
    ASSERT_TRUE(document.add_object(r));
    EXPECT_EQ(document.object(QStringLiteral("pic-2"))->slide, SlideId(QStringLiteral("slide-2")));
}

} // namespace

// Each geometry edit, as the canvas asks it: one write of the row, one undo
// step, announced with what it touched; undo gives back the row as it was
// stored, column for column and byte for byte of its metadata, and redo the
// edited row, each read through a connection of its own.
TEST_F(CaseDocumentTest, GeometryEditsWriteOnceAndUndoAndRedoToTheStoredRows)
{
    const QString id = QStringLiteral("pic-1");
    ASSERT_TRUE(document.add_object(picture(id)));
    // Stands one place above pic-1, at z 3 against 2, so that bringing pic-1 to the front has an
    // object to exchange places with.
    ObjectRecord other = picture(QStringLiteral("pic-2"));
    other.transform.z = 3;
    ASSERT_TRUE(document.add_object(other));
    const auto at = [](const QString& object_id) {
        ObjectEdit e;
        e.object_id = object_id;
        return e;
    };
    // edits is one request, possibly over several objects, and flags is what its first
    // announcement must carry. The edits leave the fields they don't change unset.
    struct Case
    {
        const char* name;
        QList<ObjectEdit> edits;
        ChangedFlags flags;
    };
    ObjectEdit move = at(id);
    // Sets the column value and the matching x and y entries together. The announcement therefore
    // has both Transform and Sections; hiding, further down, touches only a section and has
    // Sections alone.
    move.rel_pos = QPointF(400, 250);
    move.section_entries[MetadataSection::Transform] = {{QStringLiteral("x"), 400.0}, {QStringLiteral("y"), 250.0}};
    ObjectEdit resize = at(id);
    resize.rel_size = QSizeF(150, 90);
    resize.section_entries[MetadataSection::Transform] = {{QStringLiteral("width"), 150.0},
                                                          {QStringLiteral("height"), 90.0}};
    ObjectEdit rotate = at(id);
    rotate.rotation = 90.0;
    rotate.section_entries[MetadataSection::Transform] = {{QStringLiteral("rotation"), 90.0}};
    // To the front: the one above comes down a place.
    ObjectEdit front = at(id);
    front.z = 3;
    front.section_entries[MetadataSection::Hierarchy] = {{QStringLiteral("z_index"), 3}};
    // The second half of bringing pic-1 to the front: pic-1 goes from 2 to 3 and pic-2 from 3 to
    // 2. Both edits go into one request, so they are two writes but a single step, and undo can't
    // leave the two at the same z.
    ObjectEdit down = at(QStringLiteral("pic-2"));
    down.z = 2;
    down.section_entries[MetadataSection::Hierarchy] = {{QStringLiteral("z_index"), 2}};
    ObjectEdit hide = at(id);
    hide.section_entries[MetadataSection::Interaction] = {{QStringLiteral("is_visible"), false}};
    const std::vector<Case> cases = {
        {"move", {move}, ObjectChange::Transform | ObjectChange::Sections},
        {"resize", {resize}, ObjectChange::Transform | ObjectChange::Sections},
        {"rotate", {rotate}, ObjectChange::Transform | ObjectChange::Sections},
        {"to the front", {front, down}, ObjectChange::Z | ObjectChange::Sections},
        {"hide", {hide}, ObjectChange::Sections},
    };
    // Each round ends with an undo, so the next case starts from the rows as they were added and
    // doesn't depend on the order of the table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList ids;
        for (const ObjectEdit& e : c.edits)
            ids.append(e.object_id);
        std::map<QString, QVariantMap> before;
        for (const QString& each : ids)
            before[each] = *stored_row(disk.project(), each);
        QSignalSpy changed(&document, &CaseDocument::object_changed);
        // The position in the stack is used, not its size. After a round the undone step is still
        // there; the next push discards it and adds its own, so the size stays at 3 while the
        // index goes from 2 to 3.
        const int steps = history.stack()->index();
        const quint64 writes = object_writes();
        ASSERT_TRUE(document.change_objects(c.edits, QStringLiteral("Arrange")));
        EXPECT_EQ(object_writes() - writes, quint64(ids.size())) << "one write of each row";
        EXPECT_EQ(history.stack()->index(), steps + 1) << "one step";
        ASSERT_EQ(changed.count(), ids.size());
        EXPECT_EQ(changed.at(0).at(1).value<ChangedFlags>(), c.flags);
        std::map<QString, QVariantMap> after;
        for (const QString& each : ids)
            after[each] = *stored_row(disk.project(), each);
        for (const ObjectEdit& e : c.edits) {
            const ObjectRecord stored = ObjectStore::record_from_row(after[e.object_id]);
            // A field the edit leaves unset falls back to the stored value and is compared with
            // itself, so only the fields the edit names are checked here. The comparison of whole
            // rows after undo and redo covers the rest.
            EXPECT_EQ(stored.transform.rel_pos, e.rel_pos.value_or(stored.transform.rel_pos));
            EXPECT_EQ(stored.transform.rel_size, e.rel_size.value_or(stored.transform.rel_size));
            EXPECT_EQ(stored.transform.rotation, e.rotation.value_or(stored.transform.rotation));
            EXPECT_EQ(stored.transform.z, e.z.value_or(stored.transform.z));
            for (const auto& [section, entries] : e.section_entries)
                for (auto it = entries.cbegin(); it != entries.cend(); ++it)
                    EXPECT_EQ(stored.section(section).value(it.key()), it.value()) << it.key().toStdString();
        }
        // Compares full rows with the maps taken before and after the edit. A second undo after
        // the redo brings the rows back for the next case and shows that the step can be run more
        // than once.
        history.undo();
        for (const QString& each : ids)
            EXPECT_EQ(*stored_row(disk.project(), each), before[each]) << "undone: " << each.toStdString();
        history.redo();
        for (const QString& each : ids)
            EXPECT_EQ(*stored_row(disk.project(), each), after[each]) << "redone: " << each.toStdString();
        history.undo();
    }
}

// An edit that changes nothing, or names an object the case lacks, is
// refused: no write, no step, no announcement (the other objects of the
// request are not written either).
TEST_F(CaseDocumentTest, GeometryEditsThatChangeNothingOrNameAnUnknownObjectAreRefused)
{
    const QString id = QStringLiteral("pic-1");
    ASSERT_TRUE(document.add_object(picture(id)));
    QSignalSpy changed(&document, &CaseDocument::object_changed);
    const int steps = history.stack()->index();
    const quint64 writes = object_writes();
    // Names the position and the x entry with the values they already have. An edit counts as a
    // change by its values, not by the fields it sets, so this one is refused.
    ObjectEdit same;
    same.object_id = id;
    same.rel_pos = QPointF(120, 80);
    same.section_entries[MetadataSection::Transform] = {{QStringLiteral("x"), 120.0}};
    EXPECT_FALSE(document.change_objects({same}, QStringLiteral("Move")));
    // A real change on a known object, put before an unknown one. If edits were written one after
    // another, pic-1 would already be at 10 by 10 when nobody is found missing; the last check
    // shows that it is still at 120 by 80.
    ObjectEdit moved = same;
    moved.rel_pos = QPointF(10, 10);
    ObjectEdit unknown;
    unknown.object_id = QStringLiteral("nobody");
    unknown.z = 4;
    EXPECT_FALSE(document.change_objects({moved, unknown}, QStringLiteral("Move")));
    EXPECT_EQ(object_writes(), writes);
    EXPECT_EQ(history.stack()->index(), steps);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(ObjectStore::record_from_row(*stored_row(disk.project(), id)).transform.rel_pos, QPointF(120, 80));
}

// An entry a stored section lacks but is read as holding (a picture never
// cropped shows all of it) is what undo writes back, in a section stored or
// not; an entry the section holds is never overridden by it.
TEST_F(CaseDocumentTest, ImpliedEntriesAreWhatUndoWritesBack)
{
    const QString id = QStringLiteral("pic-1");
    ASSERT_TRUE(document.add_object(picture(id)));
    // Four numbers each: whole is the full 400 by 300 picture, half the same height at a width of
    // 200. They are spelled as doubles, in the form the crop entry holds.
    const QVariantList whole{0.0, 0.0, 400.0, 300.0};
    const QVariantList half{0.0, 0.0, 200.0, 300.0};
    // Reads the section from the file each time it is called. A missing section comes back as an
    // empty map, so a crop that was never written would show as an empty list and not match whole.
    auto stored_geometry = [&] {
        const ObjectRecord r = ObjectStore::record_from_row(*stored_row(disk.project(), id));
        const auto it = r.sections.find(MetadataSection::Geometry);
        return it != r.sections.end() ? it->second : QVariantMap();
    };
    ObjectEdit crop;
    crop.object_id = id;
    crop.section_entries[MetadataSection::Geometry] = {{QStringLiteral("crop_rect"), half}};
    // Says what the missing entry means until it is stored. After undo the row holds whole
    // explicitly, so it is not identical to the row before the crop, but it reads the same.
    crop.section_implied[MetadataSection::Geometry] = {{QStringLiteral("crop_rect"), whole}};
    ASSERT_TRUE(document.change_objects({crop}, QStringLiteral("Crop picture")));
    EXPECT_EQ(stored_geometry().value(QStringLiteral("crop_rect")).toList(), half);
    history.stack()->undo();
    EXPECT_EQ(stored_geometry().value(QStringLiteral("crop_rect")).toList(), whole) << "the section was not stored";
    history.stack()->redo();
    EXPECT_EQ(stored_geometry().value(QStringLiteral("crop_rect")).toList(), half);

    // Stored now: the stored crop is what undo goes back to.
    ObjectEdit again = crop;
    // A copy of crop, so it still says whole is implied. The section now holds half, and the
    // stored value wins: undo goes from a width of 100 to 200, not to 400.
    again.section_entries[MetadataSection::Geometry] = {
        {QStringLiteral("crop_rect"), QVariantList{0.0, 0.0, 100.0, 300.0}}};
    ASSERT_TRUE(document.change_objects({again}, QStringLiteral("Crop picture")));
    history.stack()->undo();
    EXPECT_EQ(stored_geometry().value(QStringLiteral("crop_rect")).toList(), half);
}

namespace {

// The switches as a case keeps them, with every write counted.
class SwitchBook : public AnnotationSwitchStore
{
public:
    // A page with no entry counts as shown, so switching it off is a change even though nothing
    // was stored for it before.
    bool page_annotations_switch(const QString& page_id) override { return pages.value(page_id, true); }
    void write_page_annotations_switch(const QString& page_id, bool shown) override
    {
        pages.insert(page_id, shown);
        ++writes;
    }
    std::pair<bool, bool> book_annotations_switch(const QString& book_id) override
    {
        // The first value is whether annotations are shown, the second whether the document's
        // switch is in force. A document with no entry is shown and not in force, which leaves its
        // pages to their own switches.
        return books.value(book_id, {true, false});
    }
    void write_book_annotations_switch(const QString& book_id, bool shown, bool in_force) override
    {
        books.insert(book_id, {shown, in_force});
        ++writes;
    }

    QHash<QString, bool> pages;
    QHash<QString, std::pair<bool, bool>> books;
    // Counts calls, including a call that writes the value already there, so an unneeded write of
    // the page's switch is visible even when the maps end up the same.
    int writes = 0;
};

} // namespace

// A page's switch, and a document's with its page's, are each one write of
// what changes and one step; undo and redo put back both; a switch to what
// is already set, or without a store, is refused and records nothing.
TEST_F(CaseDocumentTest, AnnotationSwitchesAreOneStepOfWhatChanged)
{
    SwitchBook book;
    EXPECT_FALSE(document.switch_annotations({QStringLiteral("p1"), false, {}, std::nullopt}, QStringLiteral("Hide")))
        << "no store";
    // Supplies the store in the sixth slot. The request refused just above is then repeated word
    // for word and accepted, so the absent store was the only reason for the refusal.
    document.set_collaborators({&disk.db(), nullptr, nullptr, nullptr, &history, &book});
    QUndoStack* stack = history.stack();

    // The fields are the page, its new state, the document and the document's pair of states. An
    // empty document id with an empty optional limits the request to the page.
    ASSERT_TRUE(document.switch_annotations({QStringLiteral("p1"), false, {}, std::nullopt}, QStringLiteral("Hide")));
    EXPECT_FALSE(book.pages.value(QStringLiteral("p1")));
    EXPECT_EQ(book.writes, 1);
    EXPECT_EQ(stack->count(), 1);
    EXPECT_FALSE(document.switch_annotations({QStringLiteral("p1"), false, {}, std::nullopt}, QStringLiteral("Hide")))
        << "already off";
    EXPECT_EQ(stack->count(), 1);

    // The document's switch over its pages, with the page's own left as it is.
    ASSERT_TRUE(document.switch_annotations({QStringLiteral("p1"), false, QStringLiteral("b1"), std::pair(false, true)},
                                            QStringLiteral("Hide")));
    EXPECT_EQ(book.writes, 2) << "only the document's switch changed";
    EXPECT_EQ(stack->count(), 2);

    // Takes back the document's switch alone, to shown and not in force, the pair it was read as
    // before. The page stays off until the next undo, because its value did not change in that
    // request and so was not recorded.
    stack->undo();
    EXPECT_EQ(book.books.value(QStringLiteral("b1")), std::pair(true, false));
    EXPECT_FALSE(book.pages.value(QStringLiteral("p1"))) << "the page's switch was not part of that step";
    stack->undo();
    EXPECT_TRUE(book.pages.value(QStringLiteral("p1")));
    stack->redo();
    stack->redo();
    EXPECT_FALSE(book.pages.value(QStringLiteral("p1")));
    EXPECT_EQ(book.books.value(QStringLiteral("b1")), std::pair(false, true));
}

// Objects placed together (a page's stamps) are one transaction of new rows
// and one undo step: undone, every row goes, the last first; redone, each
// comes back as it was. A set with one record refused writes nothing.
TEST_F(CaseDocumentTest, ObjectsAddedTogetherAreOneStepOfTheirRecords)
{
    // Added as a step of its own, since the stamps need a parent that exists and the test later
    // checks that undoing the stamps leaves the parent in place.
    ASSERT_TRUE(document.add_object(picture(QStringLiteral("host"))));
    ObjectRecord first = picture(QStringLiteral("stamp-1"));
    first.kind = QStringLiteral("Bates");
    first.parent = QStringLiteral("host");
    // Copied after kind and parent are set, so the two stamps differ only in their id.
    ObjectRecord second = first;
    second.id = QStringLiteral("stamp-2");
    const int steps = history.stack()->count();
    const quint64 before = object_writes();

    // Refused whole: a taken id, a record without a kind.
    QSignalSpy added(&document, &CaseDocument::object_added);
    ObjectRecord typeless = second;
    typeless.kind.clear();
    // The valid stamp comes first in the list on purpose: if records were written until one is
    // refused, stamp-1 would be in the file. The checks below look for that row, for the revision
    // and for a signal.
    EXPECT_FALSE(document.add_objects({first, picture(QStringLiteral("host"))}, QStringLiteral("Apply")));
    EXPECT_FALSE(document.add_objects({first, typeless}, QStringLiteral("Apply")));
    EXPECT_FALSE(document.add_objects({}, QStringLiteral("Apply")));
    EXPECT_EQ(object_writes(), before);
    EXPECT_EQ(added.count(), 0);
    EXPECT_FALSE(stored_row(disk.project(), QStringLiteral("stamp-1")));
    EXPECT_EQ(history.stack()->count(), steps);

    ASSERT_TRUE(document.add_objects({first, second}, QStringLiteral("Batch Apply")));
    EXPECT_EQ(object_writes() - before, 2u) << "one write of each row";
    ASSERT_EQ(added.count(), 2);
    EXPECT_EQ(added.at(0).at(0).toString(), QStringLiteral("stamp-1")) << "announced in the order given";
    EXPECT_EQ(history.stack()->count(), steps + 1);
    EXPECT_EQ(history.stack()->undoText(), QStringLiteral("Batch Apply"));
    const std::optional<QVariantMap> stored = stored_row(disk.project(), QStringLiteral("stamp-2"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value(QStringLiteral("parent_id")).toString(), QStringLiteral("host"));
    EXPECT_EQ(stored->value(QStringLiteral("slide_id")).toString(), QStringLiteral("slide-1"));

    QSignalSpy removed(&document, &CaseDocument::object_removed);
    history.stack()->undo();
    EXPECT_FALSE(stored_row(disk.project(), QStringLiteral("stamp-1")));
    EXPECT_FALSE(stored_row(disk.project(), QStringLiteral("stamp-2")));
    EXPECT_TRUE(stored_row(disk.project(), QStringLiteral("host"))) << "the host stays";
    ASSERT_EQ(removed.count(), 2);
    // Removal runs backwards through the list, so an object added on top of an earlier one in the
    // same set would leave before the one it stands on.
    EXPECT_EQ(removed.at(0).at(0).toString(), QStringLiteral("stamp-2")) << "the last first";

    history.stack()->redo();
    EXPECT_EQ(stored_row(disk.project(), QStringLiteral("stamp-2")), stored) << "back as it was";
    EXPECT_TRUE(stored_row(disk.project(), QStringLiteral("stamp-1")));
}

// A new object in an old one's place: the old one and what stands on it
// leave as one step; undone they come back as stored, the new one leaves.
TEST_F(CaseDocumentTest, AReplacementIsOneStepOfBothSidesRecords)
{
    ASSERT_TRUE(document.add_object(picture(QStringLiteral("old"))));
    ObjectRecord shape = picture(QStringLiteral("shape"));
    shape.kind = QStringLiteral("Rectangle");
    shape.parent = QStringLiteral("old");
    // Completes a chain of three: mark stands on shape and shape on old. Replacing old has to
    // follow the parents through both levels, not only to its direct children.
    ObjectRecord mark = picture(QStringLiteral("mark"));
    mark.kind = QStringLiteral("Rectangle");
    mark.parent = QStringLiteral("shape");
    ASSERT_TRUE(document.add_objects({shape, mark}, QStringLiteral("Add")));
    ASSERT_TRUE(document.add_object(picture(QStringLiteral("new"))));
    // Taken once the whole set is stored, from the top and the bottom of the chain, to compare
    // with the rows that undo brings back.
    const std::optional<QVariantMap> old_row = stored_row(disk.project(), QStringLiteral("old"));
    const std::optional<QVariantMap> mark_row = stored_row(disk.project(), QStringLiteral("mark"));
    const int steps = history.stack()->count();

    // Three refusals: an old object that doesn't exist, a new one that doesn't exist, and one
    // object named as both. The last would otherwise remove the very object that is to stay.
    EXPECT_FALSE(document.replace_object(QStringLiteral("nobody"), QStringLiteral("new"), QStringLiteral("Replace")));
    EXPECT_FALSE(document.replace_object(QStringLiteral("old"), QStringLiteral("nobody"), QStringLiteral("Replace")));
    EXPECT_FALSE(document.replace_object(QStringLiteral("new"), QStringLiteral("new"), QStringLiteral("Replace")));
    EXPECT_EQ(history.stack()->count(), steps);
    EXPECT_TRUE(stored_row(disk.project(), QStringLiteral("old")));

    QSignalSpy removed(&document, &CaseDocument::object_removed);
    ASSERT_TRUE(document.replace_object(QStringLiteral("old"), QStringLiteral("new"), QStringLiteral("Replace")));
    EXPECT_EQ(history.stack()->count(), steps + 1);
    for (const char* gone : {"old", "shape", "mark"})
        EXPECT_FALSE(stored_row(disk.project(), QLatin1String(gone))) << gone;
    EXPECT_TRUE(stored_row(disk.project(), QStringLiteral("new")));
    ASSERT_EQ(removed.count(), 3);
    // The order is mark, shape, old, so at no point does a listener see an object whose parent is
    // gone. Undo announces the other way round, old first, for the same reason.
    EXPECT_EQ(removed.at(0).at(0).toString(), QStringLiteral("mark")) << "what stands on others first";

    QSignalSpy added(&document, &CaseDocument::object_added);
    history.stack()->undo();
    // The new object leaves although an earlier step added it: the replacement's own step holds
    // both sides. Redo must then bring it back from that record while the three others go.
    EXPECT_FALSE(stored_row(disk.project(), QStringLiteral("new")));
    EXPECT_EQ(stored_row(disk.project(), QStringLiteral("old")), old_row) << "back as stored";
    EXPECT_EQ(stored_row(disk.project(), QStringLiteral("mark")), mark_row);
    ASSERT_EQ(added.count(), 3);
    EXPECT_EQ(added.at(0).at(0).toString(), QStringLiteral("old")) << "parents first";

    history.stack()->redo();
    EXPECT_FALSE(stored_row(disk.project(), QStringLiteral("old")));
    EXPECT_FALSE(stored_row(disk.project(), QStringLiteral("mark")));
    EXPECT_TRUE(stored_row(disk.project(), QStringLiteral("new")));
}

// Objects their items stored (a paste) become one step of their records,
// with what stands on them; the place given is written once with them.
TEST_F(CaseDocumentTest, AdoptedObjectsAreOneStepOfTheirRecordsAsPlaced)
{
    // As an item's registration stores them: on the slide shown.
    ObjectRecord copy = picture(QStringLiteral("copy"));
    copy.slide = SlideId(QStringLiteral("slide-1"));
    // Stores and announces the row but makes no step, so the object is in the case while the
    // history knows nothing of it; adopt_added below closes that gap.
    ASSERT_TRUE(document.write_and_announce_added(copy));
    ObjectRecord pin = copy;
    pin.id = QStringLiteral("pin");
    pin.kind = QStringLiteral("MapMarker");
    pin.parent = QStringLiteral("copy");
    ASSERT_TRUE(document.write_and_announce_added(pin));
    const int steps = history.stack()->count();
    // One unknown id refuses the whole request. The known copy is not adopted alone, which would
    // leave a step for part of a paste.
    EXPECT_FALSE(document.adopt_added({QStringLiteral("copy"), QStringLiteral("nobody")}, {}, QStringLiteral("Paste")));
    EXPECT_EQ(history.stack()->count(), steps);

    ObjectEdit placed;
    placed.object_id = QStringLiteral("copy");
    placed.rel_pos = QPointF(140.0, 100.0);
    // Only the copy is named. The pin on it is found through its parent and joins the step, and
    // the new place is written as part of the same request, so a single undo takes back the paste
    // and the placing.
    ASSERT_TRUE(document.adopt_added({QStringLiteral("copy")}, {placed}, QStringLiteral("Paste")));
    EXPECT_EQ(history.stack()->count(), steps + 1) << "the place is no step of its own";
    EXPECT_EQ(history.stack()->undoText(), QStringLiteral("Paste"));
    const std::optional<QVariantMap> stored = stored_row(disk.project(), QStringLiteral("copy"));
    ASSERT_TRUE(stored);
    EXPECT_DOUBLE_EQ(stored->value(QStringLiteral("rel_x")).toDouble(), 140.0);

    history.stack()->undo();
    EXPECT_FALSE(stored_row(disk.project(), QStringLiteral("copy")));
    EXPECT_FALSE(stored_row(disk.project(), QStringLiteral("pin"))) << "what stands on it goes too";
    history.stack()->redo();
    // The row was read after the placing, so redo must give rel_x 140 and not the 120 that was
    // first stored.
    EXPECT_EQ(stored_row(disk.project(), QStringLiteral("copy")), stored) << "back where it was placed";
    EXPECT_TRUE(stored_row(disk.project(), QStringLiteral("pin")));
}

// What an item was given before a step of its own (words being typed, a
// pasted object's state): one write over the stored entries, no step, and
// announced as unfinished so its own item draws nothing of it again.
TEST_F(CaseDocumentTest, OwnSectionsAreOneWriteAnnouncedAsUnfinishedWithNoStep)
{
    ASSERT_TRUE(document.add_object(picture(QStringLiteral("pic-1")), CaseDocument::History::NotRecorded));
    QSignalSpy changed(&document, &CaseDocument::object_changed);
    const quint64 writes = object_writes();
    // Covers both ways a section can stand: the picture has no Content yet, so that one is
    // created, while Identity already holds element_name and only gains user_name. Both go into
    // one write of the row.
    const std::map<MetadataSection, QVariantMap> words{
        {MetadataSection::Content, {{QStringLiteral("text"), QStringLiteral("Sealed at noon")}}},
        {MetadataSection::Identity, {{QStringLiteral("user_name"), QStringLiteral("Note")}}}};
    ASSERT_TRUE(document.store_own_sections(QStringLiteral("pic-1"), words));
    EXPECT_EQ(object_writes(), writes + 1) << "one write";
    EXPECT_EQ(history.stack()->count(), 0) << "no step";
    ASSERT_EQ(changed.count(), 1);
    // The flag is Unfinished alone, without Sections. A listener that looks only for Sections will
    // miss this change and has to wait for the request that ends the edit.
    EXPECT_EQ(changed.at(0).at(1).value<ChangedFlags>(), ChangedFlags(ObjectChange::Unfinished));
    const std::optional<ObjectRecord> stored = document.object(QStringLiteral("pic-1"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->section(MetadataSection::Content).value(QStringLiteral("text")).toString(), "Sealed at noon");
    const QVariantMap identity = stored->section(MetadataSection::Identity);
    EXPECT_EQ(identity.value(QStringLiteral("user_name")).toString(), QStringLiteral("Note"));
    EXPECT_EQ(identity.value(QStringLiteral("element_name")).toString(), QStringLiteral("Image"))
        << "the section's other entries stay";

    // Held already: nothing written, nothing announced. Unknown: refused.
    EXPECT_TRUE(document.store_own_sections(QStringLiteral("pic-1"), words));
    // Same entries, other id: values that are already held give true and an unknown object gives
    // false, though neither writes. The result tells whether the case now holds the entries, not
    // whether something was written.
    EXPECT_FALSE(document.store_own_sections(QStringLiteral("nobody"), words));
    EXPECT_EQ(object_writes(), writes + 1);
    EXPECT_EQ(changed.count(), 1);
}
