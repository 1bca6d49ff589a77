/*
 * Tests the preferences window as a frame around pages: how a list of PageSpec becomes a tree and
 * a stack, which page opens first, which theme it wears, and what OK, Cancel and Enter do. Small
 * pages made here stand in where only the frame matters; the default catalogue is used where real
 * pages do. Pages are built along with the window, so themes and the context's database must be
 * set before it is constructed. Both outlive a window and are put back at the end of the tests
 * that change them.
 */
#include "core/runtime/app_context.h"
#include "core/settings/app_settings.h"
#include "core/storage/database_manager.h"
#include "ui/preferences/app_preference_settings.h"
#include "ui/preferences/project_pages.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTest>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The label is captured by copy because the factory runs later, when a window builds its pages and
// this call has long returned.
PageSpec page(const QString& bucket, const QString& label, const QString& id = {})
{
    return PageSpec{bucket, label,
                    [label] {
                        auto* shown = new PreferencePage;
                        new QLabel(label, shown);
                        return shown;
                    },
                    id};
}

// Names the page on top by its first label; a window without pages gives an empty string.
QString shown(const AppPreferenceSettings& window)
{
    QWidget* page = window.stack()->currentWidget();
    auto* label = page ? page->findChild<QLabel*>() : nullptr;
    return label ? label->text() : QString();
}

// A page of no kind the window knows: it refuses "bad" in its field and
// counts the times it was asked to store on OK.
class HoldingPage : public PreferencePage
{
public:
    HoldingPage()
    {
        field = new QLineEdit(this);
        connect(field, &QLineEdit::editingFinished, this, [this] {
            // QLineEdit sends editingFinished while it handles Return, before the key goes on to
            // the dialog's default button, so the refusal reaches the window in time to stop OK.
            if (field->text() == QLatin1String("bad"))
                emit value_refused();
        });
    }
    void store_on_ok() override { ++stored; }

    QLineEdit* field = nullptr;
    int stored = 0;
};

} // namespace

// Which page a window opens on and how the tree groups its pages.
TEST(PreferencesWindow, InitialPagesAndGroupsFollowTheCatalogue)
{
    // B stands between the pages of A, and a2 and a3 share an id, so grouping, order and the
    // lookup by id can each go wrong visibly.
    const QList<PageSpec> mixed{page("A", "a1", "one"), page("B", "b1", "two"), page("A", "a2", "three"),
                                page("A", "a3", "three")};
    struct Case
    {
        QString initial;
        QString expected;
    } cases[] = {
        {"two", "b1"},
        {"nothing-like-it", "a1"}, // a stale id still opens on a page
        {"three", "a3"}, // a later spec with the same id wins
        {"", "a1"},
    };
    for (const Case& c : cases) {
        // The page is chosen during construction, so each id needs a window of its own.
        AppPreferenceSettings window(mixed, nullptr, c.initial);
        EXPECT_EQ(shown(window), c.expected) << c.initial.toStdString();
    }
    AppPreferenceSettings window(mixed, nullptr, "one");
    ASSERT_EQ(window.tree()->topLevelItemCount(), 2) << "groups in the order of their first page";
    EXPECT_EQ(window.tree()->topLevelItem(0)->text(0), "A");
    EXPECT_EQ(window.tree()->topLevelItem(0)->childCount(), 3) << "a group's pages stay together, in list order";
    // a2 follows a1 directly although b1 lies between them in the list.
    EXPECT_EQ(window.tree()->topLevelItem(0)->child(1)->text(0), "a2");
    // a2 is counted too: the id it shares with a3 hides it from the lookup, not from the tree or
    // the stack.
    EXPECT_EQ(window.stack()->count(), 4) << "every page is built with the window";

    // A group row carries no page and cannot be selected.
    window.tree()->setCurrentItem(window.row_of("two"));
    QTreeWidgetItem* group = window.tree()->topLevelItem(0);
    EXPECT_FALSE(group->flags() & Qt::ItemIsSelectable);
    // The window stands on b1, not on its first page, so both a blank page and a fall back to a1
    // would be noticed.
    window.tree()->setCurrentItem(group);
    EXPECT_EQ(shown(window), "b1");

    // With no specs there is nothing to select; asking for an id on top of that must not matter
    // either, and the title and object name are set all the same.
    AppPreferenceSettings empty(QList<PageSpec>{}, nullptr);
    EXPECT_EQ(empty.tree()->currentItem(), nullptr);
    EXPECT_EQ(empty.stack()->count(), 0);
    AppPreferenceSettings hollow(QList<PageSpec>{}, nullptr, "x");
    EXPECT_EQ(hollow.windowTitle(), "Preferences");
    EXPECT_EQ(hollow.objectName(), "app_preference_settings");
}

