// The one restore path with the presentation service wired as the window
// wires it; the case file is checked through a second connection.
#include "case_fixture.h"

#include "core/presentation/slide_rows.h"
#include "core/presentation_service/presentation_service.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/storage/file_closer.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_statement.h"
#include "core/storage/storage_error.h"
#include "core/storage/slide_store.h"
#include "core/storage/object_store.h"
#include "ui/panels/presentation_timeline/timeline_header.h"
#include "ui/panels/presentation_timeline/timeline_list_view.h"
#include "ui/panels/presentation_timeline/timeline_row.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QProcess>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <set>

namespace {

// The window's presentation half on top of the case runtime.
struct LoaderRig
{
    // The collaborators are raw pointers into rt and to the snackbar. Both are declared before
    // service, so service is destroyed first and never outlives what it points to.
    LoaderRig()
    {
        service = std::make_unique<PresentationService>();
        PresentationService::Collaborators c;
        c.pdf_canvas = rt.canvas.get();
        c.matrix = rt.matrix;
        c.selection_manager = context().selection_manager;
        c.presentation_manager = rt.presentation.get();
        c.presentation_timeline = rt.timeline.get();
        c.status_snackbar = &snackbar;
        c.document = &rt.document;
        service->initialize(c);
        // A selected tile becomes a slide switch here. The service is also the context object of
        // the connection, so the raw pointer in the lambda is not used after the service is gone.
        QObject::connect(rt.timeline.get(), &UIPresentationTimeline::slide_selected, service.get(),
                         [s = service.get()](const SlidePtr& slide) { s->request_slide_switch(SlideId(slide->id)); });
        rt.loader.set_presentation_service(service.get());
        rt.loader.set_snackbar(&snackbar);
    }

    // Returns a set, so a test compares which objects are on the canvas whatever order they are
    // held in.
    std::set<QString> shown() const
    {
        std::set<QString> ids;
        for (const auto& [id, item] : rt.live_objects())
            ids.insert(id);
        return ids;
    }

    // A click on a slide's tile.
    void pick(const QString& slide_id)
    {
        // Emits the view's own clicked signal, so the pick takes the whole way through the
        // timeline to the service. indexOf gives -1 for a row without the slide, and the search
        // moves on to the next row.
        for (TimelineRow* row : std::as_const(rt.timeline->rows))
            if (const int at = int(row->slide_ids().indexOf(slide_id)); at >= 0) {
                emit row->view->clicked(row->model->index(at, 0));
                return;
            }
        ADD_FAILURE() << "no tile for " << slide_id.toStdString();
    }

    // Takes entry 0 of the history and drops what stands before the first " - ". An empty history
    // gives an empty string.
    QString last_notice() const { return snackbar.history().value(0).section(" - ", 1); }

