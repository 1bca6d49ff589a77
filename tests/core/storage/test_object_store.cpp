/*
 * Checks how objects, placements, slides, decks, tags and project metadata are written, read back,
 * ordered and removed. Most tests open a case, write rows as maps from column name to value, and
 * read them back through the same stores. The fixture's write counter tells a real change from a
 * repeated value or a silent commit, so the order of calls within a test matters. Some reads go
 * through static functions that take a connection, as a worker would use them. Reopening a case
 * drops drawings left unfinished, and the closing tests cover a closed case and reported write
 * outcomes.
 */
#include "core/storage/object_store.h"
#include "core/storage/project_database.h"
#include "core/storage/project_object_row_store.h"
#include "core/storage/slide_store.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/storage_error.h"
#include "core/storage/tag_store.h"
#include "storage_fixture.h"

#include <gtest/gtest.h>

#include <functional>

class ObjectStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { f.open_case(); }
    ObjectStore& objects() { return f.db().objects(); }
    SlideStore& slides() { return f.db().slides(); }
    // Takes one column from each row in row order, so a single comparison checks both which rows
    // came back and their order. A row without that column gives an empty string and still takes
    // its place in the list.
    QStringList ids(const QVariantList& rows, const char* column = "object_id")
    {
        QStringList out;
        for (const QVariant& r : rows)
            out.append(r.toMap().value(column).toString());
        return out;
    }
    StorageFixture f;
};

TEST_F(ObjectStoreTest, UpdateObjectWritesOnlyRealChanges)
{
    // The steps run in order on one row, and each is judged against what the earlier ones left
    // there. z_index 0 has not been written before, yet it equals the column's default and so
    // changes nothing.
    const struct
    {
        const char* what;
        QVariantMap values;
        // How many announced writes the step adds; 0 means that the store found nothing to change.
        int extra_writes;
    } steps[] = {
        {"insert with one column", {{"rel_x", 0.5}}, 1},
        {"same value again", {{"rel_x", 0.5}}, 0},
        {"integer equal to the stored real", {{"rel_x", QVariant(0.5)}, {"z_index", 0}}, 0},
        {"unknown keys only", {{"colour", "red"}, {"object_id", "other"}}, 0},
        {"metadata as text", {{"metadata_json", "{\"a\":1}"}}, 1},
        {"same metadata text", {{"metadata_json", "{\"a\":1}"}}, 0},
        {"lock flag from a bool", {{"is_locked", true}}, 1},
    };
    int expected = 0;
    for (const auto& step : steps) {
        objects().update_object("o1", step.values);
        // Kept as a running total, 1, 1, 1, 1, 2, 2, 3 over the seven steps, so a surplus write
        // shows at the step that made it.
        expected += step.extra_writes;
        EXPECT_EQ(f.writes, expected) << step.what;
    }
    const auto row = objects().get_object("o1");
    ASSERT_TRUE(row);
    // The steps set just a few columns. The rest come back too, with a default such as 0.0 or as
    // null.
    EXPECT_EQ(row->size(), 14) << "every column";
    EXPECT_EQ(row->value("object_id").toString(), QStringLiteral("o1"));
    EXPECT_EQ(row->value("rel_y").toDouble(), 0.0);
    EXPECT_TRUE(row->value("object_type").isNull());
    EXPECT_EQ(row->value("is_locked").toLongLong(), 1);
    // The object_id among the values was ignored: it neither renamed o1 nor made a second row.
    EXPECT_FALSE(objects().get_object("other"));
}

