// What a crash report may carry: scrubbed text, a stable signature, one
// JSON form that is both previewed and sent, a size cap, and the outbox
// queue with its pruning.
#include "core/diagnostics/crash_bundle.h"
#include "core/diagnostics/crash_capture.h"
#include "core/diagnostics/crash_outbox.h"
#include "core/engines/diagnostics/crash_redactor.h"
#include "core/engines/diagnostics/crash_signature.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utime.h>

namespace {

// One row of the table below: the text to scrub, the two folders that get their own placeholders,
// and the result. An empty folder means that this placeholder takes no part.
struct RedactCase
{
    const char* name;
    const char* input;
    const char* home;
    const char* case_dir;
    const char* expected;
};

// Sets a file's modification time to the given number of days ago, since the outbox judges age and
// order by it. Fractions count: 0.1 day is 8640 seconds, far more than the one-second steps of
// utime.
void set_age_days(const QString& path, double days)
{
    const time_t when = time(nullptr) - time_t(days * 86400.0);
    utimbuf times{when, when};
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0);
}

} // namespace

// The case folder and home go first, whatever the separators and case;
// everything else that looks like a path keeps only its file type.
TEST(CrashRedactor, ScrubsFoldersAddressesUserNamesAndPaths)
{
    // In the first row the folder C:\Cases\Doe v Roe becomes "<CASE>", and the rest,
    // \Exhibits\doc.pdf, shrinks to "/<name>.pdf", so the folder in between goes too. A folder
    // matches only up to the end of a name: with the home /home/tj, /home/tjones/a.txt is not
    // below it and becomes "<name>.txt", with no "<HOME>".
    const RedactCase cases[] = {
        {"case folder with spaces", R"(open C:\Cases\Doe v Roe\Exhibits\doc.pdf failed)", "/home/tj",
         R"(C:\Cases\Doe v Roe)", "open <CASE>/<name>.pdf failed"},
        {"case folder in other separators and case", "at c:/cases/DOE V ROE/a.txt", "/home/tj", R"(C:\Cases\Doe v Roe)",
         "at <CASE>/<name>.txt"},
        {"home folder", "open /home/tj/app/notes.txt failed", "/home/tj", "", "open <HOME>/<name>.txt failed"},
        {"a longer home name is only a path", "/home/tjones/a.txt", "/home/tj", "", "<name>.txt"},
        {"windows home in another style", "c:/users/TJ/Documents/a.pdf", R"(C:\Users\tj)", "", "<HOME>/<name>.pdf"},
        {"home prefix of a longer name", R"(C:\Users\tjones\x.pdf)", R"(C:\Users\tj)", "", "<name>.pdf"},
        {"a case folder with a suffix is another folder", "/c/Doe_v_Roe-2/x", "/h", "/c/Doe_v_Roe", "<name>"},
        {"a case folder with a type is a file", "/c/Doe_v_Roe.bak", "/h", "/c/Doe_v_Roe", "<name>.bak"},
        {"the case folder itself", "in /c/Doe_v_Roe, then", "/h", "/c/Doe_v_Roe", "in <CASE>, then"},
        {"user variables", "MYUSER=abc USERNAME=bob user=x", "/h", "",
         "MYUSER=<REDACTED> USERNAME=<REDACTED> user=<REDACTED>"},
        {"e-mail in a sentence", "mail ana.b+x@firm-law.co.uk now", "/h", "", "mail <REDACTED> now"},
        {"network path", R"(\\server\share\dir\f.txt)", "/h", "", "<name>.txt"},
        {"spaced file name", "/srv/Roe matter/board minutes.pdf", "/h", "", "<name>.pdf"},
        {"a lone root word stays", "see /etc", "/h", "", "see <name>"},
        {"prose slash stays", "and/or", "/h", "", "and/or"},
        {"empty", "", "/h", "", ""},
    };
    for (const RedactCase& c : cases)
        EXPECT_EQ(crash_redactor::redact(QString::fromUtf8(c.input), QString::fromUtf8(c.home),
                                         QString::fromUtf8(c.case_dir)),
                  QString::fromUtf8(c.expected))
            << c.name;
    // The root and an empty folder give no pattern. One built from "/" would match at the start of
    // each absolute path and label unrelated files as lying in the home or case folder.
    EXPECT_TRUE(crash_redactor::folder_pattern(QStringLiteral("/")).isEmpty());
    EXPECT_TRUE(crash_redactor::folder_pattern(QString()).isEmpty());
}

