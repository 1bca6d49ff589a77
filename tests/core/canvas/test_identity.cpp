/*
 * Checks how canvas objects are named, numbered, looked up and read back. The first tests cover
 * pure functions for ids, catalog keys and labels; those on the IdentityStore fixture pair an
 * IDRegistry with a real SQLite store in a temporary directory. The registry answers from two
 * separate sources: an index of live objects by id, and nodes built from stored rows on demand.
 * HeldRows puts prepared rows in front of the database for the length of a scope, and row_written
 * must follow a write so that the held copy is dropped. Several tests give held rows values that
 * differ from the stored ones, so the answer reveals its source.
 */
#include "core/canvas/hierarchy.h"
#include "core/canvas/identity/catalog_key.h"
#include "core/canvas/identity/display_label.h"
#include "core/canvas/identity/display_number_allocator.h"
#include "core/canvas/identity/id_manager.h"
#include "core/canvas/identity/id_registry.h"
#include "core/diagnostics/logger.h"
#include "core/models/node_factory.h"

#include "sqlite_object_store.h"
#include "test_canvas_items.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// The list is a function-local static and outlives a single test, so a test that captures log
// lines clears it first.
QStringList& captured_lines()
{
    static QStringList lines;
    return lines;
}

void capture(const QByteArray& line) { captured_lines().append(QString::fromUtf8(line)); }

// Each test gets its own directory, database and registry, so rows and indexed objects do not
// carry over between tests. A failed assertion in SetUp keeps the test body from running on a
// store that did not open.
class IdentityStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("case.qhproj");
        ASSERT_TRUE(store.open(path));
        ids.set_store(&store);
    }

    // Declaration order matters: members are destroyed in reverse, so the registry, which is
    // handed a raw pointer to the store, goes first, then the store, and the directory with the
    // database file last.
    QTemporaryDir dir;
    QString path;
    SqliteObjectStore store;
    IDRegistry ids;
};

} // namespace

TEST(IdManager, IdsKeepThePrefixAsGiven)
{
    // The space in the prefix survives, followed by an underscore and twelve lowercase hex digits.
    // Without a prefix the underscore goes as well.
    const QRegularExpression spaced(QStringLiteral("^highlight box_[0-9a-f]{12}$"));
    EXPECT_TRUE(spaced.match(IDManager::new_id(QStringLiteral("highlight box"))).hasMatch());
    const QRegularExpression bare(QStringLiteral("^[0-9a-f]{12}$"));
    EXPECT_TRUE(bare.match(IDManager::new_id()).hasMatch());
    EXPECT_NE(IDManager::new_id(QStringLiteral("slide")), IDManager::new_id(QStringLiteral("slide")));
    EXPECT_EQ(STAGE_CANVAS_ID, "stage_canvas");
}