// A worker's read gives the rows the window's read gives, in the same order,
// with each row's metadata text as stored beside it (empty where none).
TEST_F(ObjectStoreTest, AWorkersReadHandsEachRowsStoredMetadataBytes)
{
    // In a raw string the escape for the accented letter stays as six plain characters. A read
    // that parsed the JSON and wrote it out again could change these bytes, and the comparison
    // below would notice.
    objects().update_object("child",
                            {{"slide_id", "s1"},
                             {"parent_id", "top"},
                             {"z_index", 0},
                             {"metadata_json", QString::fromUtf8(R"({"name":"caf\u00e9 \u00e9"})")}});
    objects().update_object("top", {{"slide_id", "s1"}, {"z_index", 5}, {"metadata_json", R"({"a":1})"}});
    objects().update_object("bare", {{"slide_id", "s1"}, {"z_index", 6}});
    objects().update_object("elsewhere", {{"slide_id", "s2"}, {"metadata_json", "{}"}});
    // Starts with an entry so that the read has to clear the list; otherwise its size would be 4
    // against 3 rows.
    QList<QByteArray> metadata{"left over"};
    const QVariantList rows = ObjectStore::read_slide_objects(*f.db().project_conn(), "s1", metadata);
    EXPECT_EQ(rows, objects().get_slide_objects("s1"));
    // top (5) and bare (6) stand at the top level and come by z_index. child follows them although
    // its z_index of 0 is the lowest.
    ASSERT_EQ(ids(rows), (QStringList{"top", "bare", "child"}));
    ASSERT_EQ(metadata.size(), rows.size());
    // bare was stored without metadata, so its entry is compared with empty bytes and still keeps
    // its place beside its row.
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_EQ(metadata[i], rows[i].toMap().value("metadata_json").toString().toUtf8()) << i;

    // Walked one row at a time: the same rows and bytes in the same order,
    // and a visitor that answers false ends the walk there.
    QVariantList walked;
    QList<QByteArray> walked_metadata;
    ObjectStore::walk_slide_objects(*f.db().project_conn(), "s1", [&](const QVariantMap& row, const QByteArray& m) {
        walked.append(row);
        walked_metadata.append(m);
        // True asks for the next row.
        return true;
    });
    EXPECT_EQ(walked, rows);
    EXPECT_EQ(walked_metadata, metadata);
    QStringList first;
    ObjectStore::walk_slide_objects(*f.db().project_conn(), "s1", [&](const QVariantMap& row, const QByteArray&) {
        first << row.value("object_id").toString();
        return false;
    });
    EXPECT_EQ(first, QStringList{"top"});
}

TEST_F(ObjectStoreTest, ValuesAndKeysCannotChangeTheStatement)
{
    // As a value this is stored and returned character for character, which holds when it is bound
    // to the statement and not pasted into it.
    const QString hostile = "x'); DROP TABLE canvas_objects; --";
    // The second key is a piece of SQL. Like any unknown column name it is dropped, so rel_x stays
    // 0.0 and does not become 9.
    objects().update_object("o1", {{"object_type", hostile}, {"rel_x = 9, object_id", "y"}});
    const auto row = objects().get_object("o1");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("object_type").toString(), hostile);
    EXPECT_EQ(row->value("rel_x").toDouble(), 0.0);
    // The table still exists and holds the one row.
    EXPECT_EQ(objects().get_all_objects().size(), 1);
}

TEST_F(ObjectStoreTest, SlideObjectsComeTopLevelFirstThenByZ)
{
    objects().update_object("child", {{"slide_id", "s1"}, {"parent_id", "top"}, {"z_index", 0}});
    objects().update_object("top", {{"slide_id", "s1"}, {"z_index", 5}});
    // A parent of stage_canvas counts as top level, so stage with z_index 7 still comes before
    // child with 0.
    objects().update_object("stage", {{"slide_id", "s1"}, {"parent_id", "stage_canvas"}, {"z_index", 7}});
    objects().update_object("elsewhere", {{"slide_id", "s2"}});
    objects().update_object("typed", {{"slide_id", "s0"}, {"object_type", "image"}});
    EXPECT_EQ(ids(objects().get_slide_objects("s1")), (QStringList{"top", "stage", "child"}));
    // The slide ids follow the order in which they were first stored; sorted by name, s0 would
    // come first.
    EXPECT_EQ(objects().get_distinct_slide_ids(), (QStringList{"s1", "s2", "s0"}));
    EXPECT_EQ(ids(objects().get_objects_by_type("image")), QStringList{"typed"});
}

