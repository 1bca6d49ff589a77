// The end of a registry batch commits every moved object's geometry in one
// transaction on the case file, writes the same rows and sends the same
// signals as one commit per write, and a refused row loses no other.
#include "canvas_item_fixture.h"

#include "core/document/case_document.h"
#include "core/storage/project_database.h"
#include "core/storage/sqlite_connection.h"

#include <sqlite3.h>

namespace {

constexpr int N = 12;

int count_commit(void* counter)
{
    ++*static_cast<int*>(counter);
    return 0; // let the commit go on
}

} // namespace

class BatchCommit : public CanvasItemFixture
{
protected:
    void SetUp() override
    {
        CanvasItemFixture::SetUp();
        for (int i = 0; i < N; ++i)
            boxes.append(box(QStringLiteral("Box"), QStringLiteral("box_%1").arg(i)));
        sqlite3_commit_hook(handle(), &count_commit, &commits);
    }
    void TearDown() override
    {
        sqlite3_commit_hook(handle(), nullptr, nullptr);
        document.set_collaborators({});
        CanvasItemFixture::TearDown();
    }
    // The case document writes the registry's rows.
    void registry_started() override
    {
        CaseDocument::Collaborators parts;
        parts.database = db;
        parts.registry = matrix.get();
        document.set_collaborators(parts);
    }
    void reopen_case()
    {
        document.set_collaborators({});
        reopen();
    }
    sqlite3* handle() const { return db->core().project_conn()->handle(); }

    // Every box moves to (100 + 10 i + shift, 200) and takes a new size; the
    // commits and announcements counted are those of the batch's end.
    bool drag(double shift)
    {
        matrix->begin_batch_update();
        for (int i = 0; i < N; ++i) {
            boxes[i]->setPos(100 + 10 * i + shift, 200);
            boxes[i]->set_rect(QRectF(0, 0, 30 + i, 20 + shift));
        }
        commits = 0;
        updates = 0;
        return matrix->end_batch_update();
    }

    CaseDocument document;
    QList<BoxItem*> boxes;
    int commits = 0;
    int updates = 0;
};

TEST_F(BatchCommit, OneTransactionWritesEveryRowAndTheSameSignals)
{
    QObject::connect(matrix.get(), &MatrixSlideObjects::node_updated, matrix.get(), [&](NodePtr) { ++updates; });

    // The same saves outside a batch: each write commits on its own.
    for (int i = 0; i < N; ++i) {
        boxes[i]->setPos(100 + 10 * i + 1, 200);
        boxes[i]->set_rect(QRectF(0, 0, 30 + i, 20 + 1));
    }
    commits = 0;
    updates = 0;
    ASSERT_TRUE(matrix->save_all_node_positions());
    const int per_write_commits = commits;
    const int per_write_updates = updates;
    EXPECT_GE(per_write_commits, N) << "at least one commit per object";
    EXPECT_GE(per_write_updates, N);

    ASSERT_TRUE(drag(2));
    EXPECT_EQ(commits, 1) << "the whole batch is one commit";
    EXPECT_EQ(updates, per_write_updates) << "the same announcements as before";

    for (int i = 0; i < N; ++i) {
        const QVariantMap r = row(boxes[i]->object_id());
        EXPECT_DOUBLE_EQ(r.value("rel_x").toDouble(), 100 + 10 * i + 2) << i;
        EXPECT_DOUBLE_EQ(r.value("rel_w").toDouble(), 30 + i) << i;
        EXPECT_DOUBLE_EQ(section(boxes[i]->object_id(), "transform").value("height").toDouble(), 22) << i;
    }

    // A reopened case reads all N rows back.
    const QStringList ids = [&] {
        QStringList out;
        for (BoxItem* b : boxes)
            out.append(b->object_id());
        return out;
    }();
    boxes.clear();
    sqlite3_commit_hook(handle(), nullptr, nullptr);
    reopen_case();
    sqlite3_commit_hook(handle(), &count_commit, &commits);
    for (int i = 0; i < N; ++i) {
        const QVariantMap r = row(ids[i]);
        ASSERT_FALSE(r.isEmpty()) << i;
        EXPECT_DOUBLE_EQ(r.value("rel_x").toDouble(), 100 + 10 * i + 2) << i;
        EXPECT_DOUBLE_EQ(r.value("rel_y").toDouble(), 200) << i;
        EXPECT_DOUBLE_EQ(r.value("rel_h").toDouble(), 22) << i;
    }
}

TEST_F(BatchCommit, ARefusedRowLosesNoOtherObject)
{
    // The case file refuses any change to one object's row.
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(handle(),
                           "CREATE TRIGGER refuse_box_3 BEFORE UPDATE ON canvas_objects "
                           "WHEN OLD.object_id = 'box_3' BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, &error),
              SQLITE_OK)
        << (error ? error : "");
    EXPECT_FALSE(drag(5)) << "the refusal is reported";
    EXPECT_EQ(commits, 1);
    for (int i = 0; i < N; ++i) {
        const double x = row(QStringLiteral("box_%1").arg(i)).value("rel_x").toDouble();
        if (i == 3)
            EXPECT_NE(x, 100 + 10 * i + 5);
        else
            EXPECT_DOUBLE_EQ(x, 100 + 10 * i + 5) << i;
    }
}
