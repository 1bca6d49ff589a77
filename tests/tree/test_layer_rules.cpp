// The rules test_layers runs, each over a small tree of its own under
// tests/tree/layer_fixtures: what each finds, and how the baseline of known
// breaks lets them pass and makes a mended break drop out of it.
#include "layer_rules.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using qh::layers::Finding;

const fs::path fixtures = fs::path(QH_LAYER_FIXTURES);

struct RuleCase
{
    const char* fixture;
    std::vector<Finding> (*rule)(const fs::path& root);
    std::vector<Finding> expected;
    Finding mended; // a break of the rule the fixture does not hold
};

std::vector<Finding> library_rule(const fs::path& root) { return qh::layers::library_cycles(root / "libraries.txt"); }
std::vector<Finding> include_rule(const fs::path& root) { return qh::layers::include_circles(root / "src"); }
std::vector<Finding> wiring_rule(const fs::path& root) { return qh::layers::wiring_includes(root / "src"); }
std::vector<Finding> row_writer_rule(const fs::path& root) { return qh::layers::row_writers(root / "src"); }

const std::vector<RuleCase>& rule_cases()
{
    static const std::vector<RuleCase> cases = {
        // qh_c links both sides of the cycle but is not in it; Qt's
        // libraries and CMake's deferred-link markers are not libraries.
        {"library_cycle", library_rule, {"library cycle: qh_a qh_b"}, "library cycle: qh_a qh_c"},
        // Four units, one reached through a .cpp and a "../" include; the
        // circle of three beside it is allowed, the commented include is none.
        {"include_circle",
         include_rule,
         {"include circle: 4 units: core/lib/first core/lib/second core/lib/third ui/fourth"},
         "include circle: 4 units: ui/small_a ui/small_b ui/small_c ui/small_d"},
        // AppContext's own files may, for AppContext only; comments, strings
        // and longer names do not count.
        {"get_instance",
         qh::layers::instance_calls,
         {"get_instance: src/core/runtime/app_context.cpp: Cache& Cache::get_instance() { return *new Cache; }",
          "get_instance: src/ui/panel.cpp: AppContext& reach() { return AppContext::get_instance(); }"},
         "get_instance: src/ui/panel.cpp: return Other::get_instance();"},
        // The initializer may include the window; a wiring file may not, even beside it.
        {"wiring",
         wiring_rule,
         {"wiring includes the main window: src/app/keys_wiring.cpp"},
         "wiring includes the main window: src/app/dock_wiring.h"},
        // A file once per write however often it calls it; the document,
        // the stores and the loader may, definitions, comments, strings
        // and requests do not count.
        {"row_writer",
         row_writer_rule,
         {"row writer: src/core/canvas/item.cpp: stored_metadata::write",
          "row writer: src/core/canvas/item.cpp: update_metadata",
          "row writer: src/core/canvas/item.cpp: update_node_pos", "row writer: src/ui/panel.cpp: recommit_transforms"},
         "row writer: src/ui/panel.cpp: update_metadata"},
    };
    return cases;
}

struct Outcome
{
    bool passed;
    std::string message;
};

Outcome check(const fs::path& root, const std::vector<std::string>& known_lines)
{
    QTemporaryDir dir;
    const fs::path known = fs::path(dir.path().toStdString()) / "known.txt";
    std::ofstream out(known);
    out << "# Known breaks: this list may only shrink.\n\n";
    for (const std::string& line : known_lines)
        out << line << '\n';
    out.close();
    std::ostringstream message;
    const bool passed = qh::layers::check({root, root / "libraries.txt", known}, message);
    return {passed, message.str()};
}

TEST(LayerRules, EachRuleFindsExactlyTheBreakOfItsFixture)
{
    for (const RuleCase& c : rule_cases()) {
        SCOPED_TRACE(c.fixture);
        EXPECT_EQ(c.rule(fixtures / c.fixture), c.expected);
    }
}

TEST(LayerRules, ABreakFailsTheCheckUntilTheBaselineListsIt)
{
    for (const RuleCase& c : rule_cases()) {
        SCOPED_TRACE(c.fixture);
        const Outcome unlisted = check(fixtures / c.fixture, {});
        EXPECT_FALSE(unlisted.passed);
        EXPECT_NE(unlisted.message.find("Layer rules broken"), std::string::npos) << unlisted.message;
        EXPECT_NE(unlisted.message.find("  " + c.expected.front() + "\n"), std::string::npos) << unlisted.message;

        const Outcome listed = check(fixtures / c.fixture, c.expected);
        EXPECT_TRUE(listed.passed) << listed.message;
    }
}

TEST(LayerRules, AListedBreakThatIsGoneFailsTheCheckSoTheListShrinks)
{
    for (const RuleCase& c : rule_cases()) {
        SCOPED_TRACE(c.fixture);
        std::vector<std::string> known = c.expected;
        known.push_back(c.mended);
        const Outcome run = check(fixtures / c.fixture, known);
        EXPECT_FALSE(run.passed);
        EXPECT_NE(run.message.find("no longer found"), std::string::npos) << run.message;
        EXPECT_NE(run.message.find("  " + c.mended + "\n"), std::string::npos) << run.message;
        EXPECT_EQ(run.message.find("Layer rules broken"), std::string::npos) << run.message;
    }
}

TEST(LayerRules, TwoListedCopiesOfOneBreakNeedTwoOccurrences)
{
    const RuleCase& c = rule_cases()[2];
    const Outcome run = check(fixtures / c.fixture, {c.expected.front(), c.expected.front()});
    EXPECT_FALSE(run.passed);
    EXPECT_NE(run.message.find("no longer found"), std::string::npos) << run.message;
}

TEST(LayerRules, ACycleOfLibrariesTheBuildDoesNotDefineIsNotCalledGone)
{
    // An engines-only build's table has none of the feature libraries.
    const Outcome run = check(fixtures / "include_circle",
                              {rule_cases()[1].expected.front(), "library cycle: qh_case qh_storage"});
    EXPECT_TRUE(run.passed) << run.message;
}

} // namespace
