#include "image_tools_fixture.h"

#include "core/image_tools/selectable_arc_item.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_line_item.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/modes/mode_manager.h"
#include "core/ribbon/ribbon_controller.h"
#include "core/ribbon/ribbon_palette.h"
#include "core/ribbon/ribbon_tabs.h"
#include "core/selection/selection_manager.h"

#include <QScopedValueRollback>

namespace {

// Records what the controller asked of the palette.
class FakePalette : public RibbonPalette
{
public:
    void set_available_tabs(const QStringList& keys) override { offered = keys; }
    void set_active_tab(const QString& key) override
    {
        if (switching)
            active = key;
    }
    void set_tab_switching_enabled(bool enabled) override { switching = enabled; }
    void set_watermark_override(const std::optional<QString>& text) override { watermark = text; }
    QString current_tab_key() const override { return active; }
    void populate_page(const QString& key, const QList<CanvasObjectItem*>& items) override
    {
        fills << qMakePair(key, items.size());
    }

    QStringList offered;
    QString active = QStringLiteral("canvas");
    bool switching = true;
    std::optional<QString> watermark;
    QList<QPair<QString, qsizetype>> fills;
};

} // namespace

class RibbonTabs : public ImageToolsFixture
{
protected:
    template <typename T, typename... Args>
    T* add(Args&&... args)
    {
        auto* item = make_canvas_item<T>(std::forward<Args>(args)...);
        scene.addItem(item);
        return item;
    }
    CanvasObjectItem* make(const QString& kind)
    {
        if (kind == "rect")
            return add<SelectableRectItem>(QRectF(0, 0, 50, 40), options("Rectangle"));
        if (kind == "line")
            return add<SelectableLineItem>(QLineF(0, 0, 40, 30), options("Line"));
        if (kind == "arrow")
            return add<SelectableArrowItem>(QLineF(0, 0, 40, 30), options("Arrow"));
        if (kind == "arc")
            return add<SelectableArcItem>(QRectF(0, 0, 60, 30), options("Arc"));
        if (kind == "highlight")
            return add<SelectableHighlightItem>(QRectF(0, 0, 50, 20), options("Highlight"));
        if (kind == "callout")
            return add<SelectableRectItem>(QRectF(0, 0, 50, 40), options("Callout"));
        if (kind == "text")
            return add<TextBoxItem>(QRectF(0, 0, 100, 40), options("Text"));
        if (kind == "pdf")
            return page(QStringLiteral("pdf_page_000000000001"));
        if (kind == "flag") {
            BoxItem* flag = box(QStringLiteral("Flag"));
            flag->setProperty("is_flag", true);
            return flag;
        }
        return box(kind); // "Image", "Video", "Svg": told by element name
    }
};

TEST_F(RibbonTabs, TabForOverItemMixes)
{
    const struct
    {
        QStringList kinds;
        QString tab;
    } cases[] = {
        {{}, "canvas"},
        {{"rect"}, "shape_line"},
        {{"rect", "rect"}, "shape_line"},
        {{"rect", "arrow"}, "shape_line"},
        {{"line"}, "shape_line"},
        {{"arc"}, "shape_line"},
        {{"text"}, "text"},
        {{"text", "text"}, "text"},
        {{"text", "rect"}, "canvas"},
        {{"highlight"}, "canvas"},
        {{"callout"}, "canvas"},
        {{"pdf"}, "canvas"},
        {{"pdf", "pdf"}, "canvas"},
        {{"pdf", "Image"}, "canvas"},
        {{"Svg"}, "canvas"},
        {{"Image"}, "image"},
        {{"Image", "Image"}, "image"},
        {{"Image", "rect"}, "canvas"},
        {{"Video"}, "video"},
        {{"flag"}, "flag"},
    };
    for (const auto& c : cases) {
        QList<CanvasObjectItem*> items;
        for (const QString& kind : c.kinds)
            items << make(kind);
        EXPECT_EQ(ribbon_tabs::tab_for(items), c.tab) << c.kinds.join(",").toStdString();
    }
    EXPECT_FALSE(ribbon_tabs::is_text_item(nullptr));
    EXPECT_FALSE(ribbon_tabs::is_shape_line_item(nullptr));
}