// The matter's and its documents' names in prose, not in a path: gone as
// whole words, whatever their letter case or spacing.
TEST(CrashRedactor, ScrubsTheCasesAndDocumentsNamesWhereverTheyAreWords)
{
    struct NameCase
    {
        const char* name;
        const char* input;
        // The names to remove, as plain words without folder or file type.
        QStringList names;
        const char* expected;
    };
    // "Roe" is also the start of "Roe deposition". If the short name were replaced first, "Roe
    // deposition" would become "<name> deposition" and the second word would stay readable.
    const QStringList matter = {QStringLiteral("Smith v Jones"), QStringLiteral("Roe deposition"),
                                QStringLiteral("Roe")};
    // An underscore counts as a space between words and a hyphen ends a word, so "Smith_v_Jones-2"
    // becomes "<name>-2". "Jonesboro" goes on with a letter and stays. Names as short as "a" or
    // "10" are ignored, because replacing them would spoil ordinary text.
    const NameCase cases[] = {
        {"the case name in a sentence", "drawing the slide of Smith v Jones failed.", matter,
         "drawing the slide of <name> failed."},
        {"another letter case and spacing", "SMITH  V\tJONES: 3 pages", matter, "<name>: 3 pages"},
        {"underscores for spaces", "job Smith_v_Jones-2 stopped", matter, "job <name>-2 stopped"},
        {"a document named with its type", "page 4 of Roe deposition.pdf", matter, "page 4 of <name>.pdf"},
        {"the longer name is taken whole", "Roe deposition and Roe", matter, "<name> and <name>"},
        {"inside a longer word it stays", "Roederer and Smith v Jonesboro", matter, "Roederer and Smith v Jonesboro"},
        {"in a path it is gone with the path", "open /srv/Smith v Jones/x.pdf", matter, "open <name>.pdf"},
        {"short names would eat words", "a v b at 10", {QStringLiteral("a"), QStringLiteral("10")}, "a v b at 10"},
        {"no names", "Smith v Jones", {}, "Smith v Jones"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(crash_redactor::redact(QString::fromUtf8(c.input), QStringLiteral("/h"), {}, c.names),
                  QString::fromUtf8(c.expected))
            << c.name;
}

TEST(CrashSignature, NamesACrashByItsLastThreeLines)
{
    // An empty log has a fixed signature too, so a crash that left no text can still be compared.
    EXPECT_EQ(crash_signature(QString()), QStringLiteral("e3b0c44298fc1c14"));
    // Blank lines do not count, which makes the last three lines "frame a", "frame b" and "what():
    // boom". Different text before them changes nothing. One more line at the end pushes "frame a"
    // out and gives another signature.
    const QString tail = QStringLiteral("frame a\n\n  frame b\nwhat(): boom\n\n");
    EXPECT_EQ(crash_signature(QStringLiteral("first run\nold\n") + tail),
              crash_signature(QStringLiteral("other start\n") + tail));
    EXPECT_NE(crash_signature(tail), crash_signature(tail + QStringLiteral("another line")));
    EXPECT_EQ(crash_signature(tail).size(), 16);
}

// A case whose folder holds the matter's name crashed: nothing of its
// name, its files or the user's folders reaches the report.
TEST(CrashBundle, CarriesNoCaseNameFileNameOrPath)
{
    QTemporaryDir dir;
    const QString crash = dir.filePath(QStringLiteral("crash"));
    QDir().mkpath(crash);
    // Only text, never created on disk: the scrubbing compares paths as strings, so the result
    // does not depend on the machine.
    const QString case_dir = QStringLiteral("/home/ortolan/Cases/Doe v Roe");
    EXPECT_FALSE(
        test_files::write_bytes(
            QDir(crash).filePath(QLatin1String(crash_capture::ERROR_LOG)),
            "\n===== 2026-01-01T10:00:00 =====\nterminate called after throwing an instance of "
            "'std::runtime_error'\n  what():  cannot open /home/ortolan/Cases/Doe v Roe/Exhibits/Roe deposition.pdf\n")
            .isEmpty());
    EXPECT_FALSE(
        test_files::write_bytes(QDir(crash).filePath(QLatin1String(crash_capture::FAULT_LOG)),
                                "Fatal signal 11 (SIGSEGV)\n/opt/qh/bin/quillharbor(+0x1234) [0x55]\n"
                                "USER=ortolan mail ortolan@firm.com C:\\Users\\ortolan\\Cases\\Doe v Roe\\notes.docx\n")
            .isEmpty());
    crash_bundle::AssembleInput in;
    in.install_id = QStringLiteral("0123456789abcdef0123456789abcdef0123");
    in.app_version = QStringLiteral("0.0.7");
    in.env.os = QStringLiteral("Linux");
    in.env.flags = {{QStringLiteral("QH_PANEL_DOCK"), QStringLiteral("1")}};
    // The signature is left empty for assemble() to fill in from the error log.
    in.crash = {QString::fromLatin1(crash_bundle::KIND), false, {}};
    in.case_dir = case_dir;
    // The first action is plain words and must come through unchanged, and the second carries a
    // path and must not.
    in.recent_actions = {QStringLiteral("panel:Resource Manager"),
                         QStringLiteral("tool:/home/ortolan/Doe v Roe/x.pdf")};
    in.home = QStringLiteral("/home/ortolan");
    const CrashBundle b = crash_bundle::assemble(crash, in);

    const QString text = QString::fromUtf8(b.to_json());
    // Searched in the finished JSON, not field by field, so the check covers whatever part of the
    // report a name might have slipped into.
    for (const char* secret :
         {"Doe", "Roe", "deposition", "notes", "Exhibits", "ortolan", "firm.com", "/home", "Cases"})
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret << " in " << text.toStdString();
    EXPECT_TRUE(b.logs.error_log.contains(QStringLiteral("what():  cannot open <CASE>/<name>.pdf")));
    EXPECT_TRUE(b.logs.faulthandler.contains(QStringLiteral("Fatal signal 11 (SIGSEGV)")));
    // value() returns an empty string when the list is too short, so a missing action fails the
    // check instead of stopping the program.
    EXPECT_EQ(b.recent_actions.value(0), QStringLiteral("panel:Resource Manager"));
    // The signature is taken from the log as it was, before scrubbing.
    EXPECT_EQ(b.crash.signature,
              crash_signature(crash_bundle::read_tail(QDir(crash).filePath(QLatin1String(crash_capture::ERROR_LOG)),
                                                      crash_bundle::MAX_BYTES / 2)));
    EXPECT_TRUE(b.email.isEmpty());
    EXPECT_TRUE(b.logs.app_log_tail.isEmpty());
}

// The sent text: keys in the report's order, ", " and ": " between items,
// every non-ASCII character escaped; it reads back as the same report.
TEST(CrashBundle, OneJsonFormKeysInOrderAsciiOnlyAndReadsBack)
{
    CrashBundle b;
    b.install_id = QStringLiteral("id");
    b.app_version = QStringLiteral("0.0.7");
    b.platform.os = QStringLiteral("Wïndows 𝄞");
    b.platform.screens = 2;
    b.crash = {QStringLiteral("native"), false, QStringLiteral("abc")};
    b.recent_actions = {QStringLiteral("mode:SELECT")};
    b.logs.error_log = QStringLiteral("é");
    const QByteArray text = b.to_json();
    EXPECT_TRUE(text.startsWith(R"({"schema": 1, "install_id": "id", "app_version": "0.0.7", "platform": {"os": )"))
        << text.constData();
    EXPECT_TRUE(text.contains(R"("W\u00efndows \ud834\udd1e")")) << text.constData();
    for (char c : text)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80);
    // The quotes are part of the search, so a key is not confused with a word inside a value.
    // indexOf gives -1 for a missing key, which breaks the rising order for the four after the
    // first.
    const qsizetype order[] = {text.indexOf("\"flags\""), text.indexOf("\"crash\""), text.indexOf("\"email\""),
                               text.indexOf("\"recent_actions\""), text.indexOf("\"logs\"")};
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(order[i - 1], order[i]);
    // Read back through Qt's own parser, which shows that the hand-ordered text is valid JSON and
    // that no field is lost on the way.
    const std::optional<CrashBundle> back = CrashBundle::from_json(QJsonDocument::fromJson(text).object());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, b);
    EXPECT_TRUE(b.to_indented_json().contains("\n  \"schema\": 1,\n"));
}

