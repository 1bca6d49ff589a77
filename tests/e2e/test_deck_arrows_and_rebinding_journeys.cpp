// Keys through the real main window, second set: paging across decks, the
// Space tap over a selected video, a key binding kept across a restart, and
// another program's database refused by File ▸ Open.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/input/keybinding_registry.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "core/video/video_controller_item.h"
#include "core/video/video_manager.h"
#include "test_files.h"
#include "test_support.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/panels/presentation_timeline/add_slide_placeholder.h"
#include "ui/panels/presentation_timeline/timeline_row.h"
#include "ui/panels/presentation_timeline/timeline_list_view.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace user;

namespace {

constexpr char RESTART_ENV[] = "QH_E2E_KEYS_RESTART";
constexpr char REBOUND_SAVE[] = "Ctrl+Shift+F9";

void focus_on(QWidget* widget)
{
    widget->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
}

// A one-second 160 x 90 clip.
QString make_clip(const QString& path)
{
    QProcess ff;
    ff.start(QStringLiteral("ffmpeg"),
             {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=blue:s=160x90:r=25:d=3", "-c:v", "libx264", "-pix_fmt",
              "yuv420p", path});
    return ff.waitForFinished(60000) && ff.exitCode() == 0 ? path : QString();
}

// Another program's database, given the case extension.
bool write_foreign_database(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    const int rc = sqlite3_exec(db,
                                "CREATE TABLE ledger (id INTEGER PRIMARY KEY, payee TEXT, amount REAL);"
                                "INSERT INTO ledger (payee, amount) VALUES ('Harrow Mills', 1200.5);",
                                nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

// A visible push button outside the canvas that takes the focus from Tab.
QAbstractButton* some_dock_button(AppMainWindow* w, GlobalStageCanvas* view)
{
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && (b->focusPolicy() & Qt::TabFocus) && !view->isAncestorOf(b) &&
            !b->isCheckable())
            return b;
    return nullptr;
}

bool label_shows(const QString& text)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QLabel* label : top->findChildren<QLabel*>())
            if (label->text().contains(text))
                return true;
    return false;
}

} // namespace

// Two decks: Deck 1 with two slides, Deck 2 with one. With a dock button
// focused Up and Down step by deck; with the canvas focused Left and Right
// stay within the deck; with the focus in a deck's slide list the arrows are
// the timeline's own and never nudge the canvas selection.
TEST(Keys2Journey, ArrowsPageByDeckUpDownAndWithinTheDeckLeftRight)
{
    QTemporaryDir files;
    const QString png = test_files::write_png(files.filePath("gate.png"), 300, 200);
    StartedCase started(QStringLiteral("Rook v. Vale"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(wait_for([&] { return !current_slide().isEmpty(); }));
    const QString a = current_slide();
    const QString b = add_slide(w, file);
    ASSERT_FALSE(b.isEmpty());
    ASSERT_TRUE(wait_for([&] { return file.count("slides") == 2; }));
    QAbstractButton* add = button(w, QStringLiteral("Add slide"));
    ASSERT_NE(add, nullptr);

    UIPresentationTimeline* timeline = w->parts().presentation_timeline;
    QAbstractButton* add_deck = button(w, QStringLiteral("Create a New Timeline Folder"));
    ASSERT_NE(add_deck, nullptr);
    click(add_deck);
    ASSERT_TRUE(wait_for([&] { return timeline->rows.size() == 2; })) << "a second deck row";
    TimelineRow* deck1 = timeline->rows.at(0);
    TimelineRow* deck2 = timeline->rows.at(1);
    click(deck2->placeholder);
    ASSERT_TRUE(wait_for([&] { return file.count("slides") == 3 && deck2->count() == 1; }))
        << "the second deck's add tile gives it a slide";
    const QString c = deck2->slide_ids().value(0);
    ASSERT_TRUE(wait_for([&] { return current_slide() == c; }));
    ASSERT_EQ(deck1->slide_ids(), (QStringList{a, b}));

    // Up from a dock button: the previous deck, at its first slide.
    focus_on(add);
    key(w, Qt::Key_Up);
    EXPECT_TRUE(wait_for([&] { return current_slide() == a; })) << "Up goes to the previous deck";
    focus_on(add);
    key(w, Qt::Key_Down);
    EXPECT_TRUE(wait_for([&] { return current_slide() == c; })) << "Down goes to the next deck";
    focus_on(add);
    key(w, Qt::Key_Down);
    QTest::qWait(100); // shows that nothing happens past the last deck
    EXPECT_EQ(current_slide(), c);

    // Left and Right with the canvas focused stay within the deck.
    focus_on(add);
    key(w, Qt::Key_Up);
    ASSERT_TRUE(wait_for([&] { return current_slide() == a; }));
    s.view()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Right);
    EXPECT_TRUE(wait_for([&] { return current_slide() == b; })) << "Right within the deck";
    s.view()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Right);
    QTest::qWait(100); // shows that the last slide of the deck is kept
    EXPECT_EQ(current_slide(), b) << "Right at the deck's end does not cross into the next deck";
    s.view()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Left);
    EXPECT_TRUE(wait_for([&] { return current_slide() == a; })) << "Left within the deck";

    // The focus in the first deck's slide list: the arrows are the list's
    // own (Right the next slide, Down the next deck), the focus stays in the
    // timeline, and the picture selected on the canvas is not nudged.
    const QString picture = drop_picture(w, s.view(), file, png);
    ASSERT_FALSE(picture.isEmpty());
    ASSERT_TRUE(wait_for([&] { return context().matrix->get_selection() == QStringList{picture}; }));
    const QVariant stored_x = file.object(picture)->value("rel_x");
    deck1->view->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), deck1->view);
    key(w, Qt::Key_Right);
    EXPECT_TRUE(wait_for([&] { return current_slide() == b; })) << "Right in the list goes to the next slide";
    EXPECT_TRUE(timeline->holds_focus(QApplication::focusWidget())) << "the focus stays in the timeline";
    key(w, Qt::Key_Down);
    EXPECT_TRUE(wait_for([&] { return current_slide() == c; })) << "Down in the list goes to the next deck";
    EXPECT_TRUE(timeline->holds_focus(QApplication::focusWidget())) << "the focus stays in the timeline";
    QTest::qWait(100); // shows that nothing is written for the picture
    EXPECT_EQ(file.object(picture)->value("rel_x"), stored_x) << "the picture was not nudged";
    EXPECT_EQ(find_object(s.view(), picture), nullptr) << "the picture's slide is no longer shown";
    EXPECT_EQ(file.count("slides"), 3) << "paging adds or removes no slide";
}

