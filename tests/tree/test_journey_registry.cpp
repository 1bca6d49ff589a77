// Every journey written in tests/e2e is registered with ctest: one left out
// of its qh_add_journeys list compiles, passes nothing and is never run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

namespace {

std::string read_file(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as an empty string, not as an error; an unreadable list
    // then makes the journeys turn up as missing.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(JourneyRegistry, EveryJourneyOfTheE2eFolderIsRegistered)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(QH_TREE_ROOT) / "tests" / "e2e";
    const std::string registered = read_file(folder / "CMakeLists.txt");
    // The macro must start its line, so one behind // is passed over. Group 1 is the suite, group
    // 2 the journey's name.
    const std::regex test_line(R"((?:^|\n)TEST(?:_F)?\(\s*(\w+)\s*,\s*(\w+)\s*\))");
    std::ostringstream missing;
    int journeys = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.rfind("test_", 0) != 0 || entry.path().extension() != ".cpp")
            continue;
        const std::string text = read_file(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), test_line, std::regex_constants::match_default), end;
             it != end; ++it) {
            const std::string journey = (*it)[2];
            // A child's side runs only when its journey starts it.
            const std::string body = text.substr(size_t(it->position()), 400);
            if (body.find("GTEST_SKIP") != std::string::npos)
                continue;
            ++journeys;
            // The word boundaries keep a longer name from standing in for a shorter one: Opens is
            // not found in OpensTwice, nor open in open_file, since the underscore counts as a
            // word character.
            if (!std::regex_search(registered, std::regex("\\b" + journey + "\\b")))
                missing << name << ": " << (*it)[1] << '.' << journey << '\n';
        }
    }
    // Guards against an empty pass: if the pattern stopped matching, the missing list would be
    // empty as well.
    EXPECT_GT(journeys, 100);
    EXPECT_EQ(missing.str(), "") << "journeys missing from tests/e2e/CMakeLists.txt";
}

} // namespace