// Deleting an object takes its own row and its placements; the rows of its
// children stay, with theirs (a child may stand on another slide, which
// keeps it).
TEST_F(ObjectStoreTest, DeletingAnObjectTakesItsRowAndPlacementsButNotItsChildren)
{
    // A chain of page, note and pin on s1, with moved as a child of page on another slide and
    // sibling outside the family. Any cascade from page to its descendants would show in the lists
    // below.
    objects().update_object("page", {{"slide_id", "s1"}});
    objects().update_object("note", {{"slide_id", "s1"}, {"parent_id", "page"}});
    objects().update_object("pin", {{"slide_id", "s1"}, {"parent_id", "note"}});
    objects().update_object("moved", {{"slide_id", "s2"}, {"parent_id", "page"}});
    objects().update_object("sibling", {{"slide_id", "s1"}});
    objects().upsert_placement("page", "s3", {});
    objects().upsert_placement("note", "s2", {{"rel_x", 0.1}});
    objects().upsert_placement("sibling", "s2", {});
    const int before = f.writes;
    objects().delete_object("page");
    EXPECT_GT(f.writes, before);
    EXPECT_FALSE(objects().get_object("page"));
    EXPECT_TRUE(objects().get_placements_for_object("page").isEmpty());
    // Just the page row is gone; even pin, two levels down, stays.
    EXPECT_EQ(ids(objects().get_all_objects()), (QStringList{"note", "pin", "moved", "sibling"}));
    EXPECT_EQ(ids(objects().get_slide_objects("s2")), QStringList{"moved"});
    EXPECT_EQ(ids(objects().get_placements_for_slide("s2")), (QStringList{"note", "sibling"}));
    // The child keeps naming the deleted parent. Code that reads parent_id must therefore expect
    // an id with no row behind it.
    EXPECT_EQ(objects().get_object("note")->value("parent_id").toString(), QStringLiteral("page"));
}

// Clearing a slide takes the objects standing on it and nothing else: the
// slide, its picture and what other slides show of it stay.
TEST_F(ObjectStoreTest, ClearingASlideTakesItsObjectRowsOnly)
{
    slides().save_slide("s1", {.title = "One"});
    slides().save_slide_thumbnail("s1", QByteArray("png"));
    objects().update_object("a", {{"slide_id", "s1"}});
    objects().update_object("b", {{"slide_id", "s1"}, {"parent_id", "a"}});
    objects().update_object("c", {{"slide_id", "s2"}});
    // The two placements cross: c stands on s2 and is shown on s1, a stands on s1 and is shown on
    // s2.
    objects().upsert_placement("c", "s1", {});
    objects().upsert_placement("a", "s2", {});
    const int before = f.writes;
    objects().clear_slide("s1");
    EXPECT_GT(f.writes, before);
    EXPECT_TRUE(objects().get_slide_objects("s1").isEmpty());
    EXPECT_EQ(ids(objects().get_all_objects()), QStringList{"c"});
    EXPECT_EQ(ids(slides().get_ordered_slides(), "slide_id"), QStringList{"s1"});
    EXPECT_EQ(slides().get_slide_thumbnail("s1"), QByteArray("png"));
    EXPECT_TRUE(objects().get_placement("c", "s1"));
    // This placement outlives the row of a itself, so clearing a slide can leave placements whose
    // object is gone.
    EXPECT_TRUE(objects().get_placement("a", "s2"));
}