// A selected video, the mouse over the canvas and the focus on a dock button:
// a Space tap plays it, another pauses it, and the button is not pressed.
TEST(Keys2Journey, ASpaceTapOverTheCanvasPlaysAndPausesTheSelectedVideo)
{
    QTemporaryDir files;
    const QString mp4 = make_clip(files.filePath("site walk.mp4"));
    ASSERT_FALSE(mp4.isEmpty()) << "ffmpeg made the clip";
    StartedCase started(QStringLiteral("Fenn Quarry"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QRect port = view->viewport()->rect();
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, port.center()), {mp4}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<VideoControllerItem>(view) != nullptr; }))
        << "a video object is placed";
    VideoControllerItem* video = first_object_of<VideoControllerItem>(view);
    view->centerOn(video);
    QCoreApplication::processEvents();
    click_at(view->viewport(), view_rect_of(view, video).center());
    ASSERT_TRUE(wait_for([&] { return video->isSelected() && context().video_manager->has_source(); }))
        << "the selected video is loaded";
    ASSERT_FALSE(context().video_manager->is_playing());

    QAbstractButton* add = some_dock_button(w, view);
    ASSERT_NE(add, nullptr);
    QSignalSpy pressed(add, &QAbstractButton::clicked);
    focus_on(add);
    QTest::mouseMove(view->viewport(), view_rect_of(view, video).center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(wait_for([&] { return context().video_manager->is_playing(); })) << "a tap plays";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(wait_for([&] { return !context().video_manager->is_playing(); })) << "a second tap pauses";
    EXPECT_EQ(pressed.count(), 0) << "the focused button was not pressed";
    EXPECT_TRUE(file.object(video->object_id()).has_value()) << "playing wrote nothing away";
}

// The second start: the stored binding is File ▸ Save's key and saves.
TEST(Keys2Journey, RebindingChild)
{
    const QString case_name = qEnvironmentVariable(RESTART_ENV);
    if (case_name.isEmpty())
        GTEST_SKIP() << "runs only as the second start of the journey";
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(double_click_list_row(w, case_name)) << "the case is in Recent Cases";
    ASSERT_TRUE(wait_for([&] { return w->is_canvas_surface_visible(); }));
    QAction* save = w->parts().menu_dock_tabs->action(QStringLiteral("file.save"));
    ASSERT_NE(save, nullptr);
    std::printf("SAVE-KEY %s\n", qPrintable(save->shortcut().toString(QKeySequence::PortableText)));
    for (const char* id : {"edit.copy", "edit.paste", "edit.cut"})
        std::printf("%s %s\n", id, qPrintable(context().keybinding_registry->sequence_for(QString::fromLatin1(id))));
    QSignalSpy saved(context().database_manager.data(), &DatabaseManager::project_saved);
    s.view()->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
    std::printf("SAVED %s\n", wait_for([&] { return saved.count() >= 1; }) ? "yes" : "no");
    std::fflush(stdout);
}

