#include "core/registries/tool_color_store.h"
#include "core/registries/ui_registry.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A real in-memory tool colour store with the two channels.
class MemoryToolColors : public ToolColorStore
{
public:
    QHash<QString, QString> channels{{"highlight.box", "#ffff00"}, {"highlight.text", "#ffff00"}};
    bool refuse = false;

    std::optional<QString> get_color(const QString& key) const override
    {
        if (!channels.contains(key))
            return std::nullopt;
        return channels.value(key);
    }
    bool set_color(const QString& key, const QString& color) override
    {
        if (refuse || !channels.contains(key) || color.isEmpty())
            return false;
        channels.insert(key, color);
        return true;
    }
};

QStringList names(const QList<QColor>& colors)
{
    QStringList out;
    for (const QColor& c : colors)
        out << c.name(QColor::HexArgb);
    return out;
}

} // namespace

TEST(UiRegistry, CurrentColourAndTextContextEmitOnlyOnChange)
{
    UiRegistry reg;
    QSignalSpy colors(&reg, &UiRegistry::color_changed);
    QSignalSpy text(&reg, &UiRegistry::text_context_changed);

    reg.set_current_color(QStringLiteral("#0078D7"));
    EXPECT_EQ(colors.size(), 0) << "equal to the default";
    reg.set_current_color(QColor(Qt::red));
    reg.set_current_color(QStringLiteral("#ff0000"));
    reg.set_current_color(QStringLiteral("not a colour"));
    reg.set_current_color(QVariant());
    ASSERT_EQ(colors.size(), 1);
    EXPECT_EQ(reg.current_color(), QColor(Qt::red));

    reg.set_text_context(false);
    reg.set_text_context(true);
    reg.set_text_context(true);
    EXPECT_EQ(text.size(), 1);
    EXPECT_TRUE(reg.is_text_context());

    QSignalSpy relayed(&reg, &UiRegistry::text_selection_changed);
    reg.notify_text_selection_changed();
    EXPECT_EQ(relayed.size(), 1);
}

TEST(UiRegistry, LastColourPerCategory)
{
    UiRegistry reg;
    EXPECT_EQ(reg.last_color_for("text"), QColor(0, 0, 0));
    reg.record_color("text", QStringLiteral("#zzzzzz"));
    reg.record_color("text", QVariant());
    EXPECT_EQ(reg.last_color_for("text"), QColor(0, 0, 0));
    reg.record_color("text", QStringLiteral("#336699"));
    reg.record_color("shape", QColor(1, 2, 3, 4));
    EXPECT_EQ(reg.last_color_for("text"), QColor("#336699"));
    EXPECT_EQ(reg.last_color_for("shape"), QColor(1, 2, 3, 4));
}

TEST(UiRegistry, RecentRowKeepsEightDistinctNewestFirst)
{
    UiRegistry reg;
    QSignalSpy changed(&reg, &UiRegistry::recent_colors_changed);
    for (int i = 1; i <= 9; ++i)
        reg.add_recent_color(QColor(i, 0, 0));
    ASSERT_EQ(reg.recent_colors().size(), 8);
    EXPECT_EQ(reg.recent_colors().first(), QColor(9, 0, 0));
    EXPECT_EQ(reg.recent_colors().last(), QColor(2, 0, 0));

    reg.add_recent_color(QColor(5, 0, 0));
    EXPECT_EQ(names(reg.recent_colors()).count("#ff050000"), 1) << "moved to the front, not duplicated";
    EXPECT_EQ(reg.recent_colors().first(), QColor(5, 0, 0));
    EXPECT_EQ(reg.recent_colors().size(), 8);

    reg.add_recent_color(QColor(5, 0, 0, 128));
    EXPECT_EQ(names(reg.recent_colors()).mid(0, 2), (QStringList{"#80050000", "#ff050000"}))
        << "another alpha is another entry";

    const qsizetype emitted = changed.size();
    reg.add_recent_color(QStringLiteral("nope"));
    EXPECT_EQ(changed.size(), emitted);
    EXPECT_EQ(changed.last().at(0).value<QList<QColor>>(), reg.recent_colors());
}