// Two full-length logs overflow 256 KiB; the longest (the first on a tie)
// is halved until the text fits, the other fields never cut.
TEST(CrashBundle, SizeCapHalvesTheLongestLogUntilItFits)
{
    QTemporaryDir dir;
    const QString crash = dir.path();
    const QByteArray line(99, 'x');
    QByteArray big;
    // Adds lines of 100 bytes until the file reaches the cap, so each log alone is longer than the
    // half that assemble() keeps of it.
    while (big.size() < crash_bundle::MAX_BYTES)
        big += line + '\n';
    EXPECT_FALSE(test_files::write_bytes(QDir(crash).filePath(QLatin1String(crash_capture::ERROR_LOG)), big).isEmpty());
    EXPECT_FALSE(test_files::write_bytes(QDir(crash).filePath(QLatin1String(crash_capture::FAULT_LOG)), big).isEmpty());
    crash_bundle::AssembleInput in;
    in.home = QStringLiteral("/nowhere");
    const CrashBundle b = crash_bundle::assemble(crash, in);
    EXPECT_LE(b.to_json().size(), crash_bundle::MAX_BYTES);
    // With the cap at 262144 bytes each log starts at 131072, and the two together fill it before
    // the other fields and the escaped line breaks are added. Halving one to 65536 leaves 196608
    // bytes of log, which fits with room to spare, so the second log keeps its full share.
    const qsizetype half = crash_bundle::MAX_BYTES / 2;
    // On the tie the error log went first, and once was enough.
    EXPECT_EQ(b.logs.error_log.size(), half / 2);
    EXPECT_EQ(b.logs.faulthandler.size(), half);
}