    CaseRuntime rt;
    StatusSnackbar snackbar;
    std::unique_ptr<PresentationService> service;
};

// Another program's view of the case file.
QVariantList read_rows(const QString& project, const char* sql)
{
    // Uses a connection of its own, so the rows are what has been committed to the case and not
    // what the application holds in memory. It is closed on return.
    SqliteConnection conn;
    conn.open(project, SqliteConnection::Mode::ReadOnly);
    return conn.prepare(sql).all_rows();
}

void write_sql(const QString& project, const char* sql)
{
    // The text may hold several statements. The connection is separate from the application's, so
    // this also works while the case is open or held read-only there.
    SqliteConnection conn;
    conn.open(project, SqliteConnection::Mode::ReadWrite);
    conn.exec(sql);
}

QByteArray sha256_of_file(const QString& path)
{
    // Gives an empty array when the file cannot be opened.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

QStringList column(const QVariantList& rows, const char* name)
{
    // Numbers come out as text, so an order of 0 is compared with "0". A name the row does not
    // have gives an empty string.
    QStringList out;
    for (const QVariant& row : rows)
        out.append(row.toMap().value(QString::fromLatin1(name)).toString());
    return out;
}

} // namespace

TEST(ProjectLoader, ACaseOfObjectRowsOnlyGetsItsSlidesAndShowsTheirObjects)
{
    LoaderRig rig;
    // Written before slides had rows: the file holds object rows and nothing else.
    const QString project = rig.rt.db->create_case_project("Legacy", rig.rt.cases.path());
    // A plain CREATE TABLE fails if the table is there already, so this has to run before the case
    // is opened for the first time.
    write_sql(project,
              "CREATE TABLE canvas_objects (object_id TEXT PRIMARY KEY, object_type TEXT, slide_id TEXT,"
              " parent_id TEXT, rel_x REAL DEFAULT 0.0, rel_y REAL DEFAULT 0.0, rel_w REAL DEFAULT 0.0,"
              " rel_h REAL DEFAULT 0.0, rel_rect_x REAL DEFAULT 0.0, rel_rect_y REAL DEFAULT 0.0,"
              " rotation REAL DEFAULT 0.0, z_index INTEGER DEFAULT 0, is_locked INTEGER DEFAULT 0,"
              " metadata_json TEXT DEFAULT NULL);"
              "INSERT INTO canvas_objects (object_id, object_type, slide_id, rel_x, rel_y) VALUES"
              " ('x1', 'Ellipse', 'slide_late', 10, 20), ('x2', 'Ellipse', 'slide_early', 30, 40),"
              " ('x3', 'Ellipse', 'slide_late', 50, 60), ('x4', 'Ellipse', '', 70, 80);");

    // Both rounds must give the same result; a second deck or repeated slides in round 1 would
    // mean that the upgrade had run again.
    for (int round = 0; round < 2; ++round) { // the upgrade, then a plain reopen
        ASSERT_TRUE(rig.rt.switch_to(project)) << round;
        EXPECT_TRUE(rig.rt.loader.restore_error().isEmpty()) << rig.rt.loader.restore_error().toStdString();
        EXPECT_EQ(rig.last_notice(), "Success: Loaded 'Legacy'") << round;

        const QVariantList slides = read_rows(project, "SELECT * FROM slides ORDER BY slide_order");
        // Slides are ordered by where they first appear among the objects: x1 puts slide_late
        // first, although slide_early sorts before it. The empty slide id of x4 makes no slide.
        EXPECT_EQ(column(slides, "slide_id"), (QStringList{"slide_late", "slide_early"})) << round;
        EXPECT_EQ(column(slides, "slide_order"), (QStringList{"0", "1"}));
        EXPECT_EQ(column(slides, "page_number"), (QStringList{"0", "1"}));
        const QVariantList decks = read_rows(project, "SELECT * FROM decks");
        ASSERT_EQ(decks.size(), 1) << round;
        EXPECT_EQ(decks.first().toMap().value("title").toString(), "Deck 1");
        ASSERT_EQ(rig.rt.timeline->rows.size(), 1);
        EXPECT_EQ(rig.rt.timeline->rows.first()->slide_ids(), (QStringList{"slide_late", "slide_early"}));

        EXPECT_EQ(rig.service->current_slide_id, "slide_late");
        EXPECT_EQ(rig.rt.document.active_slide(), SlideId("slide_late"));
        // x1 and x3 share the slide. x4 belongs to none and is not shown.
        EXPECT_EQ(rig.shown(), (std::set<QString>{"x1", "x3"}));
        rig.pick("slide_early");
        EXPECT_EQ(rig.service->current_slide_id, "slide_early");
        EXPECT_EQ(rig.shown(), std::set<QString>{"x2"});
    }
}

TEST(ProjectLoader, ANewCaseStoresItsFirstDeckSoARenameOfItLasts)
{
    LoaderRig rig;
    const QString project = rig.rt.make_case("Fresh", {}, {});
    const QString other = rig.rt.make_case("Other", {{"o1", "slide_o", "", 0, 0, 0}}, {"slide_o"});

    ASSERT_TRUE(rig.rt.switch_to(project));
    EXPECT_EQ(rig.last_notice(), "Success: Opened 'Fresh' (new)");
    ASSERT_EQ(rig.rt.timeline->rows.size(), 1);
    TimelineRow* row = rig.rt.timeline->rows.first();
    QVariantList decks = read_rows(project, "SELECT * FROM decks");
    ASSERT_EQ(decks.size(), 1);
    // The deck in the file and the row on screen must have the same id, or a rename sent from the
    // row would not find its deck.
    EXPECT_EQ(decks.first().toMap().value("deck_id").toString(), row->deck_id);
    EXPECT_EQ(decks.first().toMap().value("title").toString(), "Deck 1");
    EXPECT_EQ(decks.first().toMap().value("deck_order").toInt(), 0);
    ASSERT_EQ(rig.rt.presentation->slides().size(), 1);
    EXPECT_EQ(rig.service->current_slide_id, rig.rt.presentation->slides().first()->id);
    EXPECT_EQ(row->slide_ids(), QStringList{rig.service->current_slide_id});
    const QVariantList slides = read_rows(project, "SELECT slide_id, deck_id, slide_order FROM slides");
    ASSERT_EQ(slides.size(), 1) << "the blank slide is stored as it is made";
    EXPECT_EQ(slides.first().toMap().value("slide_id").toString(), rig.service->current_slide_id);
    EXPECT_EQ(slides.first().toMap().value("deck_id").toString(), row->deck_id);
    EXPECT_EQ(slides.first().toMap().value("slide_order").toInt(), 0);
    const QString first_slide = rig.service->current_slide_id;

    emit row->header->title_changed("Depositions");
    // Read while the case is still open, so the new title must be stored at once and not only on
    // closing.
    EXPECT_EQ(column(read_rows(project, "SELECT title FROM decks"), "title"), QStringList{"Depositions"});

    // Going to another case and back rebuilds the timeline from the file, so the title and slide
    // checked next are the stored ones.
    ASSERT_TRUE(rig.rt.switch_to(other));
    ASSERT_TRUE(rig.rt.switch_to(project));
    ASSERT_EQ(rig.rt.timeline->rows.size(), 1);
    EXPECT_EQ(rig.rt.timeline->rows.first()->title(), "Depositions");
    EXPECT_EQ(read_rows(project, "SELECT * FROM decks").size(), 1);
    EXPECT_EQ(rig.service->current_slide_id, first_slide) << "opened again on the slide it was made with";
    EXPECT_EQ(read_rows(project, "SELECT * FROM slides").size(), 1);
}

TEST(ProjectLoader, SlidesOfADeckWithoutARowKeepItAndTheRowIsStored)
{
    LoaderRig rig;
    // The first deck was never stored; the second was.
    const QString project = rig.rt.make_case("Decks", {}, {});
    // Opened through the database alone. The loader would store the deck row whose absence is
    // being set up.
    rig.rt.db->open_project(project);
    const struct
    {
        const char* slide;
        const char* deck;
    } slides[] = {{"s1", "deck_first"}, {"s2", "deck_second"}, {"s3", "deck_first"}};
    for (int i = 0; i < 3; ++i) {
        SlideRecord record;
        record.slide_order = i;
        record.deck_id = QString::fromLatin1(slides[i].deck);
        rig.rt.db->slides().save_slide(QString::fromLatin1(slides[i].slide), record);
    }
    // Only deck_second gets a row; deck_first exists just as an id on s1 and s3.
    rig.rt.db->slides().save_deck("deck_second", "Exhibits", 1);
    rig.rt.db->close_project();

    ASSERT_TRUE(rig.rt.switch_to(project));
    const QList<TimelineRow*>& rows = rig.rt.timeline->rows;
    ASSERT_EQ(rows.size(), 2);
    // The missing deck is made from the slides' deck ids and comes first, since s1 is the first
    // slide. s1 and s3 are gathered in it although s2 lies between them.
    EXPECT_EQ(rows.at(0)->deck_id, "deck_first");
    EXPECT_EQ(rows.at(0)->slide_ids(), (QStringList{"s1", "s3"}));
    EXPECT_EQ(rows.at(1)->deck_id, "deck_second");
    EXPECT_EQ(rows.at(1)->title(), "Exhibits");
    EXPECT_EQ(rows.at(1)->slide_ids(), QStringList{"s2"});
    const QVariantList decks = read_rows(project, "SELECT * FROM decks ORDER BY deck_order");
    EXPECT_EQ(column(decks, "deck_id"), (QStringList{"deck_first", "deck_second"}));
    // The deck without a row gets the default title, while the stored title of the other is kept.
    EXPECT_EQ(column(decks, "title"), (QStringList{"Deck 1", "Exhibits"}));
    // Ordered by slide id, this is s1, s2, s3: storing the missing row did not move any slide to
    // another deck.
    EXPECT_EQ(column(read_rows(project, "SELECT deck_id FROM slides ORDER BY slide_id"), "deck_id"),
              (QStringList{"deck_first", "deck_second", "deck_first"}));
}

TEST(ProjectLoader, ADamagedSlideRowOpensTheSlidesBeforeItAndSaysSo)
{
    LoaderRig rig;
    const QString project = rig.rt.make_case(
        "Damaged", {{"one_box", "slide_one", "", 5, 5, 0}, {"three_box", "slide_three", "", 7, 7, 0}},
        {"slide_one", "slide_two", "slide_three"});
    // A sound open first leaves slide_one current, so the empty current slide seen below is the
    // result of the damaged open.
    ASSERT_TRUE(rig.rt.switch_to(project));
    ASSERT_EQ(rig.service->current_slide_id, "slide_one");

    // The first damage is state text that does not parse. The second makes the state valid again
    // and puts an array where the metadata should be an object, so that only this second fault is
    // left to find.
    const char* damages[] = {"UPDATE slides SET state_json='{not json' WHERE slide_id='slide_two'",
                             "UPDATE slides SET state_json='{}', metadata_json='[1, 2]' WHERE slide_id='slide_two'"};
    for (const char* damage : damages) {
        write_sql(project, damage);
        // Counted before the open, since a success notice would add an entry.
        const qsizetype notices = rig.snackbar.history().size();
        ASSERT_TRUE(rig.rt.switch_to(project)) << "the case is open" << damage;
        EXPECT_TRUE(rig.rt.loader.restore_error().startsWith("SlideRowError: ")) << damage;
        EXPECT_TRUE(rig.rt.loader.restore_error().contains("slide_two"));
        EXPECT_EQ(rig.snackbar.history().size(), notices) << "not told it loaded";
        // Reading goes in slide order and ends at slide_two, so slide_three is missing too
        // although its own row is sound.
        ASSERT_EQ(rig.rt.presentation->slides().size(), 1);
        EXPECT_TRUE(rig.service->current_slide_id.isEmpty()) << "no slide is current that is not shown";

        // The slide before the damage is still reachable.
        rig.pick("slide_one");
        EXPECT_EQ(rig.service->current_slide_id, "slide_one");
        EXPECT_EQ(rig.shown(), std::set<QString>{"one_box"});
    }
}

// A case whose slide rows cannot all be read shows what it can and takes no
// edit: the file is byte for byte what it was, and the next case is writable.
TEST(ProjectLoader, ACaseWithADamagedSlideRowIsHeldReadOnlyAndItsFileStaysAsItWas)
{
    LoaderRig rig;
    const QString project = rig.rt.make_case("Held", {{"one_box", "slide_one", "", 5, 5, 0}},
                                             {"slide_one", "slide_two", "slide_three"});
    const QString other = rig.rt.make_case("Sound", {}, {"slide_s"});
    QProcess damage;
    // Needs the sqlite3 command on the path. The process has ended before the hash is taken, so it
    // no longer writes to the file.
    damage.start("sqlite3", {project, "UPDATE slides SET state_json='{not json' WHERE slide_id='slide_two'"});
    ASSERT_TRUE(damage.waitForFinished(30000));
    ASSERT_EQ(damage.exitCode(), 0);
    const QByteArray before = sha256_of_file(project);

    ASSERT_TRUE(rig.rt.switch_to(project));
    EXPECT_TRUE(rig.rt.loader.restore_error().startsWith("SlideRowError: "));
    EXPECT_TRUE(rig.rt.db->is_read_only()) << "held read-only";
    // This row exists only on screen: the last check of the test finds no deck stored in the file.
    ASSERT_EQ(rig.rt.timeline->rows.size(), 1) << "its deck shows";

    // Edits as the panels and the canvas make them: each is refused.
    emit rig.rt.timeline->rows.first()->header->title_changed("Depositions");
    EXPECT_FALSE(rig.rt.db->objects().update_object("one_box", {{"rel_x", 99.0}}));
    EXPECT_THROW(rig.rt.db->slides().save_slide("slide_new"), StorageError);
    EXPECT_THROW(rig.rt.db->set_project_meta("court", "Northern District"), StorageError);

    // The hash is compared only after leaving the case, because closing a case normally stores its
    // slides and that must not happen here either.
    ASSERT_TRUE(rig.rt.switch_to(other));
    EXPECT_FALSE(rig.rt.db->is_read_only()) << "the next case takes edits";
    EXPECT_EQ(sha256_of_file(project), before) << "the damaged file is byte-identical";
    EXPECT_TRUE(read_rows(project, "SELECT * FROM decks").isEmpty()) << "not even its deck was stored";
}

// Pages of garbage over the object table: the whole file is read before
// anything is written, so the case opens held read-only and nothing of the
// open reaches it (not the deck row a sound open stores, not the set-up).
TEST(ProjectLoader, ACaseWithGarbageOverItsObjectPagesIsHeldBeforeAnyWriteAndStaysByteForByte)
{
    LoaderRig rig;
    std::vector<CaseRuntime::Object> objects;
    // Even numbers go to slide_one and odd ones to slide_two, so both slides have objects in the
    // damaged table.
    for (int i = 0; i < 600; ++i)
        objects.push_back({QStringLiteral("box_%1").arg(i), i % 2 ? "slide_two" : "slide_one", "", double(i), 5, i});
    const QString project = rig.rt.make_case("Garbled", objects, {"slide_one", "slide_two"});
    const QString other = rig.rt.make_case("Sound", {}, {"slide_s"});
    // With a journal beside it, part of the case could lie outside the main file, and overwriting
    // pages by their position would not be enough.
    ASSERT_FALSE(QFileInfo::exists(project + "-wal"));
    const QVariantList root = read_rows(project, "SELECT rootpage FROM sqlite_master WHERE name='canvas_objects'");
    ASSERT_EQ(root.size(), 1);
    const qint64 page = root.first().toMap().value("rootpage").toLongLong();
    const qint64 page_size = read_rows(project, "PRAGMA page_size").first().toMap().value("page_size").toLongLong();
    // Page 1 holds the SQLite file header and the schema table. The damage has to stay behind it,
    // or the file would not be recognised as a database at all.
    ASSERT_GT(page, 1);
    // What the reads above left beside the file is no part of the case.
    for (const char* suffix : {"-wal", "-shm"})
        QFile::remove(project + suffix);
    {
        // The block closes the file, and so flushes its buffer, before the hash is taken.
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray garbage(int(page_size * 3), '\0');
        // The fixed seed gives the same garbage in every run. The generator fills 32-bit words, so
        // the byte count is divided by 4: three pages of 4096 bytes are 3072 words.
        QRandomGenerator(61).fillRange(reinterpret_cast<quint32*>(garbage.data()), garbage.size() / 4);
        // SQLite numbers pages from 1, so page 5 with pages of 4096 bytes starts at byte 16384.
        ASSERT_TRUE(file.seek((page - 1) * page_size));
        ASSERT_EQ(file.write(garbage), garbage.size());
    }
    const QByteArray before = sha256_of_file(project);

    ASSERT_TRUE(rig.rt.switch_to(project)) << "the case opens";
    EXPECT_TRUE(rig.rt.db->is_damaged());
    EXPECT_TRUE(rig.rt.db->is_read_only()) << "held read-only";
    EXPECT_EQ(rig.rt.presentation->slides().size(), 2) << "its slides show";
    EXPECT_THROW(rig.rt.db->slides().save_slide("slide_new"), StorageError);

    ASSERT_TRUE(rig.rt.switch_to(other));
    EXPECT_FALSE(rig.rt.db->is_damaged());
    EXPECT_FALSE(rig.rt.db->is_read_only()) << "the next case takes edits";
    EXPECT_EQ(sha256_of_file(project), before) << "the damaged file is byte-identical";
    // An ordinary open for writing can leave a journal or shared-memory file beside the case, so
    // their absence is checked as well as the hash.
    for (const char* companion : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFileInfo::exists(project + companion)) << companion;
}

TEST(ProjectLoader, ACaseOpensAndClosesAfterTheTimelinePanelHasGone)
{
    LoaderRig rig;
    const QString project = rig.rt.make_case("Panelless", {{"x1", "s1", {}, 10, 20, 0}, {"x2", "s2", {}, 30, 40, 1}},
                                             {"s1", "s2"});
    // The loader, the unloader and the service hold the panel only through
    // core's timeline interface; its deletion must read as no timeline.
    rig.rt.timeline.reset();

    ASSERT_TRUE(rig.rt.switch_to(project));
    EXPECT_TRUE(rig.rt.loader.restore_error().isEmpty()) << rig.rt.loader.restore_error().toStdString();
    // Without a timeline the first slide must still become current and show its objects, so the
    // loader cannot depend on a tile being selected.
    EXPECT_EQ(rig.service->current_slide_id, "s1");
    EXPECT_EQ(rig.rt.document.active_slide(), SlideId("s1"));
    EXPECT_EQ(rig.shown(), std::set<QString>{"x1"});
    // Closing takes the same path without the panel and still has to clear the canvas.
    rig.rt.unloader.run();
    EXPECT_TRUE(rig.shown().empty());
}

// Other damage a case file meets: each is told truly (opened held
// read-only, or refused) and nothing of the open, nor of leaving it again,
// changes the file or what lies beside it.
namespace {

enum class Damage {
    Truncated,
    HeaderGarbage,
    SlidesPages,
    IndexPage,
    GarbageWalBeside,
    CommittedWalBeside,
    NotSqlite,
    ZeroBytes,
    ReadOnlyOnDisk,
};

struct DamageRow
{
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    Damage damage;
    // Whether switch_to is expected to succeed. A case that does open must then be held read-only.
    bool opens;
};

// Overwrites in place and keeps the bytes around the range; a file that does not exist is created,
// which is how the garbage journal comes about. The count should be a multiple of 4, since whole
// 32-bit words are filled. It returns void because the ASSERT macros need that, and a failure in
// here does not by itself stop the calling test.
void write_garbage(const QString& path, qint64 at, qint64 bytes, quint32 seed)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray garbage(int(bytes), '\0');
    QRandomGenerator(seed).fillRange(reinterpret_cast<quint32*>(garbage.data()), garbage.size() / 4);
    ASSERT_TRUE(file.seek(at));
    ASSERT_EQ(file.write(garbage), garbage.size());
}

// The condition is put into the query as it stands, so it must be complete SQL. The result is 0
// when nothing matches; real pages are numbered from 1.
qint64 root_page(const QString& project, const QString& where)
{
    const QVariantList rows = read_rows(project, ("SELECT rootpage FROM sqlite_master WHERE " + where).toUtf8());
    return rows.isEmpty() ? 0 : rows.first().toMap().value("rootpage").toLongLong();
}

// Every file of the case folder beside the case, by name, with its content.
std::map<std::string, std::string> companions(const QString& project)
{
    // A file that does not exist gets no entry, so comparing two of these maps finds a companion
    // that was created or removed as well as one that changed. The content is represented by the
    // first 12 hex digits of its hash.
    std::map<std::string, std::string> found;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        if (QFileInfo::exists(project + suffix))
            found[suffix] = sha256_of_file(project + suffix).toHex().left(12).toStdString();
    return found;
}

class DamagedCaseOpen : public ::testing::TestWithParam<DamageRow>
{
};

} // namespace