TEST(PreferencesWindow, TheDefaultCatalogueOpensOnScreenshots)
{
    AppPreferenceSettings window;
    ASSERT_NE(window.tree()->currentItem(), nullptr);
    EXPECT_EQ(window.tree()->currentItem()->text(0), "Screenshots");
    EXPECT_EQ(window.tree()->currentItem()->parent()->text(0), "App Settings");
    // Collected group by group, so the single comparison below fixes the order of the groups as
    // well as that of the pages inside them.
    QStringList labels;
    for (int g = 0; g < window.tree()->topLevelItemCount(); ++g)
        for (int p = 0; p < window.tree()->topLevelItem(g)->childCount(); ++p)
            labels << window.tree()->topLevelItem(g)->child(p)->text(0);
    EXPECT_EQ(labels,
              QStringList({"General", "Keyboard", "Mouse", "Performance", "Projector Captions", "Language",
                           "Screenshots", "Privacy", "Case Setup", "Export Layout"}));
    EXPECT_EQ(window.tree()->topLevelItem(1)->text(0), "Project Settings");
}

TEST(PreferencesWindow, OnlyTheDarkThemeGetsTheWindowsOwnSheet)
{
    const QList<PageSpec> one{page("A", "a1", "one")};
    // The empty entry means no stored theme: the key is removed instead of set to "", and the
    // window must then be dark.
    for (const auto& [stored, dark] : {std::pair<QString, bool>{"", true}, {"dark", true}, {"light", false}}) {
        if (stored.isEmpty())
            app_settings()->remove("appearance/theme");
        else
            app_settings()->setValue("appearance/theme", stored);
        AppPreferenceSettings window(one, nullptr, "one");
        // This colour serves as the sign of the dark sheet.
        EXPECT_EQ(window.styleSheet().contains("#0e639c"), dark) << stored.toStdString();
    }
    app_settings()->remove("appearance/theme");
}

// The General page at the window's own size shows its cache field's whole
// placeholder.
TEST(PreferencesWindow, TheCacheFieldShowsItsWholePlaceholder)
{
    AppPreferenceSettings window(default_pages(), nullptr, QStringLiteral("general"));
    // Real widths exist only once the window has been laid out on screen, so the measuring waits
    // until it is exposed.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* field = window.findChild<QLineEdit*>(QStringLiteral("cache_root_edit"));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isVisible());
    // The text is measured in the field's own font, and 10 pixels are added for the space a line
    // edit keeps around its text: a 200 pixel placeholder needs at least 210.
    const int text = field->fontMetrics().horizontalAdvance(field->placeholderText());
    EXPECT_GE(field->contentsRect().width(), text + 10)
        << field->contentsRect().width() << " for \"" << field->placeholderText().toStdString() << "\"";
}

// Export Layout stores its profile on OK only; Cancel keeps the edit in the
// page for a later OK.
TEST(PreferencesWindow, OkStoresTheExportProfileAndCancelDoesNot)
{
    QTemporaryDir dir;
    DatabaseManager db(dir.filePath("global"));
    // The pages made by default_pages reach the database through the context, so it is set before
    // the window is built.
    context().database_manager = &db;
    AppPreferenceSettings window(default_pages(), nullptr, QStringLiteral("export_layout"));
    auto* layout = qobject_cast<ExportLayoutPage*>(window.stack()->currentWidget());
    ASSERT_NE(layout, nullptr);
    layout->row("exhibits").name->setText("Trial Exhibits");
    window.show();
    // The window is only hidden, so the name typed above stays in the page, but nothing may have
    // been written.
    window.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_FALSE(db.get_preference("export_default_folder_exhibits").has_value());
    window.show();
    // The name is not typed again: what OK stores here is the edit that outlived Cancel.
    window.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(db.get_preference("export_default_folder_exhibits"), "Trial Exhibits");
    EXPECT_FALSE(window.isVisible());
    // The context only borrows the pointer, and the database is local to this test, so leaving it
    // set would leave it dangling.
    context().database_manager = nullptr;
}

// Any page can refuse what Enter committed (the window stays open) and any
// page can keep its edits until OK; Cancel stores nothing.
TEST(PreferencesWindow, AnyPageCanRefuseAValueAndStoreOnOk)
{
    // Filled in by the factory while the window is constructed, which is why it is captured by
    // reference and must be declared before the window.
    HoldingPage* holding = nullptr;
    const QList<PageSpec> pages{page("A", "a1", "one"),
                                PageSpec{"A", "held",
                                         [&holding] {
                                             holding = new HoldingPage;
                                             return holding;
                                         },
                                         "held"}};
    AppPreferenceSettings window(pages, nullptr, "held");
    ASSERT_NE(holding, nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    holding->field->setFocus();
    holding->field->setText("bad");
    // One key press does two things: it commits the field and, unless the page refuses, presses
    // OK.
    QTest::keyClick(holding->field, Qt::Key_Return);
    EXPECT_TRUE(window.isVisible()) << "a refused value keeps the window open";
    EXPECT_EQ(holding->stored, 0);

    holding->field->setText("good");
    // The same key must work now, so a refusal may not last beyond the key press that caused it.
    QTest::keyClick(holding->field, Qt::Key_Return);
    EXPECT_FALSE(window.isVisible()) << "an accepted value lets Enter press OK";
    EXPECT_EQ(window.result(), int(QDialog::Accepted));
    EXPECT_EQ(holding->stored, 1) << "OK has every page store";

    // The window is opened again after OK, and the count of 1 from that OK must not move.
    window.show();
    window.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(holding->stored, 1) << "Cancel stores nothing";
}
