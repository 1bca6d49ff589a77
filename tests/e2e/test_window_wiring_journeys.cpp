// What the window hands on between its parts, as a user meets it: the
// Window Tools menu opens on its panels in the order of their names, and the
// documents of a case reach the preloader, which keeps the ones opened again
// and again as hot in the case file.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/lifecycle/preload_controller.h"
#include "core/lifecycle/preload_service.h"
#include "core/registries/task_registry.h"
#include "core/case/case_layout.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "test_files.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

namespace {

// Window Tools opened as the user opens it: from the menu bar, or from the
// menu button's popup where the theme hides the bar. Null when it did not open.
QMenu* open_window_tools(AppMainWindow* w)
{
    for (QMenuBar* bar : w->findChildren<QMenuBar*>()) {
        if (!bar->isVisible())
            continue;
        for (QAction* top : bar->actions())
            if (top->menu() && top->menu()->objectName() == QLatin1String("menu_window_tools")) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
                QMenu* menu = top->menu();
                return wait_for([menu] { return menu->isVisible(); }, 3000) ? menu : nullptr;
            }
    }
    for (QAbstractButton* burger : w->findChildren<QAbstractButton*>(QStringLiteral("btn_hamburger"))) {
        if (!burger->isVisible())
            continue;
        QTest::mouseClick(burger, Qt::LeftButton);
        QMenu* popup = w->findChild<QMenu*>(QStringLiteral("hamburger_menu"));
        if (!popup || !wait_for([popup] { return popup->isVisible(); }, 3000))
            return nullptr;
        for (QAction* entry : popup->actions())
            if (entry->menu() && entry->menu()->objectName() == QLatin1String("menu_window_tools")) {
                QMenu* menu = entry->menu();
                QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(entry).center());
                return wait_for([menu] { return menu->isVisible(); }, 3000) ? menu : nullptr;
            }
    }
    return nullptr;
}

// The visible entries up to the first separator, by their shown text.
QStringList first_block(QMenu* menu)
{
    QStringList texts;
    for (QAction* entry : menu->actions()) {
        if (!entry->isVisible())
            continue;
        if (entry->isSeparator())
            break;
        // The caption, without the key column (or its "Not available yet").
        texts << entry->text().section(QLatin1Char('\t'), 0, 0);
    }
    return texts;
}

} // namespace