TEST(CatalogKey, WindowsAndPosixRules)
{
    // The platform is an argument rather than a build setting, so Windows and POSIX rules are both
    // tested on whatever system runs this.
    struct Case
    {
        const char* path;
        const char* project;
        bool windows;
        const char* key;
    };
    // Inside the project the key is relative, outside it the full path. Windows rules turn
    // backslashes into slashes, lower the case and compare without case; POSIX rules keep the
    // case, so "Alpha" is not inside "alpha". Dot segments are resolved first:
    // "c:/cases/ALPHA/x/../y.pdf" becomes "y.pdf". The project must match on a whole path segment,
    // which keeps "/cases/alpha2" out of "/cases/alpha". An empty project makes no path relative.
    const Case cases[] = {
        {"C:\\Cases\\Alpha\\Exhibits\\Ex1.PDF", "C:\\Cases\\Alpha", true, "exhibits/ex1.pdf"},
        {"D:\\Linked\\a.pdf", "C:\\Cases\\Alpha", true, "d:/linked/a.pdf"},
        {"c:/cases/ALPHA/x/../y.pdf", "C:\\Cases\\Alpha", true, "y.pdf"},
        {"/cases/alpha/Exhibits/Ex1.pdf", "/cases/alpha", false, "Exhibits/Ex1.pdf"},
        {"/elsewhere/a.pdf", "/cases/alpha", false, "/elsewhere/a.pdf"},
        {"/cases/alpha2/a.pdf", "/cases/alpha", false, "/cases/alpha2/a.pdf"},
        {"/cases/alpha/a.pdf", "", false, "/cases/alpha/a.pdf"},
        {"/cases/Alpha/a.pdf", "/cases/alpha", false, "/cases/Alpha/a.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(catalog_key(c.path, c.project, c.windows), QString::fromLatin1(c.key)) << c.path;
    // A document reference follows the same inside-or-outside rule: relative within the project,
    // the full path elsewhere or when no project is given.
    EXPECT_EQ(document_reference("/cases/alpha/Exhibits/Ex1.PDF", "/cases/alpha", false), "Exhibits/Ex1.PDF");
    EXPECT_EQ(document_reference("/outside/a.pdf", "/cases/alpha", false), "/outside/a.pdf");
    EXPECT_EQ(document_reference("/cases/alpha/a.pdf", "", false), "/cases/alpha/a.pdf");
}

TEST(DisplayLabels, NumberedAndNextNumber)
{
    // A number is added only if it is a positive whole number. True is not taken for 1 and 2.5 is
    // not rounded; in both cases the trimmed name stands alone. A blank name yields an empty label
    // even with a valid number.
    EXPECT_EQ(numbered("Callout", 2), "Callout 2");
    EXPECT_EQ(numbered(" Callout ", QVariant()), "Callout");
    EXPECT_EQ(numbered("Callout", 0), "Callout");
    EXPECT_EQ(numbered("Callout", true), "Callout");
    EXPECT_EQ(numbered("Callout", 2.5), "Callout");
    EXPECT_EQ(numbered("   ", 3), "");
    EXPECT_EQ(next_number({}), 1);
    // The lowest free number is chosen, not the highest plus one: 1, 2 and 4 leave 3.
    EXPECT_EQ(next_number({1, 2, 4}), 3);
}

TEST(DisplayLabels, AllocatorSeedsOncePerScopeAndIgnoresBadSeeds)
{
    int seed_calls = 0;
    DisplayNumberAllocator allocator([&](const QString& scope, const QString& type) {
        ++seed_calls;
        if (scope == "page" && type == "Line")
            return QVariantList{1, 2, 4, 0, -1, true, 3.5};
        return QVariantList{};
    });
    EXPECT_EQ(allocator.allocate("page", "Line"), 3);
    // 3 was just reserved and 4 came from the seed, so the next free number is 5.
    EXPECT_EQ(allocator.allocate("page", "Line"), 5);
    EXPECT_EQ(allocator.allocate("page", "Line"), 6);
    EXPECT_EQ(seed_calls, 1);
    // Numbers are kept for each pair of scope and type, so this asks for a second seed and starts
    // at 1.
    EXPECT_EQ(allocator.allocate("page", "Callout"), 1);
    EXPECT_EQ(allocator.reserved_for("page", "Line"), (QSet<int>{1, 2, 3, 4, 5, 6}));
    // Asking about an unknown pair gives an empty set and does not seed it; the final count of
    // three calls depends on that.
    EXPECT_TRUE(allocator.reserved_for("other", "Line").isEmpty());
    allocator.reset();
    EXPECT_EQ(allocator.allocate("page", "Line"), 3);
    // One call for Line, one for Callout, and one for Line again after reset forgot both the seeds
    // and the numbers handed out.
    EXPECT_EQ(seed_calls, 3);
}

TEST(DisplayLabels, ResolveWalksParentsWithGuards)
{
    captured_lines().clear();
    set_log_sink_for_tests(capture);
    const QHash<QString, QVariant> own{
        {"a", "Callout 2"}, {"b", ""}, {"c", "Ex. 14, p.3"}, {"s", QVariantMap{{"x", 1}}}};
    const QHash<QString, QVariant> parents{{"a", "b"}, {"b", "c"}, {"loop1", "loop2"}, {"loop2", "loop1"}, {"s", "c"}};
    // Throws for one id to stand for a failing lookup; ids beginning with "loop" are their own
    // label, which makes the two-object cycle visible in the result.
    auto own_of = [&](const QString& id) -> QVariant {
        if (id == "boom")
            throw std::runtime_error("secret case name");
        return own.value(id, id.startsWith("loop") ? QVariant(id) : QVariant());
    };
    auto parent_of = [&](const QString& id) { return parents.value(id); };
    // The walk goes a, b, c. The empty label of b is skipped without leaving a doubled separator,
    // and the walk still continues to its parent.
    EXPECT_EQ(display_label::resolve("a", own_of, parent_of), QString::fromUtf8("Callout 2 \u2014 Ex. 14, p.3"));
    // loop2 names loop1 as its parent; an id already visited ends the walk, so each label appears
    // once.
    EXPECT_EQ(display_label::resolve("loop1", own_of, parent_of), QString::fromUtf8("loop1 \u2014 loop2"));
    // The own value of s is a map, not text. It is logged and skipped, and the parent's label is
    // used alone.
    EXPECT_EQ(display_label::resolve("s", own_of, parent_of), "Ex. 14, p.3");
    // An exception from the lookup does not reach the caller; with no parent to continue to, the
    // label is empty.
    EXPECT_EQ(display_label::resolve("boom", own_of, parent_of), "");

    // A chain of ten objects is cut after eight links.
    auto chain_own = [](const QString& id) { return QVariant(id); };
    // Links n1 to n2 and so on up to n10, which has no parent, so the chain would end by itself
    // after ten labels if nothing cut it.
    auto chain_parent = [](const QString& id) -> QVariant {
        const int n = id.mid(1).toInt();
        return n < 10 ? QVariant(QStringLiteral("n%1").arg(n + 1)) : QVariant();
    };
    EXPECT_EQ(display_label::resolve("n1", chain_own, chain_parent).split(LABEL_SEPARATOR).size(), 8);
    // The sink is set for the whole process; without this line later tests would go on writing
    // into the captured list.
    set_log_sink_for_tests(nullptr);

    const QString log_text = captured_lines().join("\n");
    EXPECT_TRUE(log_text.contains("display label lookup answered QVariantMap, not text"));
    EXPECT_TRUE(log_text.contains("display label lookup failed (")) << log_text.toStdString();
    // The failure is logged without the exception's message, since that text can contain names
    // from the user's own data.
    EXPECT_FALSE(log_text.contains("secret case name"));
}

TEST_F(IdentityStore, IndexingWritesNothingAndReadsBuildTheStoredNode)
{
    // An empty id with no model and no object is accepted and reported as success.
    EXPECT_TRUE(ids.register_object("", nullptr, nullptr));
    auto live = std::make_unique<TestRectItem>("line_1", "Line", QRectF(0, 0, 10, 10));
    ids.index_live("line_1", live.get());
    EXPECT_TRUE(store.get_all_objects().isEmpty()) << "the index writes no row";
    // Being indexed as a live object does not give an id a model; models come from stored rows,
    // and there is none yet.
    EXPECT_FALSE(ids.get_model("line_1"));

    // No row exists at this point, so update_object also serves to create one.
    ASSERT_TRUE(store
                    .update_object("line_1",
                                   {{"object_type", "Line"},
                                    {"parent_id", "pdf_aaa"},
                                    {"z_index", 7},
                                    {"is_locked", 1},
                                    {"metadata_json", R"({"identity":{"element_name":"Line"}})"}})
                    .ok());
    const NodePtr read = ids.get_model("line_1");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->parent_id.value_or(""), "pdf_aaa");
    EXPECT_EQ(read->z_index, 7);
    EXPECT_EQ(read->metadata_map()["identity"].toMap()["element_name"].toString(), "Line");
    // The integer column comes back as a boolean on the node.
    EXPECT_TRUE(read->is_locked);
    EXPECT_FALSE(ids.get_model("missing"));
    // Storing and reading the row leaves the live index alone: the id still leads to the same
    // item.
    EXPECT_EQ(ids.find_by_id("line_1"), live.get());
}

TEST_F(IdentityStore, MalformedMetadataReadsAsEmpty)
{
    // The same row is overwritten on each pass, so every read must parse the new text. Bad
    // metadata costs only the metadata: the node itself is still built.
    for (const char* text : {"", "{not json", "[1,"}) {
        ASSERT_TRUE(store.update_object("bad", {{"object_type", "Line"}, {"metadata_json", text}}).ok());
        const NodePtr node = ids.get_model("bad");
        ASSERT_TRUE(node);
        EXPECT_TRUE(node->metadata_map().isEmpty()) << text;
    }
}

// The stored bytes parse to what the same document read as text parses to:
// objects as they are, scalars and arrays wrapped, bad text empty, and bad
// UTF-8 with its sequences replaced as a string would have them.
TEST(MetadataJson, StoredBytesParseAsTheTextDoes)
{
    // The name is used only in failure messages. The number 9007199254740993 is 2^53 + 1, the
    // first whole number a double cannot hold, so a parser that went through doubles on just one
    // of the two paths would show up.
    const QList<std::pair<const char*, QByteArray>> cases{
        {"object", R"({"identity":{"element_name":"Rectangle","display_no":3},"transform":{"x":1.5,"y":-2}})"},
        {"object padded", "  \n{\"a\":[1,2.25,true,null,\"x\"]}\t "},
        {"nested arrays", R"({"points":[{"anchor":[0,0]},{"anchor":[60,40]}],"big":9007199254740993})"},
        {"escapes", R"({"name":"tab\tquote\"\u00e9\ud83d\ude00"})"},
        {"object then garbage", R"({"a":1} x)"},
        {"two objects", R"({"a":1}{"b":2})"},
        {"scalar number", "42"},
        {"scalar string", R"("text")"},
        {"array", "[1,2]"},
        {"empty", ""},
        {"blank", "   "},
        {"cut short", R"({"a":)"},
        {"bad utf-8 in a string", QByteArray("{\"a\":\"x\xff\xfey\"}")},
    };
    for (const auto& [name, bytes] : cases) {
        // The text form is the yardstick; raw bytes and bytes wrapped in a variant must both agree
        // with it.
        const QVariant from_text = IDRegistry::metadata_from_json(QVariant(QString::fromUtf8(bytes)));
        EXPECT_EQ(IDRegistry::metadata_from_json(bytes), from_text) << name;
        EXPECT_EQ(IDRegistry::metadata_from_json(QVariant(bytes)), from_text) << name;
    }
    // The loop would also pass if every form came back empty, so this checks real nested content
    // once.
    EXPECT_EQ(IDRegistry::metadata_from_json(QByteArray(R"({"a":{"b":[1]}})")).toMap()["a"].toMap()["b"].toList(),
              QVariantList{1});
}

