// The Resource Manager's menus: the tools menu on the search row, the
// header menu of the page on show and the right-click menu of the tree.
// Entries whose feature is not built yet show disabled, saying so.
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/resources/file_listing.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/case/file_format_registry.h"
#include "core/services/import/import_service.h"
#include "core/snackbar_events/snackbar_event_type.h"
#include "core/services/intake/case_links.h"
#include "core/services/resources/resource_file_system.h"
#include "core/storage/database_manager.h"
#include "ui/panels/resource_manager/callouts_page.h"
#include "ui/panels/resource_manager/case_files_widget.h"
#include "ui/panels/resource_manager/drop_down_button.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "ui/widgets/buttons/unavailable_control.h"
#include "ui/widgets/dialogs/directory_listing.h"
#include "ui/widgets/dialogs/file_dialogs.h"
#include "ui/widgets/dialogs/media_import_dialog.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>

namespace {

// The name is kept untranslated and goes through qh::tr() each time the size menu is filled, so
// the table can be a plain constant. The size is what the tree's thumb_size() is compared with and
// what set_thumb_size() is given.
struct Preset
{
    const char* name;
    int size;
};
// QT_TRANSLATE_NOOP only marks the words for the translation tools; it translates nothing here. A
// new row in this table becomes a new entry in the Thumbnail Size submenu with no other change.
const Preset THUMB_PRESETS[] = {{QT_TRANSLATE_NOOP("QuillHarbor", "Small"), 64},
                                {QT_TRANSLATE_NOOP("QuillHarbor", "Medium"), 84},
                                {QT_TRANSLATE_NOOP("QuillHarbor", "Large"), 128},
                                {QT_TRANSLATE_NOOP("QuillHarbor", "Extra Large"), 192}};

// Makes the entry through the menu, which then owns it, and returns it so that the caller can
// connect it. The object name gives the entry an identity that stays the same when its shown text
// is translated.
QAction* add(QMenu* menu, const QString& text, const char* name, bool enabled = true)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setEnabled(enabled);
    return action;
}

// Shown in its place, disabled, its reason in its text and its tips.
QAction* add_unavailable(QMenu* menu, const QString& text, const char* name)
{
    QAction* action = add(menu, text, name);
    // The callers in this file drop the returned action and connect nothing to it, so choosing
    // such an entry could start no work.
    unavailable_control::mark(action, text, qh::tr("Not yet available."));
    return action;
}

} // namespace

QMenu* UIResourceManager::header_menu() const { return m_mini_menu->menu(); }

QMenu* UIResourceManager::tools_menu() const { return m_case_files->dropdown_btn()->menu(); }

// The selection is read when the tool is asked for, not when the menu was filled, so the signal
// carries the files selected at that moment.
void UIResourceManager::request_file_tool(const QString& tool) { emit file_tool_requested(tool, selected_files()); }

// Refills the button's existing menu in place. Ticks and enabled states are read once, during the
// call, so they show the selection, view mode and thumbnail size of the last rebuild.
void UIResourceManager::rebuild_tools_menu()
{
    QMenu* menu = tools_menu();
    // Clearing deletes the entries that add() made, along with their connections, so a pointer to
    // one of them must not be kept across a rebuild.
    menu->clear();
    const bool selection = !selected_files().isEmpty();
    connect(add(menu, qh::tr("Batch Rename"), "rm_tools_batch_rename", selection), &QAction::triggered, this,
            &UIResourceManager::open_batch_rename);
    add_unavailable(menu, qh::tr("Bates number"), "rm_tools_bates");
    // The tool is named by a fixed, untranslated string that differs from the entry's text;
    // whoever receives file_tool_requested gets exactly this string in every language.
    connect(add(menu, qh::tr("Exhibit Sticker"), "rm_tools_exhibit_sticker", selection), &QAction::triggered, this,
            [this] { request_file_tool(QStringLiteral("Exhibit Sticker Viewer")); });
    add_unavailable(menu, qh::tr("Forms"), "rm_tools_forms");
    connect(add(menu, qh::tr("Meta Scrubber"), "rm_tools_meta_scrubber", selection), &QAction::triggered, this,
            &UIResourceManager::open_file_scrubber);
    add_unavailable(menu, qh::tr("Add to Reports"), "rm_tools_add_to_reports");
    QMenu* tags = menu->addMenu(qh::tr("Tag"));
    tags->menuAction()->setObjectName(QStringLiteral("rm_tools_tag"));
    add(tags, qh::tr("Tags — coming soon"), "rm_tools_tags_soon", false);
    // A submenu appears in its parent through its menuAction(), so that action is the one marked
    // here and named above.
    unavailable_control::mark(tags->menuAction(), qh::tr("Tag"));
    add_unavailable(menu, qh::tr("Export to…"), "rm_tools_export_to");
    menu->addSeparator();
    ResourceFileExplorer* tree = m_case_files->file_explorer();
    const QString mode = tree->view_mode();
    QAction* list = add(menu, qh::tr("List View"), "rm_tools_list_view");
    list->setCheckable(true);
    list->setChecked(mode == QLatin1String(file_listing::VIEW_LIST));
    // The lambda ignores the checked state and sends a fixed mode, so choosing the ticked entry
    // again asks for the same view instead of switching it off. With the tree as context object,
    // the connection ends when the tree is destroyed.
    connect(list, &QAction::triggered, tree,
            [tree] { tree->set_view_mode(QString::fromLatin1(file_listing::VIEW_LIST)); });
    QAction* tile = add(menu, qh::tr("Tile View"), "rm_tools_tile_view");
    tile->setCheckable(true);
    tile->setChecked(mode == QLatin1String(file_listing::VIEW_TILE));
    connect(tile, &QAction::triggered, tree,
            [tree] { tree->set_view_mode(QString::fromLatin1(file_listing::VIEW_TILE)); });
    QMenu* sizes = menu->addMenu(qh::tr("Thumbnail Size"));
    sizes->menuAction()->setObjectName(QStringLiteral("rm_tools_thumb_size"));
    for (const Preset& preset : THUMB_PRESETS) {
        QAction* entry = sizes->addAction(qh::tr(preset.name));
        entry->setCheckable(true);
        // Only an exact match is ticked: at 128 it is Large, while a size between presets, such as
        // 100, leaves all four unticked.
        entry->setChecked(tree->thumb_size() == preset.size);
        const int size = preset.size;
        // The tree gets the new size first and the slider is brought into line afterwards;
        // choosing Large calls set_thumb_size(128).
        connect(entry, &QAction::triggered, this, [this, size] {
            m_case_files->file_explorer()->set_thumb_size(size);
            m_case_files->sync_thumb_slider();
        });
    }
}

