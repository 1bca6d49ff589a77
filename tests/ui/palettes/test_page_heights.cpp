// Every page kind the contextual palette reserves room for tells its height
// before it is built, and the palette asks for the tallest from its first
// paint. Each declaration is held here to its page as built, under every
// theme: a page that grows without its declaration fails, instead of the
// palette growing under the pointer at its kind's first selection.
#include "core/runtime/app_paths.h"
#include "core/settings/theme_manager.h"
#include "test_support.h"
#include "ui/palettes/tool_palettes.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"
#include "ui/widgets/flag_timeline/flag_page.h"
#include "ui/widgets/map/map_page.h"
#include "ui/widgets/ribbon/pages/media_pages.h"
#include "ui/widgets/ribbon/pages/shape_line_controls.h"
#include "ui/widgets/ribbon/pages/shape_line_page.h"
#include "ui/widgets/ribbon/pages/text_page.h"
#include "ui/widgets/ribbon/pages/transcript_page.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Made as the application's wiring makes them.
struct Kind
{
    const char* key;
    PaletteContentSwitcher::PageMaker make;
    PaletteContentSwitcher::PageHeight height;
};

const std::vector<Kind>& page_kinds()
{
    static const std::vector<Kind> all{
        {"shape_line",
         [](QWidget* host) -> RibbonPage* {
             return new ShapeLinePage({}, new FocusModeColorPick, new StrokeWidthControl, nullptr, nullptr, host);
         },
         &ShapeLinePage::declared_height},
        {"text", [](QWidget* host) -> RibbonPage* { return new RibbonTextPage({}, nullptr, host); },
         &RibbonTextPage::declared_height},
        {"image",
         [](QWidget* host) -> RibbonPage* { return new ImagePage({}, new FocusModeColorPick, nullptr, nullptr, host); },
         &ImagePage::declared_height},
        {"flag", [](QWidget* host) -> RibbonPage* { return new FlagPage({}, new FocusModeColorPick, host); },
         &FlagPage::declared_height},
        {"map", [](QWidget* host) -> RibbonPage* { return new MapPage({}, host); }, &MapPage::declared_height},
        {"transcript", [](QWidget* host) -> RibbonPage* { return new TranscriptPage(nullptr, nullptr, host); },
         &TranscriptPage::declared_height},
    };
    return all;
}

void settle()
{
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

// The palette asks for the same height before a page is built (declared)
// and once it shows (built and laid out), for every kind and theme.
TEST(PageHeights, EveryPageKindDeclaresTheHeightItIsBuiltAt)
{
    clear_test_settings();
    const QString sheet_before = qApp->styleSheet();
    ThemeManager themes(app_paths::app_root());
    for (const QString& theme : ThemeManager::THEMES()) {
        themes.apply_theme(theme);
        ASSERT_EQ(qApp->styleSheet().isEmpty(), theme == QLatin1String("default")) << theme.toStdString();
        for (const Kind& kind : page_kinds()) {
            const QString key = QString::fromLatin1(kind.key);
            const std::string what = theme.toStdString() + " " + kind.key;
            PaletteContentSwitcher switcher;
            switcher.defer_page(key, kind.make, kind.height);
            switcher.resize(900, 80);
            switcher.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&switcher)) << what;
            const int declared = kind.height(switcher.page_host());
            ASSERT_GT(declared, RibbonPage::CONTROL_H) << what;
            const int reserved = switcher.heightForWidth(900);
            EXPECT_EQ(reserved, declared) << what << ": the palette reserves the declared height";
            ASSERT_FALSE(switcher.is_page_built(key)) << what;

            switcher.set_available_tabs({PaletteContentSwitcher::CANVAS_PAGE, key});
            switcher.set_active_tab(key);
            settle();
            RibbonPage* page = switcher.page(key);
            ASSERT_TRUE(switcher.is_page_built(key) && page->isVisible()) << what;
            EXPECT_EQ(switcher.heightForWidth(900), reserved)
                << what << ": declared " << declared << ", built " << page->sizeHint().height();
        }
    }
    qApp->setStyleSheet(sheet_before);
}