// Held rows answer reads without the database; a row the registry says it
// wrote is dropped, and nothing is held once the scope ends.
TEST_F(IdentityStore, HeldRowsAnswerReadsUntilAWriteTouchesThem)
{
    ASSERT_TRUE(store.update_object("box_1", {{"object_type", "Highlight Box"}, {"z_index", 1}}).ok());
    ASSERT_TRUE(store.update_object("box_2", {{"object_type", "Highlight Box"}, {"z_index", 2}}).ok());
    QVariantMap held_1 = *store.get_object("box_1");
    held_1.insert("z_index", 10); // tells a held answer from a read
    QVariantMap held_2 = *store.get_object("box_2");
    held_2.insert("z_index", 20);
    {
        // The object has to be named: an unnamed temporary would end the scope at the end of its
        // own statement.
        const HeldRows held(ids, {held_1, held_2});
        ASSERT_NE(ids.rows(), nullptr);
        EXPECT_EQ(ids.store(), &store) << "writers are handed the store itself";
        EXPECT_EQ(ids.get_model("box_1")->z_index, 10);
        EXPECT_EQ(ids.get_model("box_1"), ids.get_model("box_1")) << "one node per held row";
        EXPECT_EQ(ids.rows()->get_object("box_2")->value("z_index").toInt(), 20);

        // Written directly to the store, which does not inform the registry; until row_written is
        // called the held value 10 would still answer.
        ASSERT_TRUE(store.update_object("box_1", {{"z_index", 3}}).ok());
        ids.row_written("box_1");
        EXPECT_EQ(ids.get_model("box_1")->z_index, 3) << "the write dropped the held row";
        EXPECT_EQ(ids.get_model("box_2")->z_index, 20);
        // The held row is the stored row: writing it back needs no database.
        EXPECT_TRUE(ids.held_row_holds("box_2", {{"z_index", 20}, {"not_a_column", 1}}));
        EXPECT_FALSE(ids.held_row_holds("box_2", {{"z_index", 2}}));
        // False even though the database does contain 3: without a held row the question is not
        // settled by reading, so the caller writes.
        EXPECT_FALSE(ids.held_row_holds("box_1", {{"z_index", 3}})) << "a dropped row answers nothing";
    }
    // After the scope the registry reads from the store again, and the altered copies leave no
    // trace in it.
    EXPECT_EQ(ids.rows(), &store);
    EXPECT_FALSE(ids.held_row_holds("box_2", {{"z_index", 20}}));
    EXPECT_EQ(ids.get_model("box_2")->z_index, 2);
}