// The key is an untranslated page name. Both folder entries are added for any key; an unknown key,
// or "Callouts" while m_callouts is null, adds nothing more.
void UIResourceManager::rebuild_header_menu(const QString& key)
{
    QMenu* menu = header_menu();
    menu->clear();
    add_unavailable(menu, qh::tr("Add Folder"), "rm_header_add_folder");
    add_unavailable(menu, qh::tr("Remove Folder"), "rm_header_remove_folder");
    if (key == QLatin1String("Case Files")) {
        menu->addSeparator();
        add_unavailable(menu, qh::tr("Import"), "rm_header_import");
        connect(add(menu, qh::tr("Import Deposition…"), "rm_header_import_deposition"), &QAction::triggered, this,
                &UIResourceManager::import_deposition);
        connect(add(menu, qh::tr("Import Video…"), "rm_header_import_video"), &QAction::triggered, this,
                &UIResourceManager::import_video);
        connect(add(menu, qh::tr("Import Transcript…"), "rm_header_import_transcript"), &QAction::triggered, this,
                &UIResourceManager::import_transcript);
        connect(add(menu, qh::tr("Import Video + Transcript…"), "rm_header_import_pair"), &QAction::triggered, this,
                &UIResourceManager::import_video_and_transcript);
        add_unavailable(menu, qh::tr("Export"), "rm_header_export");
        connect(add(menu, qh::tr("File Shredder…"), "rm_header_file_shredder"), &QAction::triggered, this,
                &UIResourceManager::open_file_shredder);
    } else if (key == QLatin1String("Callouts") && m_callouts) {
        menu->addSeparator();
        // An action group is exclusive by default, so ticking one of the two views unticks the
        // other.
        auto* group = new QActionGroup(menu);
        QAction* list = add(menu, qh::tr("List View"), "rm_header_callouts_list");
        QAction* thumb = add(menu, qh::tr("Thumb View"), "rm_header_callouts_thumb");
        for (QAction* a : {list, thumb}) {
            a->setCheckable(true);
            group->addAction(a);
        }
        list->setChecked(m_callouts->view_mode() == QLatin1String("list"));
        // Thumb is ticked for any mode other than "list", so one of the two is ticked whatever the
        // page reports.
        thumb->setChecked(!list->isChecked());
        connect(list, &QAction::triggered, this, [this] {
            m_callouts->set_view_mode(QStringLiteral("list"));
            rebuild_header_menu(QStringLiteral("Callouts"));
        });
        connect(thumb, &QAction::triggered, this, [this] {
            m_callouts->set_view_mode(QStringLiteral("thumb"));
            rebuild_header_menu(QStringLiteral("Callouts"));
        });
    }
}

