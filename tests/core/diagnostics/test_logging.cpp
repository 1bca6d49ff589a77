/*
 * Checks how paths are stripped from log text and how loggers name, filter and format their lines.
 * The redaction tests compare tables of input and expected output, and print the input on a
 * mismatch. The logging tests look loggers up by name; one installs a function as the sink, which
 * appends lines to a list shared by the process, so the list must be emptied first and the sink
 * removed afterwards.
 */
#include "config/env_switches.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"

#include <gtest/gtest.h>

#include <QByteArrayList>

namespace {

struct Case
{
    const char* input;
    const char* expected;
};

QByteArrayList captured;
void capture(const QByteArray& line) { captured << line; }

} // namespace

// Case folders and documents carry the matter's and people's names: a log
// line keeps only the file type; debug lines may name the file.
TEST(Redaction, PathsLoseTheirNames)
{
    // The extension survives in lower case, so medical records.PDF ends in .pdf, while a leading
    // dot belongs to the name and .hidden leaves no type. A bare slash gives an empty string, yet
    // a bare drive root gives the placeholder.
    const Case cases[] = {
        {R"(C:\Cases\Exhibits\doc.pdf)", "<name>.pdf"},
        {R"(C:\a\b\)", "<name>"},
        {"file.txt", "<name>.txt"},
        {R"(C:\)", "<name>"},
        {"/", ""},
        {"", ""},
        {"/home/ana/Cases/Doe v Roe/medical records.PDF", "<name>.pdf"},
        {"/home/ana/Cases/Roe v Acme Holdings/Roe v Acme Holdings.qhproj", "<name>.qhproj"},
        {"/home/ana/.hidden", "<name>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(redact_path(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
    EXPECT_EQ(redact_path(QVariant()), QString::fromLatin1(REDACTED_NONE));
    EXPECT_EQ(debug_name("/home/ana/Cases/Doe v Roe/doc.pdf"), QStringLiteral("doc.pdf"));
    EXPECT_EQ(debug_name(R"(C:\a\b\)"), QStringLiteral("b"));
}

TEST(Redaction, EmbeddedPathsInText)
{
    // An unquoted path has no end mark, so the rows fix how far a match runs: from the slash in
    // and/or it takes the date and the words up to the end, while a file type or a closing quote
    // stops it.
    const Case cases[] = {
        {R"([WinError 3] The system cannot find the path specified: 'C:\Users\ana\Cases\Doe v Roe\Exhibits')",
         "[WinError 3] The system cannot find the path specified: '<name>'"},
        {"failed to open /home/ana/Cases/Doe v Roe/doc.pdf now", "failed to open <name>.pdf now"},
        {"and/or", "and<name>"},
        {"x / y", "x  y"},
        {"and/or 12/05/2024 see a/b", "and<name>"},
        {R"(\\server\share\f.txt)", "<name>.txt"},
        {R"(\\?\C:\very\long\f.txt)", "<name>.txt"},
        {"C:/Users/ana/", "<name>"},
        {"no paths here", "no paths here"},
        {"File not found: /tmp/Acme Merger Files/board minutes.pdf", "File not found: <name>.pdf"},
        {"two: \"/a/b/one.pdf\" and \"/c/two.pdf\"", "two: \"<name>.pdf\" and \"<name>.pdf\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(redact_text(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
    EXPECT_EQ(redact_text(QVariant()), QString::fromLatin1(REDACTED_NONE));
}

TEST(Logging, NamesJoinTheProductTree)
{
    Logger& a = get_logger(QStringLiteral("core.x"));
    Logger& b = get_logger(QStringLiteral("quillharbor.core.x"));
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.name(), QStringLiteral("quillharbor.core.x"));
    EXPECT_EQ(get_logger(QStringLiteral("quillharbor")).name(), QStringLiteral("quillharbor"));
}

TEST(Logging, LineFormatAndDefaultThreshold)
{
    // This test process runs without QUILLHARBOR_DEBUG.
    ASSERT_FALSE(env_switches::quillharbor_debug());
    captured.clear();
    set_log_sink_for_tests(capture);
    Logger& log = get_logger(QStringLiteral("core.sample"));
    log.debug(QStringLiteral("hidden"));
    log.info(QStringLiteral("shown"));
    log.exception(QStringLiteral("boom"), QStringLiteral("Traceback line"));
    // Taken out before the size check, because a failing ASSERT returns from the test and would
    // leave capture installed for the tests after it.
    set_log_sink_for_tests(nullptr);
    ASSERT_EQ(captured.size(), 2);
    EXPECT_EQ(captured[0], QByteArray("INFO quillharbor.core.sample: shown\n"));
    // The attached trace follows on the next line, debug run or not.
    EXPECT_EQ(captured[1], QByteArray("ERROR quillharbor.core.sample: boom\nTraceback line\n"));
}

TEST(Logging, DebugSwitchSpellings)
{
    // Blanks around the word and its case are ignored, and a word outside the off spellings counts
    // as on, as verbose shows.
    const std::pair<const char*, bool> cases[] = {
        {"", false}, {"0", false},  {" False ", false}, {" off", false}, {"no", false},
        {"1", true}, {"yes", true}, {"verbose", true},  {"TRUE", true},
    };
    for (const auto& [value, on] : cases)
        EXPECT_EQ(env_switches::is_truthy(QString::fromLatin1(value)), on) << value;
}

TEST(Logging, ModuleLoggersDropInfo)
{
    Logger& m = get_module_logger(QStringLiteral("crash_handler"));
    EXPECT_FALSE(m.is_enabled_for(Logger::Level::Info));
    EXPECT_TRUE(m.is_enabled_for(Logger::Level::Warning));
    EXPECT_EQ(m.name(), QStringLiteral("crash_handler"));
}
