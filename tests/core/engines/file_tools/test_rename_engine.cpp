/*
 * Checks batch renaming from single actions up to the finished plan. An action turns one stem into
 * another, and BatchRenameProcessor runs the actions in order over each stem, puts the extension
 * back and then marks entries that cannot be carried out. A marked entry keeps its old path and
 * names its problem, and execute() passes on only what is executable. Folder contents come from a
 * lister function, so no test depends on real files.
 */
#include "core/engines/file_tools/rename_plan.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QMap>

using namespace file_tools;

namespace {

// A folder listing given by the test, so planning touches no disk.
FolderLister listing(QMap<QString, QStringList> folders)
{
    // The map is captured by value because the returned function outlives the parameter. A folder
    // that is not in the map lists as empty, so nothing there counts as taken.
    return [folders](const QString& folder) { return folders.value(folder); };
}

QList<RenameEntry> plan_of(const QStringList& files, RenameActions actions, QMap<QString, QStringList> folders = {})
{
    return BatchRenameProcessor(files, std::move(actions), listing(std::move(folders))).plan();
}

// Returns the base pointer type so that different actions can stand together in one braced list.
template <class T, class... A>
std::shared_ptr<RenameAction> act(A&&... a)
{
    return std::make_shared<T>(std::forward<A>(a)...);
}

} // namespace

struct StemCase
{
    const char* name;
    std::shared_ptr<RenameAction> action;
    const char* stem;
    int index;
    const char* expected;
};

TEST(RenameActions, TurnStemsAsDocumented)
{
    // Sets the fields directly. A break_every of 0 means the count never restarts.
    auto numbering = [](QString position, int at, int break_every) {
        auto n = std::make_shared<NumberingAction>();
        n->position = std::move(position);
        n->at_index = at;
        n->break_every = break_every;
        return std::shared_ptr<RenameAction>(n);
    };
    auto negative = std::make_shared<NumberingAction>();
    negative->start = -7;
    auto insensitive = std::make_shared<ReplaceAction>(QStringLiteral("depo"), QStringLiteral("X"), false);
    // The index is zero-based and numbers start at 1 by default, so index 1 gives 0002. With a
    // break after 3, index 3 begins a new group at 0001. The width of four includes the sign,
    // which makes -7 into -007. The emoji takes two UTF-16 units, so inserting at unit 1 would
    // split it. Strip characters form a set, which is why -_a-b_- loses both ends in either order
    // but keeps its inner dash. Upper-casing may lengthen a stem, as ß becomes SS.
    const std::vector<StemCase> cases = {
        {"empty find inserts around every character", act<ReplaceAction>(QString(), QStringLiteral("-")), "abc", 0,
         "-a-b-c-"},
        {"empty find and empty replacement", act<ReplaceAction>(QString(), QString()), "abc", 0, "abc"},
        {"case-insensitive replace", insensitive, "DEPO_Depo_depo", 0, "X_X_X"},
        {"case-sensitive replace", act<ReplaceAction>(QStringLiteral("depo"), QStringLiteral("X")), "DEPO_depo", 0,
         "DEPO_X"},
        {"insert past the end appends", act<InsertAction>(QStringLiteral("!"), 100), "ab", 0, "ab!"},
        {"insert counts code points", act<InsertAction>(QStringLiteral("-"), 1), "\U0001F600x", 0, "\U0001F600-x"},
        {"delete clipped at the end", act<DeleteAction>(2, 100), "abcdef", 0, "ab"},
        {"delete past the end", act<DeleteAction>(9, 1), "abc", 0, "abc"},
        {"numbering suffix", numbering(QStringLiteral("suffix"), 0, 0), "photo", 0, "photo_0001"},
        {"numbering restarts", numbering(QStringLiteral("suffix"), 0, 3), "photo", 3, "photo_0001"},
        {"numbering at 2", numbering(QStringLiteral("at"), 2, 0), "abcdef", 0, "ab0001_cdef"},
        {"numbering at past end", numbering(QStringLiteral("at"), 10, 0), "abcdef", 0, "abcdef_0001"},
        {"numbering prefix", numbering(QStringLiteral("prefix"), 0, 0), "a", 1, "0002_a"},
        {"a negative number keeps its sign first", negative, "a", 0, "a_-007"},
        {"title case", act<CaseAction>(QStringLiteral("title")), "o'neil 3rd exhibit", 0, "O'Neil 3Rd Exhibit"},
        {"upper is full mapping", act<CaseAction>(QStringLiteral("upper")), "straße", 0, "STRASSE"},
        {"unknown case mode", act<CaseAction>(QStringLiteral("odd")), "AbC", 0, "AbC"},
        {"strip white space", act<StripAction>(), "  a b \t", 0, "a b"},
        {"strip chars", act<StripAction>(QStringLiteral("_-")), "-_a-b_-", 0, "a-b"},
        {"empty date format adds the separator", act<DateAction>(QString()), "a", 0, "a_"},
    };
    for (const StemCase& c : cases)
        EXPECT_EQ(c.action->apply(QString::fromUtf8(c.stem), c.index, 5), QString::fromUtf8(c.expected)) << c.name;
}