TEST_P(DamagedCaseOpen, IsToldTrulyAndLeavesTheFileAndItsCompanionsAsTheyWere)
{
    const DamageRow row = GetParam();
    LoaderRig rig;
    std::vector<CaseRuntime::Object> objects;
    for (int i = 0; i < 600; ++i)
        objects.push_back({QStringLiteral("box_%1").arg(i), i % 2 ? "slide_two" : "slide_one", "", double(i), 5, i});
    QStringList slides;
    // With the two named slides added below this makes 402 rows, so that the slides table is not a
    // tiny one when its pages are damaged.
    for (int i = 0; i < 400; ++i)
        slides.append(QStringLiteral("slide_%1").arg(i));
    slides << "slide_one"
           << "slide_two";
    const QString project = rig.rt.make_case("Harmed", objects, slides);
    const QString other = rig.rt.make_case("Sound", {}, {"slide_s"});
    // Waits until the case file is closed; before that a journal may still lie beside it and the
    // check below would fail.
    file_closer::wait_for(project);
    ASSERT_FALSE(QFileInfo::exists(project + "-wal"));
    // The page size and root pages have to be read now, while the file is whole, because the
    // damage may leave the schema unreadable.
    const qint64 page_size = read_rows(project, "PRAGMA page_size").first().toMap().value("page_size").toLongLong();
    const qint64 objects_root = root_page(project, "name='canvas_objects'");
    ASSERT_GT(objects_root, 1);
    const qint64 slides_root = root_page(project, "name='slides'");
    const qint64 index_root = root_page(project, "type='index' AND tbl_name='slides'");
    // What the reads above left beside the file is no part of the case.
    for (const char* suffix : {"-wal", "-shm"})
        QFile::remove(project + suffix);
    switch (row.damage) {
    case Damage::Truncated: {
        QFile file(project);
        // Keeps the first six tenths: of 100 pages, 60 are left. The header survives, but pages
        // that it and the tables refer to are gone.
        ASSERT_TRUE(file.resize(file.size() * 6 / 10));
        break;
    }
    case Damage::HeaderGarbage:
        // The SQLite header is 100 bytes long and starts with the text that identifies the format,
        // so 96 bytes of garbage leave nothing to recognise the file by.
        write_garbage(project, 0, 96, 7);
        break;
    case Damage::SlidesPages:
        // Hits the root page of the slides table and the page after it, and leaves the header and
        // schema alone.
        write_garbage(project, (slides_root - 1) * page_size, page_size * 2, 8);
        break;
    case Damage::IndexPage:
        // Checked only here, because the other kinds of damage do not use the index page.
        ASSERT_GT(index_root, 1);
        write_garbage(project, (index_root - 1) * page_size, page_size, 9);
        break;
    case Damage::GarbageWalBeside:
        write_garbage(project, (objects_root - 1) * page_size, page_size * 3, 10);
        // There is no journal at this point, so this call creates one of pure garbage. It must
        // still be there, unchanged, after the case is closed.
        write_garbage(project + "-wal", 0, 4096 * 3, 11);
        break;
    case Damage::CommittedWalBeside: {
        // Left as a process killed mid-session leaves them: frames committed
        // to the journal, not yet in the file.
        const QString live = project + ".live";
        ASSERT_TRUE(QFile::copy(project, live));
        {
            SqliteConnection writer;
            writer.open(live, SqliteConnection::Mode::ReadWrite);
            // Turns off the automatic checkpoint, so the update below stays in the journal and is
            // not carried over into the main file.
            writer.exec("PRAGMA wal_autocheckpoint=0");
            writer.exec("UPDATE slides SET slide_order = slide_order + 1000 WHERE slide_id = 'slide_1'");
            ASSERT_TRUE(QFileInfo::exists(live + "-wal"));
            // The copies are made while the writer is still open: closing the last connection
            // checkpoints the journal into the file and deletes it. The -shm file is not copied,
            // as SQLite can rebuild it from the journal.
            for (const char* suffix : {"", "-wal", "-shm"})
                QFile::remove(project + suffix);
            ASSERT_TRUE(QFile::copy(live, project));
            ASSERT_TRUE(QFile::copy(live + "-wal", project + "-wal"));
        }
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(live + suffix);
        // Comes after the copy, which would otherwise replace the damaged pages with sound ones.
        write_garbage(project, (objects_root - 1) * page_size, page_size * 3, 12);
        break;
    }
    case Damage::NotSqlite: {
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 27 bytes repeated 200 times are 5400, longer than a database header, so the file must be
        // refused for its content and not for being too short.
        file.write(QByteArray("Meeting notes, not a case.\n").repeated(200));
        break;
    }
    case Damage::ZeroBytes: {
        QFile file(project);
        // Opening with Truncate is enough to empty the file. SQLite itself takes a file of no
        // bytes for a new, empty database, so the loader has to refuse it on its own account.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        break;
    }
    case Damage::ReadOnlyOnDisk:
        // The garbage is written first, since the permissions set next no longer allow it.
        write_garbage(project, (objects_root - 1) * page_size, page_size * 3, 13);
        ASSERT_TRUE(QFile::setPermissions(project, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        break;
    }
    // Taken after the damage, so it includes a journal that was placed there on purpose.
    const std::map<std::string, std::string> before = companions(project);

    EXPECT_EQ(rig.rt.switch_to(project), row.opens);
    if (row.damage == Damage::ZeroBytes) {
        EXPECT_EQ(rig.rt.loader.open_error(), QStringLiteral("empty")) << "refused as a file of no bytes";
    }
    if (row.opens) {
        EXPECT_TRUE(rig.rt.db->is_read_only()) << "held read-only";
        EXPECT_THROW(rig.rt.db->slides().save_slide("slide_new"), StorageError);
    }
    ASSERT_TRUE(rig.rt.switch_to(other));
    EXPECT_FALSE(rig.rt.db->is_read_only());
    // Everything is closed before the comparison, so anything written or tidied away on closing
    // would show as well.
    rig.rt.db->close_all();
    EXPECT_EQ(companions(project), before) << "the case file and its companions are byte for byte as they were";
    // Gives the owner back the right to write that the read-only damage took away.
    QFile::setPermissions(project, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Files that are cut short, empty or without a valid header are refused; those with damage only in
// table or index pages open and are held read-only. The comparison of the files applies to both
// groups.
INSTANTIATE_TEST_SUITE_P(ProjectLoader, DamagedCaseOpen,
                         ::testing::Values(DamageRow{"truncated", Damage::Truncated, false},
                                           DamageRow{"header_garbage", Damage::HeaderGarbage, false},
                                           DamageRow{"slides_pages", Damage::SlidesPages, true},
                                           DamageRow{"index_page", Damage::IndexPage, true},
                                           DamageRow{"garbage_wal_beside", Damage::GarbageWalBeside, true},
                                           DamageRow{"committed_wal_beside", Damage::CommittedWalBeside, true},
                                           DamageRow{"not_sqlite", Damage::NotSqlite, false},
                                           DamageRow{"zero_bytes", Damage::ZeroBytes, false},
                                           DamageRow{"read_only_on_disk", Damage::ReadOnlyOnDisk, true}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {
// Each row as one line of its values, for a readable difference.
std::vector<std::string> as_lines(const QVariantList& rows)
{
    // A QVariantMap runs through its keys in sorted order, so each line lists the columns by name
    // and not as selected. NULL is written out, which keeps it apart from an empty string.
    std::vector<std::string> lines;
    for (const QVariant& row : rows) {
        QStringList values;
        const QVariantMap map = row.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            values.append(it.key() + QLatin1Char('=') +
                          (it.value().isNull() ? QStringLiteral("NULL") : it.value().toString()));
        lines.push_back(values.join(QLatin1Char(' ')).toStdString());
    }
    return lines;
}
} // namespace

// Closing a case stores its slides: only a slide that changed is written.
// Rows as another writer left them (state "{}", places 10, 20, 30, 40) keep
// their bytes, a changed slide keeps its place among them, and a value put
// back after a save of another kind reaches the file.
TEST(ProjectLoader, StoringEverySlideWritesOnlyTheSlidesThatChanged)
{
    LoaderRig rig;
    const QString project = rig.rt.make_case("Kept", {}, {"s1", "s2", "s3", "s4"});
    // The place comes from the digits of the id: "s3" gives 3 and so 30. The gaps make it visible
    // if a save renumbers the slides from 0.
    write_sql(project,
              "INSERT INTO decks (deck_id, title, deck_order) VALUES ('deck_kept', 'Exhibits', 0);"
              "UPDATE slides SET deck_id = 'deck_kept', state_json = '{}', metadata_json = '{}',"
              " pdf_path = NULL, slide_order = 10 * CAST(substr(slide_id, 2) AS INTEGER)");
    // Sorted by id, so the entries 0 to 3 are s1 to s4 in the comparisons below.
    const char* all = "SELECT slide_id, deck_id, title, slide_order, page_number, pdf_path, state_json,"
                      " metadata_json FROM slides ORDER BY slide_id";
    const std::vector<std::string> before = as_lines(read_rows(project, all));
    ASSERT_EQ(before.size(), 4);
    ASSERT_TRUE(rig.rt.switch_to(project));
    PresentationManager& pm = *rig.rt.presentation;
    ASSERT_EQ(pm.slides().size(), 4);

    // Loading must not count as a change: a needless write would show as state text other than
    // "{}" or as a new place.
    ASSERT_TRUE(pm.save_all_slides());
    EXPECT_EQ(as_lines(read_rows(project, all)), before) << "nothing changed, nothing written";

    const auto slide = [&](const char* id) {
        for (const SlidePtr& s : pm.slides())
            if (s->id == QLatin1String(id))
                return s;
        return SlidePtr();
    };
    // A retitled slide; another zoomed, stored by a slide switch, and zoomed back.
    slide("s3")->title = QStringLiteral("Exhibit 7");
    SlidePtr zoomed = slide("s2");
    const double zoom = zoomed->state.zoom;
    zoomed->state.zoom = 2.5;
    // Stores the zoom of 2.5 directly, past save_all_slides. With the zoom put back, the slide
    // equals what was loaded but not what the file holds, so the next save has to compare with
    // what was stored last, or 2.5 would remain.
    rig.rt.db->slides().save_slide(zoomed->id, slide_rows::to_record(*zoomed, 20));
    zoomed->state.zoom = zoom;
    ASSERT_TRUE(pm.save_all_slides());

    const QVariantList after = read_rows(project, all);
    ASSERT_EQ(after.size(), 4);
    EXPECT_EQ(as_lines(after).at(0), before.at(0));
    EXPECT_EQ(as_lines(after).at(3), before.at(3));
    const QVariantMap s2 = after.at(1).toMap(), s3 = after.at(2).toMap();
    // Compares the decoded zoom and not the text, because s2 has been rewritten and need not read
    // "{}" any more.
    EXPECT_EQ(CanvasStateNode::from_json_text(s2.value("state_json").toString()).zoom, zoom)
        << "the zoom put back is stored";
    EXPECT_EQ(s2.value("slide_order").toInt(), 20);
    EXPECT_EQ(s3.value("title").toString(), "Exhibit 7");
    EXPECT_EQ(s3.value("slide_order").toInt(), 30) << "kept its place among the others";

    // Opens the case again, so the order now comes from the stored places and would show if a
    // rewritten slide had moved.
    ASSERT_TRUE(rig.rt.switch_to(project));
    QStringList order;
    for (const SlidePtr& s : pm.slides())
        order.append(s->id);
    EXPECT_EQ(order, (QStringList{"s1", "s2", "s3", "s4"}));
}