// Tags: one per name and type, linked to objects, files and callouts, each
// link once; removing a target or a tag takes only its links.
TEST_F(ObjectStoreTest, TagsAreMadeOnceAndLinkedToTheirTargets)
{
    TagStore& tags = f.db().tags();
    const QString hot = tags.create_tag("Hot", "", "#ff0000");
    EXPECT_EQ(hot.size(), 32);
    const int after_create = f.writes;
    // The other colour is ignored: the existing tag's id comes back, and the list below still
    // shows #ff0000.
    EXPECT_EQ(tags.create_tag("Hot", "", "#00ff00"), hot) << "same name and type";
    EXPECT_EQ(f.writes, after_create) << "a tag found is not written again";
    const QString hot_issue = tags.create_tag("Hot", "issue");
    EXPECT_NE(hot_issue, hot);
    const QString alpha = tags.create_tag("Alpha");
    // Alpha was made last but is listed first, as the list goes by name. The two tags named Hot
    // differ in type and stand side by side.
    EXPECT_EQ(ids(tags.list_tags(), "tag_id"), (QStringList{alpha, hot, hot_issue}));
    EXPECT_EQ(tags.list_tags().at(1).toMap().value("color").toString(), QStringLiteral("#ff0000"));

    tags.add_tag(hot, "object", "o1");
    // Linking again is accepted without an error and adds nothing: both lists below hold the pair
    // once.
    tags.add_tag(hot, "object", "o1");
    tags.add_tag(alpha, "object", "o1");
    tags.add_tag(hot, "file", "Exhibits/a.pdf");
    tags.add_tag(hot, "callout", "c1");
    EXPECT_EQ(ids(tags.get_tags_for_target("object", "o1"), "name"), (QStringList{"Alpha", "Hot"}));
    using Targets = QList<QPair<QString, QString>>;
    EXPECT_EQ(tags.get_targets_for_tag(hot),
              (Targets{{"object", "o1"}, {"file", "Exhibits/a.pdf"}, {"callout", "c1"}}));
    EXPECT_EQ(tags.get_targets_for_tag(hot, QStringLiteral("file")), (Targets{{"file", "Exhibits/a.pdf"}}));

    EXPECT_THROW(tags.add_tag(hot, "slide", "s1"), StorageError);
    // The try block reads the code and the message. On its own it would pass if nothing were
    // thrown, which is why EXPECT_THROW comes first.
    try {
        tags.add_tag(hot, "slide", "s1");
    } catch (const StorageError& e) {
        EXPECT_EQ(e.code(), QStringLiteral("invalid_argument"));
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("invalid target_type slide"))) << e.message().toStdString();
    }

    tags.remove_tag(hot, "callout", "c1");
    // Of the three links the object and the file remain.
    EXPECT_EQ(tags.get_targets_for_tag(hot).size(), 2);
    int before = f.writes;
    // Takes the links of o1 to both Hot and Alpha at once.
    tags.remove_target("object", "o1");
    EXPECT_GT(f.writes, before);
    EXPECT_TRUE(tags.get_tags_for_target("object", "o1").isEmpty());
    EXPECT_EQ(tags.list_tags().size(), 3) << "the tags stay";
    before = f.writes;
    tags.delete_tag(hot);
    EXPECT_GT(f.writes, before);
    EXPECT_TRUE(tags.get_targets_for_tag(hot).isEmpty());
    EXPECT_EQ(ids(tags.list_tags(), "tag_id"), (QStringList{alpha, hot_issue}));
}

// A drawing's row is written as its gesture begins and marked unfinished
// until the gesture ends: a case opened after a run died mid-gesture drops
// those rows (and their placements), and nothing else.
// The rows one by one: counted first, in the build order (top level first,
// then by stacking, ties in the order stored), the count and the rows from
// one snapshot of the file even while another connection writes, and the
// read ends where the taker says.
TEST_F(ObjectStoreTest, ASlidesRowsAreReadOneByOneFromOneSnapshotInTheirBuildOrder)
{
    // Stored out of order on purpose. By z_index the top level runs -3, 1, 1, 2, and top_b comes
    // before top_tie because it was stored earlier. The children follow with 0 and 1.
    const struct
    {
        const char* id;
        const char* parent;
        int z;
    } rows[] = {
        {"child_b", "top_a", 1}, {"top_a", "", 2},   {"top_b", "stage_canvas", 1},
        {"child_a", "top_a", 0}, {"top_tie", "", 1}, {"top_first", "", -3},
    };
    // An empty parent is turned into a null value, so these rows are stored with no parent at all
    // and not with an empty string.
    for (const auto& r : rows)
        objects().update_object(
            r.id, {{"slide_id", "s1"}, {"parent_id", *r.parent ? QVariant(r.parent) : QVariant()}, {"z_index", r.z}});
    objects().update_object("other", {{"slide_id", "s2"}});
    const QStringList order{"top_first", "top_b", "top_tie", "top_a", "child_a", "child_b"};

    // A second, read-only connection to the same file. The case's own connection can then write
    // while this one is in the middle of its read.
    SqliteConnection reader;
    reader.open(f.db().project_path(), SqliteConnection::Mode::ReadOnly);
    // A value no count can have, so a callback that was not called fails the comparison below.
    qsizetype counted = -1;
    QStringList taken;
    ObjectStore::read_slide_objects(
        reader, "s1",
        [&](qsizetype count) {
            EXPECT_TRUE(taken.isEmpty()) << "counted before the first row";
            counted = count;
        },
        [&](QVariantMap&& row, QByteArray&&) {
            taken << row.value("object_id").toString();
            // Runs once, while the first row is being handled. The snapshot was already taken, so
            // the count stays 6 and the new row does not turn up in this read.
            if (taken.size() == 1) // written while the read goes on
                objects().update_object("written_meanwhile", {{"slide_id", "s1"}, {"z_index", 99}});
            return true;
        });
    EXPECT_EQ(counted, order.size());
    EXPECT_EQ(taken, order);
    EXPECT_FALSE(reader.in_transaction()) << "the read's snapshot ends with it";
    // A fresh read does see the new row. Its z_index of 99 puts it last at the top level, still
    // ahead of both children.
    EXPECT_EQ(ids(objects().get_slide_objects("s1")),
              (QStringList{"top_first", "top_b", "top_tie", "top_a", "written_meanwhile", "child_a", "child_b"}));

    QStringList first_two;
    // The counting callback may be left empty. Answering false on the second row ends the read
    // after that row has been taken, so two ids are collected.
    ObjectStore::read_slide_objects(reader, "s1", {}, [&](QVariantMap&& row, QByteArray&&) {
        first_two << row.value("object_id").toString();
        return first_two.size() < 2;
    });
    EXPECT_EQ(first_two, order.mid(0, 2));
}

