/*
 * Pushes commands that write to a shared log, so the log shows what really ran while signal spies
 * show what was announced.
 */
#include "core/undo/undo_manager.h"

#include <QSignalSpy>
#include <QUndoCommand>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

// Holds the log by reference, so the log must exist whenever the command is run or undone.
// Removing the last word is right only because a stack undoes in reverse order. The word doubles
// as the command text that the signals carry.
struct Append : QUndoCommand
{
    Append(QStringList& log, const QString& word) : QUndoCommand(word), log(log), word(word) {}
    void redo() override { log << word; }
    void undo() override { log.removeLast(); }
    QStringList& log;
    QString word;
};

} // namespace

TEST(UndoManager, PushUndoRedoAnnounceTheirText)
{
    UndoManager um;
    QStringList log;
    QSignalSpy pushed(&um, &UndoManager::command_pushed);
    QSignalSpy undone(&um, &UndoManager::undone);
    QSignalSpy redone(&um, &UndoManager::redone);
    QSignalSpy can_undo(&um, &UndoManager::can_undo_changed);

    um.push(new Append(log, "Add Callout"));
    um.push(new Append(log, "Rename"));
    EXPECT_EQ(log, (QStringList{"Add Callout", "Rename"})); // redo ran at push
    ASSERT_EQ(pushed.count(), 2);
    EXPECT_EQ(pushed.at(1).at(0).toString(), QStringLiteral("Rename"));
    EXPECT_GE(can_undo.count(), 1);

    um.undo();
    EXPECT_EQ(log, QStringList{"Add Callout"});
    ASSERT_EQ(undone.count(), 1);
    EXPECT_EQ(undone.at(0).at(0).toString(), QStringLiteral("Rename"));
    um.redo();
    ASSERT_EQ(redone.count(), 1);
    EXPECT_EQ(redone.at(0).at(0).toString(), QStringLiteral("Rename"));
    EXPECT_EQ(log.size(), 2);

    // Exhausted stack: nothing happens, nothing is announced.
    um.redo();
    EXPECT_EQ(redone.count(), 1);
    um.clear();
    // Clearing empties the stack, so this undo finds no command and the count of undone stays at
    // 1.
    um.undo();
    EXPECT_EQ(undone.count(), 1);
    EXPECT_EQ(um.stack()->count(), 0);
}
