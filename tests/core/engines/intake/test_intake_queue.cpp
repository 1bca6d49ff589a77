/*
 * Tests the queue that hands planned files to a copy worker one at a time. take_next moves the
 * first waiting file into flight and finish_current forgets it, while promote, files_ahead_of and
 * drain work on what is still waiting. The last test calls the queue from two threads at once, so
 * its methods must do their own locking.
 */
#include "core/engines/intake/intake_queue.h"

#include <QSet>
#include <QThread>

#include <atomic>

#include <gtest/gtest.h>

using namespace intake;

namespace {

QList<PlannedFile> ten_files()
{
    QList<PlannedFile> files;
    for (int i = 1; i <= 10; ++i)
        files << PlannedFile{QStringLiteral("/src/%1.pdf").arg(i),
                             QStringLiteral("/c/Exhibits/%1.pdf").arg(i),
                             "Exhibits",
                             true,
                             true,
                             false};
    return files;
}

// Must build the same path as ten_files, because the queue finds files by destination.
QString dest(int i) { return QStringLiteral("/c/Exhibits/%1.pdf").arg(i); }

} // namespace

TEST(IntakeQueue, PromotionChangesWhatComesNextNeverTheFileInFlight)
{
    IntakeQueue queue(ten_files());
    ASSERT_EQ(queue.take_next()->dest, dest(1));
    queue.finish_current();
    ASSERT_EQ(queue.take_next()->dest, dest(2)); // in flight
    EXPECT_TRUE(queue.promote(dest(7)));
    EXPECT_FALSE(queue.promote(dest(2))); // in flight
    // The return value tells whether the order changed, so promoting the file that is already
    // first gives false.
    EXPECT_FALSE(queue.promote(dest(7))); // already first
    EXPECT_FALSE(queue.promote(dest(1))); // finished
    EXPECT_FALSE(queue.promote("/c/Exhibits/none.pdf"));
    EXPECT_FALSE(queue.promote(QString()));
    queue.finish_current();
    EXPECT_EQ(queue.take_next()->dest, dest(7));
    queue.finish_current();
    EXPECT_EQ(queue.take_next()->dest, dest(3));
    // Files 1, 2, 7 and 3 have been taken, which leaves six.
    EXPECT_EQ(queue.remaining(), 6);
}

TEST(IntakeQueue, FilesAheadCountsTheFileInFlight)
{
    IntakeQueue queue(ten_files());
    EXPECT_EQ(queue.files_ahead_of(dest(1)), 0); // first, nothing in flight
    EXPECT_EQ(queue.files_ahead_of(dest(4)), 3);
    queue.take_next();
    EXPECT_EQ(queue.files_ahead_of(dest(1)), 0); // in flight
    // File 2 is first in the queue but still waits for the one in flight, so it counts one ahead.
    EXPECT_EQ(queue.files_ahead_of(dest(2)), 1);
    queue.finish_current();
    EXPECT_FALSE(queue.files_ahead_of(dest(1)).has_value()); // finished
    EXPECT_EQ(queue.files_ahead_of(dest(2)), 0);
    EXPECT_FALSE(queue.files_ahead_of(QString()).has_value());
}

TEST(IntakeQueue, DrainEmptiesTheQueueButNotTheFileInFlight)
{
    IntakeQueue queue(ten_files());
    queue.take_next();
    const QList<PlannedFile> drained = queue.drain();
    ASSERT_EQ(drained.size(), 9);
    EXPECT_EQ(drained.first().dest, dest(2));
    EXPECT_EQ(queue.remaining(), 0);
    EXPECT_EQ(queue.files_ahead_of(dest(1)), 0);
    queue.finish_current();
    EXPECT_FALSE(queue.take_next().has_value());
    EXPECT_FALSE(queue.files_ahead_of(dest(1)).has_value());
}

TEST(IntakeQueue, ConcurrentPromotionsNeverLoseOrRepeatAFile)
{
    QList<PlannedFile> files;
    for (int i = 0; i < 2000; ++i)
        files << PlannedFile{QString::number(i), QStringLiteral("/d/%1").arg(i), "Scrap", true, false, false};
    IntakeQueue queue(files);
    std::atomic_bool done{false};
    QStringList taken;
    QThread* worker = QThread::create([&] {
        // Only this thread touches the list of taken files until wait() returns, so the list needs
        // no lock.
        while (auto next = queue.take_next()) {
            taken << next->dest;
            queue.finish_current();
        }
        done = true;
    });
    worker->start();
    for (int i = 1999; i >= 0 && !done; i -= 7) {
        queue.promote(QStringLiteral("/d/%1").arg(i));
        // The answer depends on timing and is ignored; the call is there to read the queue while
        // the worker changes it.
        queue.files_ahead_of(QStringLiteral("/d/%1").arg(i));
    }
    worker->wait();
    delete worker;
    EXPECT_EQ(taken.size(), 2000);
    // The set catches what the size can't: one file lost and another repeated would still add up
    // to 2000.
    EXPECT_EQ(QSet<QString>(taken.begin(), taken.end()).size(), 2000);
}