// Save rebound and stored as a preferences page stores it: after a restart
// File ▸ Save carries the new key and the key saves. A stored key another
// row also holds is kept, one that reads as no key is unbound, and a row
// that names no command is dropped.
TEST(Keys2Journey, ARebindingOfSaveSurvivesARestartAndSaves)
{
    {
        StartedCase started(QStringLiteral("Hale Brothers"));
        ASSERT_TRUE(started.opened());
        auto& [s, w, project, file, view] = started;
        KeybindingRegistry* keys = context().keybinding_registry;
        ASSERT_NE(keys, nullptr);
        EXPECT_EQ(keys->rebind(QStringLiteral("file.save"), QString::fromLatin1(REBOUND_SAVE)), std::nullopt)
            << "the key is free";
        keys->save();
        EXPECT_EQ(w->parts().menu_dock_tabs->action(QStringLiteral("file.save"))->shortcut(),
                  QKeySequence(QString::fromLatin1(REBOUND_SAVE)))
            << "File, Save takes the key at once";
        const std::optional<QString> stored = context().database_manager->get_preference(
            QString::fromLatin1(KeybindingRegistry::PREF_KEY));
        ASSERT_TRUE(stored.has_value());
        EXPECT_TRUE(stored->contains(QString::fromLatin1(REBOUND_SAVE))) << qPrintable(*stored);
        // Rows a hand edit could leave in the store: a key no key reads as,
        // a key another row holds, an unknown command.
        QJsonObject rows = QJsonDocument::fromJson(stored->toUtf8()).object();
        rows.insert(QStringLiteral("edit.copy"), QStringLiteral("Ctrl+Banana"));
        rows.insert(QStringLiteral("edit.paste"), QStringLiteral("Ctrl+X"));
        rows.insert(QStringLiteral("no.such.command"), QStringLiteral("F4"));
        context().database_manager->set_preference(QString::fromLatin1(KeybindingRegistry::PREF_KEY),
                                                   QString::fromUtf8(QJsonDocument(rows).toJson()));
        s.window->close();
    }

    const ChildRun again = run_child(QStringLiteral("Keys2Journey.RebindingChild"),
                                     {{QLatin1String(RESTART_ENV), QStringLiteral("Hale Brothers")}},
                                     ChildOutput::StdoutOnly);
    ASSERT_TRUE(again.finished);
    const QString& out = again.out;
    EXPECT_EQ(again.exit_code, 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("SAVE-KEY %1\n").arg(QString::fromLatin1(REBOUND_SAVE))))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("edit.cut Ctrl+X\n"))) << "an untouched row keeps its default";
    EXPECT_TRUE(out.contains(QStringLiteral("edit.copy \n"))) << "an unreadable stored key is unbound";
    EXPECT_TRUE(out.contains(QStringLiteral("edit.paste Ctrl+X\n"))) << "a stored key another row holds is kept";
    EXPECT_TRUE(out.contains(QStringLiteral("SAVED yes\n"))) << "the new key saves after the restart";
}

// File ▸ Open Presentation Project given another program's SQLite file or
// a file that is no database at all, both with the case extension: each is
// refused with a notice, and its bytes are as they were.
TEST(Keys2Journey, OpeningAnotherProgramsDatabaseIsRefusedAndLeavesItUnchanged)
{
    QTemporaryDir files;
    const QString foreign = files.filePath("household accounts.qhproj");
    ASSERT_TRUE(write_foreign_database(foreign));
    const QString text = files.filePath("meeting notes.qhproj");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("Agenda: 1. Minutes 2. Accounts\n").repeated(200));
    }

    StartedCase started(QStringLiteral("Ives Wharf"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;

    for (const QString& path : {foreign, text}) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray before = sha256_of(path);
        ASSERT_FALSE(before.isEmpty());
        // The open dialog is answered as a user would: the file's name, Enter.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    name && name->isVisible()) {
                    name->setText(path);
                    QTest::keyClick(name, Qt::Key_Return);
                }
        });
        answer.start(50);
        ASSERT_TRUE(choose_menu(w, QStringLiteral("File"), QStringLiteral("Open Presentation Project")));
        EXPECT_TRUE(wait_for([&] { return label_shows(QStringLiteral("This file is not a QuillHarbor case")); }))
            << "the refusal is told";
        answer.stop();
        EXPECT_NE(s.project(), path) << "the file is not opened as a case";
        EXPECT_EQ(sha256_of(path), before) << "the file is byte-identical";
        EXPECT_FALSE(QFile::exists(path + "-wal")) << "no journal was left beside it";
        EXPECT_FALSE(QFile::exists(path + "-journal"));
    }
    EXPECT_EQ(CaseFile(foreign).count("sqlite_master"), 1) << "no table was added";
}