// The extension includes its dot, so stem and extension joined give the name back. A dot in first
// place starts a hidden file's name and not an extension.
TEST(RenamePlan, SplitsNamesAtTheLastDot)
{
    EXPECT_EQ(split_name(QStringLiteral("report.final.pdf")).stem, QStringLiteral("report.final"));
    EXPECT_EQ(split_name(QStringLiteral("report.final.pdf")).extension, QStringLiteral(".pdf"));
    EXPECT_EQ(split_name(QStringLiteral(".profile")).stem, QStringLiteral(".profile"));
    EXPECT_TRUE(split_name(QStringLiteral(".profile")).extension.isEmpty());
    EXPECT_TRUE(split_name(QStringLiteral("README")).extension.isEmpty());
}

TEST(RenamePlan, ProblemsKeepTheOldPathAndShowTheComputedName)
{
    const QStringList files{QStringLiteral("/d/a.txt"), QStringLiteral("/d/notes.txt")};
    auto entries = plan_of(files, {act<ReplaceAction>(QStringLiteral("a"), QStringLiteral("x/y"))});
    // Only the stem is changed: a becomes x/y and .txt is added again. The slash would send the
    // file into another folder, so the entry is refused, but new_name still shows the result to
    // the user.
    EXPECT_EQ(entries[0].problem, QLatin1String(problem::ILLEGAL));
    EXPECT_EQ(entries[0].new_path, files[0]);
    EXPECT_EQ(entries[0].new_name, QStringLiteral("x/y.txt"));

    entries = plan_of(files, {act<DeleteAction>(0, 100)});
    // Both stems become empty and would both end up as .txt, yet the entry reports the empty name
    // and not the collision.
    EXPECT_EQ(entries[1].problem, QLatin1String(problem::EMPTY));
    EXPECT_EQ(entries[1].new_path, files[1]);

    entries = plan_of(files, {act<DateAction>(QStringLiteral("%m/%d/%Y"))});
    for (const RenameEntry& e : entries)
        EXPECT_EQ(e.problem, QLatin1String(problem::ILLEGAL));
}

TEST(RenamePlan, RefusesControlCharactersAndDotNames)
{
    const QStringList files{QStringLiteral("/d/a.txt")};
    // QString(QChar(0)) is a string of one NUL character, not an empty string, so something really
    // is inserted.
    for (const QString& text : {QStringLiteral("\n"), QString(QChar(0)), QStringLiteral("\x7f")}) {
        const auto entries = plan_of(files, {act<InsertAction>(text, 0)});
        EXPECT_EQ(entries[0].problem, QLatin1String(problem::ILLEGAL));
        EXPECT_FALSE(entries[0].executable());
    }
    // The file has no extension, so the replacement becomes the whole name. The names . and ..
    // stand for the folder itself and its parent and can never be given to a file.
    const QStringList dots{QStringLiteral("/d/x")};
    for (const char* name : {".", ".."}) {
        const auto entries = plan_of(dots, {act<ReplaceAction>(QStringLiteral("x"), QString::fromLatin1(name))});
        EXPECT_EQ(entries[0].problem, QLatin1String(problem::ILLEGAL)) << name;
    }
    // With a.txt the name reaches 305 characters, more than the 255 that common file systems
    // allow.
    const auto long_name = plan_of(files, {act<InsertAction>(QString(300, QLatin1Char('z')), 0)});
    EXPECT_EQ(long_name[0].problem, QLatin1String(problem::ILLEGAL));
}