// Nodes built ahead (a worker's parse) answer for their rows by position;
// a row without one is parsed here, and a write still drops the held node.
TEST_F(IdentityStore, HeldRowsTakeNodesBuiltAheadByPosition)
{
    for (const char* id : {"box_1", "box_2"})
        ASSERT_TRUE(store.update_object(id, {{"object_type", "Highlight Box"}, {"z_index", 1}}).ok());
    const QList<QVariantMap> rows{*store.get_object("box_1"), *store.get_object("box_2")};
    const NodePtr ahead = IDRegistry::node_from_row(rows[1]);
    QList<qsizetype> asked;
    {
        // An empty pointer means that no node was prepared for this position, and the registry
        // parses the row itself.
        const HeldRows held(ids, rows, [&](qsizetype i) {
            asked.append(i);
            return i == 1 ? ahead : NodePtr();
        });
        EXPECT_EQ(ids.get_model("box_2"), ahead);
        const NodePtr parsed = ids.get_model("box_1");
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->object_id, "box_1");
        EXPECT_EQ(ids.get_model("box_1"), parsed) << "parsed once";
        // The positions show that nodes are fetched at first use, in the order of the reads, and
        // not again for the second read of box_1.
        EXPECT_EQ(asked, (QList<qsizetype>{1, 0}));
        ASSERT_TRUE(store.update_object("box_2", {{"z_index", 4}}).ok());
        // Dropping applies to a node built ahead just as to a parsed one; otherwise the old
        // z_index of 1 would come back.
        ids.row_written("box_2");
        EXPECT_EQ(ids.get_model("box_2")->z_index, 4);
    }
}