TEST(CrashOutbox, QueuesListsOldestFirstAndForgetsSentReports)
{
    QTemporaryDir dir;
    CrashOutbox outbox(dir.filePath(QStringLiteral("crash_outbox")));
    // Checked right after construction: the constructor makes the folder and keeps other users
    // from reading it, before the first report is written.
    EXPECT_EQ(QFile::permissions(outbox.dir()) & QFileDevice::ReadOther, QFileDevice::Permissions());
    CrashBundle first;
    first.crash.signature = QStringLiteral("first");
    CrashBundle second;
    second.crash.signature = QStringLiteral("second");
    const QString a = outbox.enqueue(first);
    // Both reports are written within moments of each other, so their times could be equal. Making
    // the first a day older fixes the order that list_pending() must return.
    set_age_days(QDir(outbox.dir()).filePath(a + QStringLiteral(".json")), 1);
    const QString b = outbox.enqueue(second);
    // A damaged report is passed over and does not stop the listing. The ".tmp" file stands for a
    // write that was not finished, and its valid JSON shows that it is left out because of its
    // name.
    EXPECT_FALSE(
        test_files::write_bytes(QDir(outbox.dir()).filePath(QStringLiteral("broken.json")), "{not json").isEmpty());
    EXPECT_FALSE(test_files::write_bytes(QDir(outbox.dir()).filePath(QStringLiteral("half.json.tmp")), "{}").isEmpty());
    auto pending = outbox.list_pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].first, a);
    EXPECT_EQ(pending[0].second.crash.signature, QStringLiteral("first"));
    EXPECT_EQ(pending[1].first, b);
    outbox.mark_sent(a);
    // The second call finds no file and must do nothing, so a report that is marked twice does no
    // harm to the one still waiting.
    outbox.mark_sent(a);
    pending = outbox.list_pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].first, b);
}

// 22 fresh reports and 3 older than 14 days: the old ones go, then the two
// oldest fresh ones; a damaged file leaves once it is old too.
TEST(CrashOutbox, PruneDropsOldReportsThenTheOldestBeyondTwenty)
{
    QTemporaryDir dir;
    CrashOutbox outbox(dir.path());
    QStringList fresh;
    for (int i = 0; i < 22; ++i) {
        const QString id = outbox.enqueue(CrashBundle{});
        // The ages fall from 10.0 days for the first to 7.9 for the last, all below the limit of
        // 14 days. Only the cap on the number can remove these, and the index in fresh gives their
        // order from the oldest.
        set_age_days(QDir(dir.path()).filePath(id + QStringLiteral(".json")), 10.0 - i * 0.1);
        fresh << id;
    }
    // Two reports aged 20 and 21 days; with the damaged file at 15 days below, they are the three
    // past the limit.
    for (int i = 0; i < 2; ++i)
        set_age_days(QDir(dir.path()).filePath(outbox.enqueue(CrashBundle{}) + QStringLiteral(".json")), 20 + i);
    EXPECT_FALSE(
        test_files::write_bytes(QDir(dir.path()).filePath(QStringLiteral("broken.json")), "{not json").isEmpty());
    set_age_days(QDir(dir.path()).filePath(QStringLiteral("broken.json")), 15);
    // Two old reports, one damaged file and the two fresh ones beyond twenty make 5. The damaged
    // file counts as removed although list_pending() would not show it.
    EXPECT_EQ(outbox.prune(), 5);
    const auto pending = outbox.list_pending();
    ASSERT_EQ(pending.size(), 20u);
    // fresh[0] and fresh[1], at 10.0 and 9.9 days, are gone, so the oldest left is fresh[2] at 9.8
    // days.
    EXPECT_EQ(pending.front().first, fresh[2]);
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("broken.json"))));
}