TEST_F(ObjectStoreTest, OpeningACaseDropsTheDrawingsARunLeftUnfinished)
{
    const QString file = f.db().project_path();
    // Only a true is_draft inside interaction drops a row; a false or absent flag keeps it. The
    // last two rows contain the key's text without that structure and must stay, so a search for
    // the word alone would not do.
    const struct
    {
        const char* id;
        const char* metadata;
        bool kept;
    } rows[] = {
        {"half", R"({"interaction":{"is_draft":true},"transform":{"width":180,"height":90}})", false},
        {"done", R"({"interaction":{"is_draft":false,"is_visible":true}})", true},
        {"plain", R"({"interaction":{"is_visible":true}})", true},
        {"words", R"({"content":{"text":""is_draft":true"}})", true},
        {"broken", R"(not a document "is_draft")", true},
    };
    // Stops the test if a row is not stored; otherwise the absence of half after the open would
    // prove nothing.
    for (const auto& row : rows)
        ASSERT_TRUE(objects().update_object(row.id, {{"slide_id", "s1"}, {"metadata_json", row.metadata}}));
    objects().upsert_placement("half", "s2", {});

    // Opens the file again without closing it first. The unfinished rows are removed during this
    // call, before anything reads them.
    f.db().open_project(file);
    for (const auto& row : rows)
        EXPECT_EQ(objects().get_object(row.id).has_value(), row.kept) << row.id;
    EXPECT_TRUE(objects().get_placements_for_object("half").isEmpty());
}

