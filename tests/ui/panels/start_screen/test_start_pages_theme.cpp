// Every page of the start screen and of the case tabs follows the theme:
// none keeps a dark sheet under the light theme, and a page built under
// either theme shows exactly the dark sheets once the dark theme is back.
#include "ui/panels/case_pages/export_case_page.h"
#include "ui/panels/case_pages/import_case_page.h"
#include "ui/panels/case_pages/purge_page.h"
#include "ui/panels/case_pages/sync_page.h"
#include "ui/panels/start_screen/case_list_page.h"
#include "ui/panels/start_screen/new_case_page.h"
#include "ui/panels/start_screen/welcome_page.h"
#include "ui/widgets/start_screen/start_screen_look.h"
#include "ui/widgets/theme/centre_look.h"

#include <QWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

struct PageCase
{
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

// Each widget's sheet, in the page's own order of children.
QStringList sheets_of(QWidget* page)
{
    QStringList out{page->styleSheet()};
    for (const QWidget* child : page->findChildren<QWidget*>())
        out.append(child->styleSheet());
    return out;
}

class StartPageTheme : public ::testing::TestWithParam<PageCase>
{
protected:
    void TearDown() override { centre_look::set_theme(QStringLiteral("dark")); }
};

TEST_P(StartPageTheme, UnderTheLightThemeNoSheetKeepsADarkColour)
{
    centre_look::set_theme(QStringLiteral("dark"));
    const std::unique_ptr<QWidget> page = GetParam().make();
    centre_look::set_theme(QStringLiteral("light"));
    // The light form of a sheet in force changes nothing more: no colour
    // with a light counterpart is left in it.
    for (const QWidget* each : page->findChildren<QWidget*>()) {
        const QString sheet = each->styleSheet();
        EXPECT_EQ(start_screen::face_sheet(sheet), sheet)
            << each->metaObject()->className() << " " << each->objectName().toStdString() << " stays dark";
    }
}

TEST_P(StartPageTheme, BuiltUnderEitherThemeItShowsTheDarkSheetsUnderTheDarkTheme)
{
    centre_look::set_theme(QStringLiteral("dark"));
    const std::unique_ptr<QWidget> dark = GetParam().make();
    const QStringList written = sheets_of(dark.get());

    centre_look::set_theme(QStringLiteral("light"));
    const std::unique_ptr<QWidget> light = GetParam().make();
    centre_look::set_theme(QStringLiteral("dark"));
    EXPECT_EQ(sheets_of(dark.get()), written) << "the dark page comes back as it was";
    const QStringList back = sheets_of(light.get());
    ASSERT_EQ(back.size(), written.size());
    for (qsizetype i = 0; i < back.size(); ++i)
        EXPECT_EQ(back.at(i), written.at(i)) << "widget " << i << " of the page built under the light theme";
}

INSTANTIATE_TEST_SUITE_P(
    Pages, StartPageTheme,
    ::testing::Values(PageCase{"Welcome", [] { return std::make_unique<start_screen::WelcomePage>(); }},
                      PageCase{"NewCase", [] { return std::make_unique<start_screen::NewCasePage>(); }},
                      PageCase{"CaseList",
                               [] {
                                   return std::make_unique<start_screen::CaseListPage>(QStringLiteral("open"),
                                                                                       QStringLiteral("OPEN"));
                               }},
                      PageCase{"Import", [] { return std::make_unique<ImportCasePage>(); }},
                      PageCase{"Export", [] { return std::make_unique<ExportCasePage>(); }},
                      PageCase{"Purge", [] { return std::make_unique<PurgePage>(); }},
                      PageCase{"Sync", [] { return std::make_unique<SyncPage>(); }}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

} // namespace
