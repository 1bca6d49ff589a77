/*
 * Runs a PreloadController against a real case database and a PreloadService whose render verb
 * only records, and checks what the controller queues and what it stores. The controller reads the
 * document listing and both clocks through lambdas over fixture fields, so a test changes them by
 * assigning a field. Effects on the queue are read from the service's pending count, and stored
 * hotness from the project meta value preload_hotness. No test here calls pump_once, so the counts
 * are of work queued, not done.
 */
#include "core/lifecycle/preload_controller.h"
#include "core/lifecycle/preload_service.h"
#include "core/registries/task_registry.h"
#include "core/storage/database_manager.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A real case file; documents are plain paths, never opened (runners record).
class Controller : public ::testing::Test
{
protected:
    void SetUp() override
    {
        owned_db = std::make_unique<DatabaseManager>(DatabaseManager::GLOBAL_DB_DIR());
        db = owned_db.get();
        project = db->create_case_project("Hot", cases.path());
        db->open_project(project);
        folder = db->get_project_dir();
        service = std::make_unique<PreloadService>(
            nullptr,
            PreloadService::Verbs{[this](const QString& p, int page) {
                                      rendered.append(qMakePair(p, page));
                                      return true;
                                  },
                                  [](const QString&, std::optional<int> known) { return known; },
                                  {},
                                  {}},
            &tasks);
        make_controller();
    }
    void TearDown() override { db->close_all(); }

    void make_controller()
    {
        // The lambdas read the fixture's fields when they are called, so assigning listed, now or
        // wall later also reaches a controller that is already built.
        controller = std::make_unique<PreloadController>(
            service.get(), nullptr, [this] { return listed; }, [] { return QStringList{"clip_1"}; },
            [this] { return now; }, [this] { return wall; });
        controller->set_database(db);
    }

    // A missing value or text that does not parse gives an empty object, so a test sees absent
    // keys here.
    QJsonObject stored() const
    {
        return QJsonDocument::fromJson(db->get_project_meta("preload_hotness").value_or(QString()).toUtf8()).object();
    }

    // Members are destroyed in reverse order: the controller goes before the service it points to,
    // the service before tasks, and the database before the directory its file lies in.
    QTemporaryDir cases;
    QTemporaryDir elsewhere;
    std::unique_ptr<DatabaseManager> owned_db;
    DatabaseManager* db = nullptr;
    QString project;
    QString folder;
    TaskRegistry tasks;
    std::unique_ptr<PreloadService> service;
    std::unique_ptr<PreloadController> controller;
    QList<QPair<QString, int>> listed;
    QList<QPair<QString, int>> rendered;
    double now = 1000.0;
    double wall = 1.7e9;
};

} // namespace

TEST_F(Controller, VisibleRowKeysPlaylistAndSelection)
{
    // P#page=3 gives page 2; a later plain row keeps it; each bound once.
    controller->on_visible_rows_changed({"/d/P#page=3", "/d/P", "/d/Q", "/d/R#page=x", "", "/d/S#page=0"});
    // P counts once for its two rows and the empty row is skipped, which leaves P, Q, R and S. The
    // unusable page numbers of R and S do not cost them their unit.
    EXPECT_EQ(service->pending(), 4); // a structure unit for each
    // Rows scrolled away go back to BULK; the queue never demotes.
    EXPECT_NO_THROW(controller->on_visible_rows_changed({"/d/Q"}));

    // A selected document is not re-submitted at VISIBLE.
    QObject picked;
    picked.setProperty("file_path", "/d/T");
    picked.setProperty("pdf_page_num", 4);
    QObject plain; // most canvas objects are not documents
    controller->on_selection_changed({&picked, &plain});
    const int before = service->pending();
    controller->on_visible_rows_changed({"/d/T#page=1"});
    EXPECT_EQ(service->pending(), before);

    // The playhead slot: 3 h of 4 h is 18, beyond the end is 23, no duration nothing.
    controller->set_video_preload_enabled(true);
    const qint64 hour = 3600 * 1000;
    const struct
    {
        // The first play adds a unit for clip_9. The second is past the end and adds none for the
        // same clip, and the third has a duration of 0, from which no slot can be worked out.
        qint64 pos, dur;
        int expected_added;
    } plays[] = {{3 * hour, 4 * hour, 1}, {9 * hour, 4 * hour, 0}, {1, 0, 0}};
    for (const auto& p : plays) {
        const int pending = service->pending();
        controller->on_playhead_moved("clip_9", p.pos, p.dur);
        EXPECT_EQ(service->pending() - pending, p.expected_added) << p.pos;
    }
}

TEST_F(Controller, HotnessPersistsRelativeAndNeverNamesLinkedFiles)
{
    const QString inside = QDir(folder).filePath("Exhibits/a.pdf");
    const QString linked = QDir(elsewhere.path()).filePath("Client Smith/letter.pdf");
    EXPECT_FALSE(controller->on_document_opened(inside, 10));
    EXPECT_FALSE(db->get_project_meta("preload_hotness").has_value()) << "the first open alone writes nothing";
    EXPECT_TRUE(controller->on_document_opened(inside, 10));
    // The linked file is opened twice, like the inside one, so its absence from the scores comes
    // from where it lies and not from too few opens.
    controller->on_document_opened(linked);
    EXPECT_TRUE(controller->on_document_opened(linked));

    const QJsonObject blob = stored();
    const QJsonObject scores = blob.value("scores").toObject();
    EXPECT_TRUE(scores.contains("Exhibits/a.pdf"));
    EXPECT_EQ(scores.size(), 1);
    const QString text = db->get_project_meta("preload_hotness").value_or(QString());
    EXPECT_FALSE(text.contains(elsewhere.path())) << text.toStdString();
    EXPECT_FALSE(text.contains("Smith"));
    EXPECT_DOUBLE_EQ(blob.value("saved_at").toDouble(), wall);
}

TEST_F(Controller, RestoredScoresAgeByWallClockAndFollowTheCaseFolder)
{
    // Written elsewhere: relative ids are joined to this folder; one half-life
    // ago halves each score (4.0 -> 2.0 hot, 2.5 -> 1.25 dropped).
    const QJsonObject blob{{"saved_at", wall - 1200.0},
                           {"scores", QJsonObject{{"Exhibits/a.pdf", 4.0}, {"Exhibits/b.pdf", 2.5}}}};
    db->set_project_meta("preload_hotness", QString::fromUtf8(QJsonDocument(blob).toJson()));
    // The stored blob holds scores but no lengths; the 30 pages come from this listing.
    listed = {{QDir(folder).filePath("Exhibits/a.pdf"), 30}};
    controller->on_project_opened(project);
    EXPECT_EQ(controller->hot_documents(), QStringList{QDir(folder).filePath("Exhibits/a.pdf")});
    EXPECT_EQ(controller->rewarmed(), 1);
    EXPECT_GT(service->pending(), 1) << "a hot document of known length queues its pages";

    // Damaged values start the case cold, without failing the open.
    const char* damaged[] = {"{not json", R"({"saved_at": 1, "scores": {"a.pdf": "hot"}})"};
    for (const char* value : damaged) {
        db->set_project_meta("preload_hotness", QString::fromLatin1(value));
        EXPECT_NO_THROW(controller->on_project_opened(project));
        EXPECT_TRUE(controller->hot_documents().isEmpty()) << value;
    }
    // Added documents are seeded at BULK without clearing loaded work.
    EXPECT_EQ(controller->on_documents_added({"/d/new.pdf", ""}), 1);
}