// Conflicts are judged against the other entries of the plan and against the folder listing. In
// the first case, cutting one character at index 1 turns both a1 and a2 into a.
TEST(RenamePlan, CollisionsAndTakenNames)
{
    // Both land on one target: both marked, neither runs.
    auto entries = plan_of({QStringLiteral("/d/a1.txt"), QStringLiteral("/d/a2.txt")}, {act<DeleteAction>(1, 1)});
    EXPECT_EQ(entries[0].problem, QLatin1String(problem::COLLISION));
    EXPECT_EQ(entries[1].problem, QLatin1String(problem::COLLISION));

    // b → c while c → d: b is refused (c is still there), c runs.
    entries = plan_of({QStringLiteral("/d/b"), QStringLiteral("/d/c")},
                      {act<ReplaceAction>(QStringLiteral("c"), QStringLiteral("d")),
                       act<ReplaceAction>(QStringLiteral("b"), QStringLiteral("c"))},
                      {{QStringLiteral("/d"), {QStringLiteral("b"), QStringLiteral("c")}}});
    // The order of the actions matters: c turns into d first, and only then b into c. The other
    // way round b would go on to d and collide with the other entry.
    EXPECT_EQ(entries[0].problem, QLatin1String(problem::EXISTS));
    EXPECT_TRUE(entries[1].executable());

    // A case-only change is a change and is never refused as taken.
    entries = plan_of({QStringLiteral("/d/A.txt")}, {act<CaseAction>(QStringLiteral("lower"))},
                      {{QStringLiteral("/d"), {QStringLiteral("A.txt")}}});
    // The listing still holds A.txt, but that is the very file being renamed, so it must not count
    // as an obstacle to its own new name.
    EXPECT_TRUE(entries[0].executable());
#ifndef Q_OS_WIN
    // Lowering A.txt beside a.txt: taken on Linux.
    entries = plan_of({QStringLiteral("/d/A.txt")}, {act<CaseAction>(QStringLiteral("lower"))},
                      {{QStringLiteral("/d"), {QStringLiteral("A.txt"), QStringLiteral("a.txt")}}});
    // Here a.txt is a second file, since names differing only in case are distinct, and the rename
    // would land on it.
    EXPECT_EQ(entries[0].problem, QLatin1String(problem::EXISTS));
#endif
}

TEST(RenamePlan, ExecuteHoldsOnlyExecutableEntriesAndALongDateIsWrittenWhole)
{
    const QStringList files{QStringLiteral("/d/a.txt"), QStringLiteral("/d/b.txt"), QStringLiteral("/d/c.txt")};
    const auto pairs = BatchRenameProcessor(files, {act<ReplaceAction>(QStringLiteral("b"), QStringLiteral("B"))},
                                            listing({}))
                           .execute();
    // The names a.txt and c.txt contain no b and stay as they are. An unchanged entry is not
    // executable, so one pair is left.
    ASSERT_EQ(pairs.size(), 1);
    EXPECT_EQ(pairs[0].second, QStringLiteral("/d/B.txt"));

    // A date longer than any small buffer is written whole.
    const QString huge = QString(600, QLatin1Char('Y')).replace(QLatin1Char('Y'), QStringLiteral("%Y"));
    // The format repeats %Y 600 times, which with a four-digit year expands to 2400 digits after
    // the a_ prefix.
    const QString year = QString::number(QDate::currentDate().year());
    const QString date = act<DateAction>(huge)->apply(QStringLiteral("a"), 0, 1);
    EXPECT_EQ(date, QStringLiteral("a_") + year.repeated(600));
    // The overlong names do not shorten the plan: it still has an entry for each file.
    EXPECT_EQ(plan_of(files, {act<DateAction>(huge)}).size(), 3);
}