// Rows kept over several scopes (a hydration's steps and its finish): each
// scope answers only for its range, and a row a write touched is never
// answered again, by that scope or a later one.
TEST_F(IdentityStore, HeldRowSourcesAnswerTheirRangeAndForgetWrittenRows)
{
    // Rows are found by position, so drop only marks a row as gone and leaves the list as it is,
    // keeping the other positions valid. find may still return the position of a dropped row; row
    // then answers null for it. The marks live in the source, not in the scope, which is how a
    // later scope knows about earlier writes.
    struct Rows final : HeldRowSource
    {
        QList<QVariantMap> rows;
        std::vector<bool> gone;
        qsizetype find(const QString& id) const override
        {
            for (qsizetype i = 0; i < rows.size(); ++i)
                if (rows[i].value("object_id").toString() == id)
                    return i;
            return -1;
        }
        const QVariantMap* row(qsizetype i) const override { return gone[size_t(i)] ? nullptr : &rows[i]; }
        NodePtr node(qsizetype i) override { return IDRegistry::node_from_row(rows[i]); }
        void drop(qsizetype i) override { gone[size_t(i)] = true; }
    } source;
    for (int i = 1; i <= 3; ++i) {
        const QString id = QStringLiteral("box_%1").arg(i);
        ASSERT_TRUE(store.update_object(id, {{"object_type", "Highlight Box"}, {"z_index", i}}).ok());
        QVariantMap held = *store.get_object(id);
        held.insert("z_index", 10 * i); // tells a held answer from a read
        source.rows.append(held);
    }
    // Sized before the first scope opens, because row and drop index this vector without checking.
    source.gone.assign(3, false);
    {
        // The range begins at position 1, so box_1 at position 0 is read from the database and
        // answers 1 instead of the held 10.
        const HeldRows step(ids, source, 1, 2);
        EXPECT_EQ(ids.get_model("box_1")->z_index, 1) << "before the range: read";
        EXPECT_EQ(ids.get_model("box_2")->z_index, 20);
        ASSERT_TRUE(store.update_object("box_2", {{"z_index", 4}}).ok());
        ids.row_written("box_2");
        EXPECT_EQ(ids.get_model("box_2")->z_index, 4);
    }
    EXPECT_EQ(ids.get_model("box_3")->z_index, 3) << "nothing held between scopes";
    {
        // Uses the same source again: box_2 is within this range but still marked as gone, so it
        // answers 4 from the database, not the held 20.
        const HeldRows finish(ids, source, 0, 3);
        EXPECT_EQ(ids.get_model("box_1")->z_index, 10);
        EXPECT_EQ(ids.get_model("box_2")->z_index, 4) << "a later scope does not undo the write";
        EXPECT_EQ(ids.get_model("box_3")->z_index, 30);
        EXPECT_TRUE(ids.held_row_holds("box_3", {{"z_index", 30}}));
        EXPECT_FALSE(ids.held_row_holds("box_1", {{"z_index", 1}})) << "held, with its own value";
    }
}