// Builds a new menu at each call, with this object as parent, so it lives until then unless the
// caller deletes it sooner. The canvas, merge and file sections each depend on their own list and
// can appear without the others.
QMenu* UIResourceManager::build_row_menu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ResourceRowMenu"));
    ResourceFileExplorer* tree = m_case_files->file_explorer();
    QStringList keys;
    for (QTreeWidgetItem* item : tree->selectedItems()) {
        const QString key = item->data(0, ResourceFileExplorer::KEY_ROLE).toString();
        // The root rows, internal keys and anything that is not an existing file, such as a
        // folder, are passed over. The disk check uses only the file part, but the whole key is
        // kept, so a page row still names its page.
        if (!key.isEmpty() && item != tree->case_root() && item != tree->desktop_root() && !tree->is_internal(key) &&
            QFileInfo(case_index::file_part(key)).isFile())
            keys.append(key);
    }
    const QStringList files = selected_files();
    if (!keys.isEmpty()) {
        // Each chosen file or page goes to the import service, which places it
        // on a new slide.
        QAction* place = add(menu, qh::trn("Put %n item on the canvas", nullptr, int(keys.size())),
                             "rm_row_put_on_canvas");
        // The keys are copied into the lambda, so the rows chosen when the menu was built are
        // placed, one signal per key, even if the selection changes before the click.
        connect(place, &QAction::triggered, this, [this, keys] {
            for (const QString& key : keys)
                emit file_requested(key);
        });
    }
    const QStringList linked = tree->linked_selection();
    if (!linked.isEmpty()) {
        // The entry is disabled if a merge is already running when the menu is built.
        QAction* merge = add(menu, qh::trn("Merge %n linked file into this case", nullptr, int(linked.size())),
                             "rm_row_merge", !tree->merge_running());
        merge->setToolTip(qh::tr("Copy the file into the case folder so the case is self-contained."));
        connect(merge, &QAction::triggered, tree, [tree, linked] { tree->merge_selected_into_case(linked); });
    }
    if (!files.isEmpty()) {
        menu->addSeparator();
        connect(add(menu, qh::tr("Batch Rename"), "rm_row_batch_rename"), &QAction::triggered, this,
                &UIResourceManager::open_batch_rename);
        connect(add(menu, qh::tr("Meta Scrubber"), "rm_row_meta_scrubber"), &QAction::triggered, this,
                &UIResourceManager::open_file_scrubber);
        connect(add(menu, qh::tr("File Shredder…"), "rm_row_file_shredder"), &QAction::triggered, this,
                &UIResourceManager::open_file_shredder);
        menu->addSeparator();
        // With several files selected, only the first one is revealed.
        const QString first = files.first();
        connect(add(menu, qh::tr("Show in Folder"), "rm_row_reveal"), &QAction::triggered, this,
                [this, first] { emit reveal_requested(first); });
    }
    // Keeps the menu from coming up blank when none of the sections applied.
    if (menu->isEmpty())
        add(menu, qh::tr("Nothing to do with this row"), "rm_row_nothing", false);
    return menu;
}

void UIResourceManager::import_video()
{
    const auto answer = file_dialogs::ask(
        this, {false, qh::tr("Import video"), directory_listing::import_filters(FormatKind::VIDEO), {}});
    // No answer and an empty path both end here without an import.
    if (answer && !answer->path.isEmpty())
        import_media(answer->path, std::nullopt);
}

void UIResourceManager::import_transcript()
{
    const auto answer = file_dialogs::ask(
        this, {false, qh::tr("Import transcript"), directory_listing::import_filters(FormatKind::TRANSCRIPT), {}});
    if (answer && !answer->path.isEmpty())
        import_media(std::nullopt, answer->path);
}

void UIResourceManager::import_video_and_transcript()
{
    // The choice is passed on unchecked because import_media() drops a pair with both sides empty;
    // one side alone still goes through.
    const MediaImportDialog::Choice choice = MediaImportDialog::get_media(this);
    import_media(choice.video, choice.transcript);
}

// A missing path and an empty one count the same: import_video() with a.mp4 leads to
// m_imports.media("a.mp4", ""). Nothing happens if the callback is unset or both paths are empty,
// and the media pages are refreshed only when it returns true.
void UIResourceManager::import_media(const std::optional<QString>& video_path,
                                     const std::optional<QString>& transcript_path)
{
    const QString video = video_path.value_or(QString());
    const QString transcript = transcript_path.value_or(QString());
    if (!m_imports.media || (video.isEmpty() && transcript.isEmpty()))
        return;
    if (m_imports.media(video, transcript))
        refresh_media_pages();
}

void UIResourceManager::import_deposition()
{
    const QString folder = QFileDialog::getExistingDirectory(this, qh::tr("Choose deposition folder"),
                                                             file_dialogs::start_folder());
    // A cancelled dialog returns an empty string.
    if (folder.isEmpty() || !m_imports.deposition)
        return;
    // For /cases/a the path passed is "/cases/a/.", whose directory part is the chosen folder
    // itself and not its parent. This comes before the import, so it happens even when the import
    // returns false.
    file_dialogs::remember(QDir(folder).filePath(QStringLiteral(".")));
    if (m_imports.deposition(folder))
        refresh_media_pages();
}