TEST_F(RibbonTabs, SelectionOffersCanvasPlusTheKeyAndVideoAndSwitchedOffTextShowCanvas)
{
    SelectionManager selection(matrix.get());
    ModeManager modes;
    const struct
    {
        QStringList kinds;
        const char* text_switch;
        QStringList offered;
        QString shown;
    } cases[] = {
        {{}, "1", {"canvas"}, "canvas"},
        {{"rect"}, "1", {"canvas", "shape_line"}, "shape_line"},
        {{"text"}, "1", {"canvas", "text"}, "text"},
        {{"text"}, "0", {"canvas"}, "canvas"},
        {{"Video"}, "1", {"canvas"}, "canvas"},
        {{"pdf"}, "1", {"canvas"}, "canvas"},
        {{"flag"}, "1", {"canvas", "flag"}, "flag"},
    };
    for (const auto& c : cases) {
        qputenv("QH_RIBBON_TEXT", c.text_switch);
        FakePalette palette;
        RibbonController controller(&palette, &selection, &modes, matrix.get());
        ASSERT_TRUE(controller.is_wired());
        QList<CanvasObjectItem*> items;
        for (const QString& kind : c.kinds)
            items << make(kind);
        controller.on_selection_changed(items);
        EXPECT_EQ(palette.offered, c.offered) << c.kinds.join(",").toStdString();
        EXPECT_EQ(palette.active, c.shown) << c.kinds.join(",").toStdString();
        ASSERT_EQ(palette.fills.size(), 1);
        EXPECT_EQ(palette.fills.first().first, c.shown);
    }
    qunsetenv("QH_RIBBON_TEXT");
}

TEST_F(RibbonTabs, FocusLocksPdfTextAndImageFreezesOthersAndEndsBackOnTheSelection)
{
    qputenv("QH_RIBBON_TEXT", "0");
    SelectionManager selection(matrix.get());
    ModeManager modes;
    FakePalette palette;
    RibbonController controller(&palette, &selection, &modes, matrix.get());
    qunsetenv("QH_RIBBON_TEXT");

    CanvasObjectItem* pdf = make("pdf");
    modes.set_focus_item(pdf);
    controller.on_focus_item_changed(pdf);
    EXPECT_EQ(palette.offered, QStringList{"pdf"});
    EXPECT_EQ(palette.active, "pdf");
    EXPECT_FALSE(palette.switching) << "locked";
    // Other objects selected meanwhile change nothing.
    palette.fills.clear();
    controller.on_selection_changed({make("rect")});
    EXPECT_EQ(palette.active, "pdf");
    EXPECT_TRUE(palette.fills.isEmpty());

    // A text box in focus locks "text" although the text switch is off.
    CanvasObjectItem* text = make("text");
    modes.set_focus_item(text);
    controller.on_focus_item_changed(text);
    EXPECT_EQ(palette.active, "text");

    // A rectangle in focus: the page before stays, unlocked.
    CanvasObjectItem* rect = make("rect");
    modes.set_focus_item(rect);
    controller.on_focus_item_changed(rect);
    EXPECT_TRUE(palette.switching);
    EXPECT_EQ(palette.active, "text");

    modes.set_focus_item(nullptr);
    controller.on_focus_item_changed(nullptr);
    EXPECT_EQ(palette.active, "canvas") << "nothing selected once focus ends";
}

TEST_F(RibbonTabs, TranscriptFocusSetsTheWatermarkAndTheNextFocusChangeClearsIt)
{
    SelectionManager selection(matrix.get());
    ModeManager modes;
    FakePalette palette;
    RibbonController controller(&palette, &selection, &modes, matrix.get());
    BoxItem* transcript = box(QStringLiteral("Transcript"));
    transcript->setProperty("is_transcript", true);
    modes.set_focus_item(transcript);
    controller.on_focus_item_changed(transcript);
    EXPECT_EQ(palette.active, "transcript");
    ASSERT_TRUE(palette.watermark.has_value());
    EXPECT_EQ(*palette.watermark, QStringLiteral("Transcript Editor"));
    modes.set_focus_item(nullptr);
    controller.on_focus_item_changed(nullptr);
    EXPECT_FALSE(palette.watermark.has_value());
}

TEST_F(RibbonTabs, ABatchUpdateRefillsOnlyWhenThePageChanges)
{
    SelectionManager selection(matrix.get());
    ModeManager modes;
    FakePalette palette;
    RibbonController controller(&palette, &selection, &modes, matrix.get());
    CanvasObjectItem* a = make("rect");
    CanvasObjectItem* b = make("rect");
    controller.on_selection_changed({a});
    ASSERT_EQ(palette.fills.size(), 1);
    matrix->set_is_batch_updating(true);
    controller.on_selection_changed({a, b});
    EXPECT_EQ(palette.fills.size(), 1) << "same page during a drag: no refill";
    controller.on_selection_changed({make("text")});
    EXPECT_EQ(palette.fills.size(), 2) << "another page is filled even in a batch";
    matrix->set_is_batch_updating(false);
}

TEST(RibbonControllerWiring, WithoutAPaletteOrManagersEveryEntryIsInert)
{
    ModeManager modes;
    RibbonController controller(nullptr, nullptr, &modes, nullptr);
    EXPECT_FALSE(controller.is_wired());
    controller.reevaluate();
    controller.on_selection_changed({});
    controller.on_focus_item_changed(nullptr);
    controller.on_user_tab_selected(QStringLiteral("text"));
}