TEST_F(IdentityStore, LiveObjectsAreWeakAndUnregisterPurgesTasks)
{
    QObject guard;
    QStringList purged;
    ids.set_task_purger([&](const QString& id) { purged.append(id); }, &guard);

    auto first = std::make_unique<TestRectItem>("callout_1", "Callout", QRectF(0, 0, 10, 10));
    // Two objects may share one id, as when the same stored object is shown twice.
    auto second = std::make_unique<TestRectItem>("callout_1", "Callout", QRectF(0, 0, 10, 10));
    ids.register_object("callout_1", nullptr, first.get());
    // Registering the same object again adds no second entry, hence the count of two below. The
    // earliest registered one answers find_by_id.
    ids.register_object("callout_1", nullptr, first.get());
    ids.register_object("callout_1", nullptr, second.get());
    EXPECT_EQ(ids.find_all_by_id("callout_1").size(), 2);
    EXPECT_EQ(ids.find_by_id("callout_1"), first.get());

    // Destroyed without being unregistered: the registry must forget it by itself rather than
    // return a dangling pointer. This does not run the purger, as the final list shows.
    first.reset();
    EXPECT_EQ(ids.find_all_by_id("callout_1"), QList<QObject*>{second.get()});

    ids.unregister("callout_1", second.get());
    EXPECT_EQ(ids.find_by_id("callout_1"), nullptr);
    // The purger runs even for an id that was never registered, so tasks queued for it are dropped
    // all the same.
    ids.unregister("never_seen");
    EXPECT_EQ(purged, (QStringList{"callout_1", "never_seen"}));
}

TEST(IdentityDrag, OnlyAnnotationsAndShapesGoIntoPages)
{
    TestRectItem annotation("a", "Callout", {}, nullptr, "ANNOTATION");
    TestRectItem shape("s", "Rounded Rectangle", {}, nullptr, "SHAPE");
    TestRectItem media("m", "Image", {}, nullptr, "MEDIA");
    TestRectItem bare("b", "Thing", {}, nullptr, "");
    // Without a container there is no entity type to ask, so the answer rests on the item's
    // dynamic properties: refused as it stands, accepted once is_shape is set.
    bare.set_has_container(false);
    EXPECT_TRUE(hierarchy::is_safe_to_drag_into_pdf(&annotation));
    EXPECT_TRUE(hierarchy::is_safe_to_drag_into_pdf(&shape));
    EXPECT_FALSE(hierarchy::is_safe_to_drag_into_pdf(&media));
    EXPECT_FALSE(hierarchy::is_safe_to_drag_into_pdf(&bare));
    bare.setProperty("is_shape", true);
    EXPECT_TRUE(hierarchy::is_safe_to_drag_into_pdf(&bare));
    EXPECT_FALSE(hierarchy::is_safe_to_drag_into_pdf(nullptr));
}

namespace {

// Has a name only through its container, to reach the fallback in type_of.
class ContainerNamedItem : public CanvasObjectItem
{
public:
    QString container_element_name() const override { return QStringLiteral("Callout"); }
};

} // namespace

TEST(IdentityKinds, TypeOfAnItemFallsBackToItsContainer)
{
    ContainerNamedItem item;
    EXPECT_EQ(type_of(&item), "Callout");
    TestRectItem named("l", "Line", {});
    EXPECT_EQ(type_of(&named), "Line");
    CanvasObjectItem bare;
    // With neither a name of its own nor a container there is no type, and the result is an empty
    // optional rather than an empty string. A null item gives the same.
    bare.set_has_container(false);
    EXPECT_FALSE(type_of(&bare).has_value());
    EXPECT_FALSE(type_of(static_cast<const CanvasObjectItem*>(nullptr)).has_value());
}