// The read before an open (on a worker, beside the damage check) finds the
// unfinished drawings; the open drops each only if its row still says so
// when read again: one finished in between stays, and so does every other
// row, however its words mention the key.
TEST_F(ObjectStoreTest, TheOpenDropsWhatTheReadBeforeItFoundOnlyWhileItIsStillUnfinished)
{
    const QString file = f.db().project_path();
    const char* unfinished = R"({"interaction":{"is_draft":true}})";
    // Both rows start out unfinished with the same metadata, so the read finds both. They part
    // ways only when one is finished after it.
    for (const char* id : {"half", "finished_since"})
        ASSERT_TRUE(objects().update_object(id, {{"slide_id", "s1"}, {"metadata_json", unfinished}}));
    // Here the key and its value are part of a text, with escaped quotes, and not a member of
    // interaction.
    ASSERT_TRUE(objects().update_object(
        "words", {{"slide_id", "s1"}, {"metadata_json", R"({"content":{"text":"\"is_draft\":true"}})"}}));
    objects().upsert_placement("half", "s2", {});

    // The read happens now and its result is kept. Whatever is written after this line makes the
    // list of drafts out of date.
    const ProjectDatabase::FileCheck check = ProjectDatabase::check_file(file);
    EXPECT_FALSE(check.damaged);
    ASSERT_TRUE(check.drafts.has_value());
    QStringList found = *check.drafts;
    // Sorted here so that the test does not depend on the order in which the drafts are found.
    found.sort();
    EXPECT_EQ(found, (QStringList{"finished_since", "half"}));

    ASSERT_TRUE(
        objects().update_object("finished_since", {{"metadata_json", R"({"interaction":{"is_draft":false}})"}}));
    // The earlier result is handed to the open. It still lists finished_since, which survives
    // because its row is read again before anything is dropped.
    f.db().open_project(file, check);
    EXPECT_FALSE(objects().get_object("half").has_value());
    EXPECT_TRUE(objects().get_placements_for_object("half").isEmpty());
    EXPECT_TRUE(objects().get_object("finished_since").has_value());
    EXPECT_TRUE(objects().get_object("words").has_value());
}

TEST_F(ObjectStoreTest, PlacementsUpsertAndDelete)
{
    // An empty map still makes a row, filled with defaults such as {} for the instance data. No
    // object row for o1 exists, and the placement does not need one.
    objects().upsert_placement("o1", "s2", {});
    auto p = objects().get_placement("o1", "s2");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->value("instance_data_json").toString(), QStringLiteral("{}"));
    EXPECT_EQ(p->size(), 11);
    const int after_insert = f.writes;
    // Neither call counts as a write: the first gives no values, the second gives the stored
    // default and a column that does not exist.
    objects().upsert_placement("o1", "s2", {});
    objects().upsert_placement("o1", "s2", {{"rel_x", 0.0}, {"bogus", 1}});
    EXPECT_EQ(f.writes, after_insert);
    objects().upsert_placement("o1", "s2", {{"z_index", 3}, {"instance_data_json", "{\"k\":2}"}});
    objects().upsert_placement("o2", "s2", {{"z_index", 1}});
    objects().upsert_placement("o1", "s3", {});
    // Placements on a slide come by z_index: o2 with 1 precedes o1 with 3 although it was stored
    // later.
    EXPECT_EQ(ids(objects().get_placements_for_slide("s2")), (QStringList{"o2", "o1"}));
    EXPECT_EQ(ids(objects().get_placements_for_object("o1"), "slide_id"), (QStringList{"s2", "s3"}));
    // An update reaches the one row of both keys: not the object's other
    // slide, nor the slide's other object.
    objects().upsert_placement("o1", "s3", {{"z_index", 7}});
    EXPECT_EQ(objects().get_placement("o1", "s3")->value("z_index").toInt(), 7);
    EXPECT_EQ(objects().get_placement("o1", "s2")->value("z_index").toInt(), 3);
    EXPECT_EQ(objects().get_placement("o2", "s2")->value("z_index").toInt(), 1);
    // The instance data set earlier is still there, so updating a placement elsewhere leaves these
    // columns alone.
    EXPECT_EQ(objects().get_placement("o1", "s2")->value("instance_data_json").toString(), QStringLiteral("{\"k\":2}"));
    const int before_delete = f.writes;
    objects().delete_placement("o1", "s2");
    EXPECT_FALSE(objects().get_placement("o1", "s2"));
    objects().delete_all_placements_for_object("o1");
    EXPECT_TRUE(objects().get_placements_for_object("o1").isEmpty());
    EXPECT_EQ(f.writes, before_delete) << "placement deletions commit silently";
}