TEST(UiRegistry, ToolColoursGoThroughTheStore)
{
    UiRegistry reg;
    EXPECT_FALSE(reg.tool_color("highlight.box").isValid()) << "no store yet";
    EXPECT_FALSE(reg.set_tool_color("highlight.box", QColor(Qt::green)));

    MemoryToolColors store;
    reg.set_tool_color_store(&store);
    QSignalSpy changed(&reg, &UiRegistry::tool_color_changed);

    struct Case
    {
        const char* what;
        const char* key;
        QVariant color;
        bool result;
        const char* stored;
    } cases[] = {
        {"same colour", "highlight.box", QStringLiteral("#FFFF00"), false, "#ffff00"},
        {"new colour", "highlight.box", QColor(0, 128, 255), true, "#0080ff"},
        {"alpha dropped", "highlight.box", QColor(255, 0, 0, 90), true, "#ff0000"},
        {"same rgb other alpha", "highlight.box", QColor(255, 0, 0, 200), false, "#ff0000"},
        {"invalid text", "highlight.box", QStringLiteral("#12"), false, "#ff0000"},
        {"absent", "highlight.box", QVariant(), false, "#ff0000"},
        {"unknown key", "pen.line", QColor(Qt::blue), false, "#ff0000"},
    };
    int emitted = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(reg.set_tool_color(c.key, c.color), c.result) << c.what;
        emitted += c.result ? 1 : 0;
        EXPECT_EQ(changed.size(), emitted) << c.what;
        EXPECT_EQ(store.channels.value("highlight.box"), c.stored) << c.what;
    }
    EXPECT_EQ(reg.tool_color("highlight.box"), QColor(255, 0, 0));
    EXPECT_FALSE(reg.tool_color("pen.line").isValid());

    // Listeners reading the store on the signal already see the new value.
    QColor seen;
    QObject::connect(&reg, &UiRegistry::tool_color_changed,
                     [&](const QString& key, const QColor&) { seen = reg.tool_color(key); });
    reg.set_tool_color("highlight.text", QStringLiteral("#00ff00"));
    EXPECT_EQ(seen, QColor(0, 255, 0));

    store.refuse = true;
    EXPECT_FALSE(reg.set_tool_color("highlight.text", QStringLiteral("#0000ff")));
    EXPECT_EQ(store.channels.value("highlight.text"), "#00ff00");
}

// Each open announces the case's tool colours; a listener hears a channel
// again only when its colour differs from the one last announced or set.
TEST(UiRegistry, AnnouncesOnlyAChangedToolColour)
{
    UiRegistry reg;
    MemoryToolColors store;
    reg.set_tool_color_store(&store);
    QSignalSpy told(&reg, &UiRegistry::tool_color_changed);
    const QStringList both{"highlight.box", "highlight.text"};
    struct Step
    {
        const char* what;
        const char* box; // the store's box colour before the announcement
        QStringList heard;
    } steps[] = {
        {"first open: nothing told yet", "#ffff00", both},
        {"an open with the same colours", "#ffff00", {}},
        {"a case with its own box colour", "#0099ff", {"highlight.box"}},
        {"back to the shipped colour", "#ffff00", {"highlight.box"}},
    };
    for (const Step& step : steps) {
        store.channels.insert("highlight.box", step.box);
        told.clear();
        reg.announce_tool_colors(both);
        QStringList heard;
        for (const QList<QVariant>& args : told)
            heard << args.at(0).toString();
        EXPECT_EQ(heard, step.heard) << step.what;
    }
    // A colour set is what listeners were told: announcing it again is silent.
    ASSERT_TRUE(reg.set_tool_color("highlight.text", QColor("#00ff00")));
    told.clear();
    reg.announce_tool_colors(both);
    EXPECT_EQ(told.size(), 0);
    store.channels.insert("highlight.text", "#ffff00");
    reg.announce_tool_colors(both);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.last().at(1).value<QColor>(), QColor("#ffff00"));
}