TEST(WindowWiringJourney, WindowToolsOpensOnItsPanelsInTheOrderOfTheirNames)
{
    StartedCase started(QStringLiteral("Ashby v. Crane"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QMenu* tools = open_window_tools(w);
    ASSERT_NE(tools, nullptr) << "Window Tools opens";
    EXPECT_EQ(first_block(tools).join(QStringLiteral(" | ")).toStdString(),
              QStringList({"Batch Rename", "Canvas Stage Selection", "Exhibit Sticker Viewer", "Log Event Viewer",
                           "Presentation Time Viewer", "Projector", "Resource Manager", "Selection Properties",
                           "Timeline Event Editor", "Transcript Editor"})
                  .join(QStringLiteral(" | "))
                  .toStdString());
    tools->close();
    // Opened again, the order holds.
    tools = open_window_tools(w);
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(first_block(tools).size(), 10) << first_block(tools).join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(first_block(tools).value(4), QStringLiteral("Presentation Time Viewer"));
    tools->close();
}

// The case's PDFs are queued for preloading when it opens; a document
// opened twice becomes hot, and its score is in the case file.
TEST(WindowWiringJourney, ACasesDocumentsArePreloadedAndOneOpenedAgainIsKeptHot)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Dunmore v. Pell"), LinkedFiles::CopiedIntoTheCase));
    const QString project = s.project();
    GlobalStageCanvas* view = s.view();
    ASSERT_NE(view, nullptr);
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString a = test_files::write_text_pdf(outside.filePath("Lease.pdf"), 3);
    const QString b = test_files::write_text_pdf(outside.filePath("Survey.pdf"), 2);
    ASSERT_TRUE(drop_on_canvas(w, view, {a, b}));
    CaseFile file(project);
    ASSERT_TRUE(wait_for([&] { return file.count(QStringLiteral("exhibits")) == 2; })) << [&] {
        std::string all;
        for (const QVariantMap& row : file.rows(QStringLiteral("SELECT * FROM exhibits")))
            all += QJsonDocument(QJsonObject::fromVariantMap(row)).toJson().toStdString();
        return all;
    }();

    // The lease opened again after the survey: it is hot, and its score is
    // in the case file at once.
    const QString lease = QDir(QFileInfo(project).absolutePath()).filePath(QStringLiteral("Exhibits/Lease.pdf"));
    ASSERT_TRUE(QFileInfo(lease).isFile());
    ASSERT_NE(drop_page(w, view, lease), nullptr);
    const auto stored = [&] {
        const std::vector<QVariantMap> rows = file.rows(
            QStringLiteral("SELECT value FROM project_metadata WHERE key='preload_hotness'"));
        return rows.empty() ? QJsonObject()
                            : QJsonDocument::fromJson(rows.front().value("value").toByteArray()).object();
    };
    ASSERT_TRUE(wait_for([&] { return !stored().isEmpty(); })) << "the hotness is in the case file";
    const QJsonObject scores = stored().value(QStringLiteral("scores")).toObject();
    QStringList hot;
    for (auto it = scores.begin(); it != scores.end(); ++it)
        if (it.value().toDouble() >= 1.5)
            hot << it.key();
    EXPECT_EQ(hot, QStringList{QStringLiteral("Exhibits/Lease.pdf")}) << QJsonDocument(stored()).toJson().toStdString();
    EXPECT_GT(stored().value(QStringLiteral("saved_at")).toDouble(), 0.0);

    // Opened again, the case queues its documents, the hot lease among them:
    // each shows in the task area as a preload of its own. The queue may
    // have emptied by the time the open settles.
    TaskRegistry* tasks = context().task_registry;
    ASSERT_NE(tasks, nullptr);
    QSet<QString> preloaded;
    bool reopened = false;
    QObject reading;
    QObject::connect(context().database_manager.data(), &DatabaseManager::project_opened, &reading,
                     [&](const QString& path) { reopened = QFileInfo(path) == QFileInfo(project); });
    const auto note = [&](const QString& id) {
        if (reopened && id.startsWith(QLatin1String(PreloadService::TASK_PREFIX) + QLatin1Char(':')))
            preloaded.insert(QFileInfo(id.section(QLatin1Char(':'), 1, -1)).fileName());
    };
    QObject::connect(tasks, &TaskRegistry::task_queued_changed, &reading, [&](const QString& id, bool queued) {
        if (queued)
            note(id);
    });
    QObject::connect(tasks, &TaskRegistry::task_progress_updated, &reading,
                     [&](const QString& id, double, const QString&) { note(id); });
    ASSERT_TRUE(reopen(s, QStringLiteral("Dunmore v. Pell"), QStringLiteral("Other Matter"), project));
    EXPECT_TRUE(wait_for([&] {
        return preloaded.contains(QStringLiteral("Lease.pdf")) && preloaded.contains(QStringLiteral("Survey.pdf"));
    })) << "the case's documents are not queued: "
        << QStringList(preloaded.values()).join(QLatin1Char(' ')).toStdString();
    ASSERT_NE(context().preload_controller, nullptr);
    EXPECT_EQ(context().preload_controller->rewarmed(), 1) << "the hot lease is not queued first";
}

// A window snapshot of a blank-slate canvas is filed with the cases, not in
// the throwaway canvas's folder, and it is of the canvas.
TEST(WindowWiringJourney, ABlankCanvasSnapshotIsFiledWithTheCases)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    QAbstractButton* blank = button(w, QStringLiteral("NEW CANVAS"));
    ASSERT_NE(blank, nullptr);
    click(blank);
    ASSERT_TRUE(wait_for([] {
        DatabaseManager* db = context().database_manager;
        return db && db->has_project() && case_layout::is_scratch(db->get_project_dir());
    })) << "NEW CANVAS opens a blank slate";
    GlobalStageCanvas* view = s.view();
    ASSERT_NE(view, nullptr);
    // The snapshot key is a shortcut of the window: it acts only once the
    // switch has let go of the user's input and the window has the keyboard
    // back from the open's progress window, which a loaded machine shows.
    ASSERT_TRUE(wait_for(
        [&] { return view->isVisible() && !w->is_switching_case() && QApplication::activeWindow() == w; }, 30000))
        << "the blank slate settles with the keyboard on the window";
    const QString scratch = context().database_manager->get_project_dir();
    const QDir shots(QDir(case_layout::base_cases_dir()).filePath(QStringLiteral("Images/Screenshots")));
    auto pngs = [&] { return shots.entryList({QStringLiteral("*.png")}, QDir::Files); };
    const int before = pngs().size();

    // Shift+2 once, as the Keyboard page binds it: a second press could file
    // a second snapshot in the same turn as the first.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_2, Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return pngs().size() >= before + 1; }, 60000)) << "filed with the cases";
    EXPECT_EQ(pngs().size(), before + 1);
    EXPECT_FALSE(QFileInfo::exists(QDir(scratch).filePath(QStringLiteral("Images/Screenshots"))))
        << "the blank slate's folder gained a snapshot folder";
}