TEST_F(ObjectStoreTest, SlidesDecksAndThumbnails)
{
    slides().save_slide("s1", {"d1", "One", 2, 4, "doc.pdf", "{\"zoom\":2}", "{\"m\":1}"});
    // Saving replaces the whole row. Fields left out fall back to their defaults, so the deck, the
    // order 4 and the state from the line above are lost. To change just the title, call
    // update_slide_title, which leaves the slide in its place in the order.
    slides().save_slide("s1", {.title = "Renamed"});
    const QVariantMap s1 = slides().get_ordered_slides().first().toMap();
    EXPECT_EQ(s1.value("title").toString(), QStringLiteral("Renamed"));
    EXPECT_EQ(s1.value("deck_id").toString(), QString());
    EXPECT_EQ(s1.value("slide_order").toLongLong(), 0);
    EXPECT_EQ(s1.value("state_json").toString(), QStringLiteral("{}"));
    slides().save_slide("s2", {.deck_id = "d1"});
    slides().save_slide("s3", {.deck_id = "d2"});
    // An id without a slide is passed over: ghost does not appear in the list that follows.
    slides().save_slide_order({{"s1", 2}, {"s2", 0}, {"s3", 1}, {"ghost", 9}});
    EXPECT_EQ(ids(slides().get_ordered_slides(), "slide_id"), (QStringList{"s2", "s3", "s1"}));
    slides().update_slide_title("s2", "Two");
    EXPECT_EQ(slides().get_ordered_slides().first().toMap().value("title").toString(), QStringLiteral("Two"));

    EXPECT_TRUE(slides().get_slide_thumbnail("s2").isEmpty());
    const int before = f.writes;
    // The length is given because the data holds a zero byte; without it the array would end after
    // the first 4 of its 9 bytes.
    slides().save_slide_thumbnail("s2", QByteArray("\x89PNG\0data", 9));
    EXPECT_EQ(f.writes, before) << "thumbnails never announce a save";
    EXPECT_EQ(slides().get_slide_thumbnail("s2"), QByteArray("\x89PNG\0data", 9));

    // delete_slide: its objects, thumbnail and placements on it go; a
    // placement elsewhere of one of its objects stays.
    objects().update_object("a", {{"slide_id", "s2"}});
    objects().upsert_placement("a", "s3", {});
    // b has no object row, just this placement on the slide about to be deleted.
    objects().upsert_placement("b", "s2", {});
    slides().delete_slide("s2");
    EXPECT_FALSE(objects().get_object("a"));
    EXPECT_TRUE(slides().get_slide_thumbnail("s2").isEmpty());
    EXPECT_FALSE(objects().get_placement("b", "s2"));
    EXPECT_TRUE(objects().get_placement("a", "s3"));

    // The slides above already named d1 and d2, so a slide may refer to a deck that has not been
    // saved yet. The decks are listed by their order value and not by when they were saved.
    slides().save_deck("d2", "Second", 1);
    slides().save_deck("d1", "First", 0);
    slides().update_deck_title("d2", "Later");
    EXPECT_EQ(ids(slides().get_ordered_decks(), "title"), (QStringList{"First", "Later"}));
    objects().update_object("c", {{"slide_id", "s3"}});
    // Goes down two levels: the deck takes its slide s3, and the slide takes its object c. s1
    // belongs to no deck since its second save and stays.
    slides().delete_deck("d2");
    EXPECT_EQ(ids(slides().get_ordered_slides(), "slide_id"), QStringList{"s1"});
    EXPECT_FALSE(objects().get_object("c"));
    EXPECT_EQ(ids(slides().get_ordered_decks(), "deck_id"), QStringList{"d1"});
}

TEST(ObjectStoreClosed, NoCaseOpenGivesEmptyValuesAndWritesNothing)
{
    // No open_case here: the stores exist and can be called before a case is open.
    StorageFixture f;
    ProjectDatabase& db = f.db();
    db.objects().update_object("o1", {{"rel_x", 1}});
    db.slides().save_slide("s1");
    EXPECT_FALSE(db.objects().get_object("o1"));
    EXPECT_FALSE(db.objects().get_placement("o1", "s1"));
    EXPECT_TRUE(db.objects().get_slide_objects("s1").isEmpty());
    EXPECT_TRUE(db.objects().get_distinct_slide_ids().isEmpty());
    EXPECT_TRUE(db.slides().get_ordered_slides().isEmpty());
    EXPECT_TRUE(db.slides().get_slide_thumbnail("s1").isEmpty());
    EXPECT_TRUE(db.tags().create_tag("Hot").isEmpty());
    EXPECT_TRUE(db.tags().list_tags().isEmpty());
    EXPECT_THROW(db.tags().add_tag("t", "slide", "s1"), StorageError) << "the type is checked first";
    // With a valid type the same call gets past the check, finds no case and returns without
    // throwing.
    db.tags().add_tag("t", "object", "o1");
    db.objects().clear_slide("s1");
    EXPECT_EQ(f.writes, 0);
}

TEST(ProjectObjectRowStore, WriteOutcomesTokensAndScopes)
{
    StorageFixture f;
    // Wraps the same database but reports the result of each write as a status, where the stores
    // above show it through the counter.
    ProjectObjectRowStore store(f.db());
    EXPECT_EQ(store.connection_token(), 0u);
    EXPECT_EQ(store.update_object("o1", {{"rel_x", 1}}).status, StoreWrite::Status::NoCase);
    // No value at all, which a caller can tell apart from an open case whose scope is empty.
    EXPECT_FALSE(store.rows_in_scope("s1").has_value());

    const QString file = f.open_case();
    const quint64 first_token = store.connection_token();
    EXPECT_NE(first_token, 0u);
    // The lambdas run in the loop below and not while the table is built. Their order matters: the
    // unchanged cases need the row written by the case before them or earlier.
    const struct
    {
        const char* what;
        std::function<StoreWrite()> write;
        StoreWrite::Status status;
    } cases[] = {
        {"insert",
         [&] {
             return store.update_object("page", {{"slide_id", "s1"}, {"object_type", "pdf_page"}});
         },
         StoreWrite::Status::Written},
        {"same again",
         [&] {
             return store.update_object("page", {{"slide_id", "s1"}});
         },
         StoreWrite::Status::Unchanged},
        {"child",
         [&] {
             return store.update_object("note", {{"slide_id", "s1"}, {"parent_id", "page"}});
         },
         StoreWrite::Status::Written},
        {"empty parent counts as top level",
         [&] {
             return store.update_object("top", {{"slide_id", "s1"}, {"parent_id", ""}});
         },
         StoreWrite::Status::Written},
        {"placement", [&] { return store.upsert_placement("note", "s2", {}); }, StoreWrite::Status::Written},
        {"placement unchanged",
         [&] {
             return store.upsert_placement("note", "s2", {{"rel_x", 0.0}});
         },
         StoreWrite::Status::Unchanged},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.write().status, c.status) << c.what;
    // page and top count, but note has a parent and is left out. An object id serves as a scope
    // too: page holds note.
    EXPECT_EQ(store.rows_in_scope("s1")->size(), 2);
    EXPECT_EQ(store.rows_in_scope("s1", "top")->size(), 1);
    EXPECT_EQ(store.rows_in_scope("page")->size(), 1);
    EXPECT_EQ(store.get_placements_for_object("note").size(), 1);
    EXPECT_EQ(store.delete_object("page").status, StoreWrite::Status::Written);
    EXPECT_FALSE(store.get_object("page"));
    EXPECT_TRUE(store.get_object("note")) << "a child's row outlives its parent";
    EXPECT_TRUE(store.get_placement("note", "s2"));

    f.db().open_project(file);
    // The same file opened again gets another token, so a kept token tells whether the connection
    // is still the one it was taken from.
    EXPECT_NE(store.connection_token(), first_token);
    // A refusal of the database comes back as Failed, without throwing.
    f.db().project_conn()->exec("DROP TABLE canvas_objects");
    const StoreWrite failed = store.update_object("x", {{"rel_x", 1}});
    EXPECT_EQ(failed.status, StoreWrite::Status::Failed);
    EXPECT_TRUE(failed.error.contains("canvas_objects"));
    // A read on the broken database gives no value and does not throw either.
    EXPECT_FALSE(store.get_object("x"));
}

TEST(ProjectDatabaseMeta, PrefixIsLiteralAndDeletesAreAtomic)
{
    StorageFixture f;
    f.open_case();
    // In an SQL LIKE pattern the underscore stands for any one character, so an unescaped task_
    // would also match taskXc. That key is here to catch it.
    for (const char* key : {"task_a", "task_b", "taskXc", "other"})
        f.db().set_project_meta(key, QString(key).toUpper());
    const auto found = f.db().project_meta_with_prefix("task_");
    EXPECT_EQ(found, (QList<QPair<QString, QString>>{{"task_a", "TASK_A"}, {"task_b", "TASK_B"}}));
    QString error;
    EXPECT_TRUE(f.db().delete_project_meta({"task_a", "task_b"}, &error));
    EXPECT_TRUE(f.db().project_meta_with_prefix("task_").isEmpty());
    EXPECT_EQ(f.db().get_project_meta("other"), QStringLiteral("OTHER"));
    f.db().close_project();
    // With no case open the delete reports false and does not throw.
    EXPECT_FALSE(f.db().delete_project_meta({"other"}, &error));
}
