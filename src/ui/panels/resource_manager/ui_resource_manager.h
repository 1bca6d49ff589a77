#pragma once

#include <functional>
#include <optional>

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include "core/snackbar_events/snackbar_event_type.h"

class CaseDocument;
class CaseFilesWidget;
class PDFManager;
class TaskRegistry;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class CalloutsWidget;
class ClipsWidget;
class TranscriptsWidget;
class VideosWidget;
class FlagsWidget;
class ReportsWidget;
class VerticalNavMenu;

// The Resource Manager panel: a switchboard between the Case Files page and
// the import service, the PDF manager, the file tools and the preloader.
// The navigation column (`VerticalNavMenu`) switches a stack of pages by
// their stored keys; pages whose services are not built yet have disabled tiles.
class UIResourceManager : public QWidget
{
    Q_OBJECT

public:
    // `tasks` drives the Case Files page's progress line.
    explicit UIResourceManager(PDFManager* pdf_manager = nullptr, QWidget* parent = nullptr,
                               TaskRegistry* tasks = nullptr);

    // Where imports of video, transcripts and depositions go: each places
    // what it imported on a fresh slide (a transcript alone is only kept as
    // a source) and reports its own failures; true when it imported.
    struct MediaImports
    {
        std::function<bool(const QString& video, const QString& transcript)> media;
        std::function<bool(const QString& folder)> deposition;
    };
    void set_media_imports(MediaImports imports) { m_imports = std::move(imports); }

    // Page keys in stack order; stored and never translated.
    static const QStringList& PAGE_KEYS();

    CaseFilesWidget* case_files() const { return m_case_files; }
    QWidget* current_page() const;
    QString active_page() const { return m_active_page; }
    void switch_view(const QString& key);
    QStringList selected_files() const;
    void set_pdf_manager(PDFManager* manager);
    // The case document the pages that show stored records follow.
    void set_document(CaseDocument* document);
    // No paths: a rebuild; paths: each shown without one.
    void refresh_views(const QStringList& new_paths = {});
    bool show_new_file(const QString& path);
    void select_file(const QString& path, std::optional<int> page = std::nullopt);
    void update_page_number_textbox(int page);
    void update_total_pages_label(int count);

    // The header menu button, for a dock title bar or the panel's own top row.
    QToolButton* mini_menu() const { return m_mini_menu; }
    QMenu* header_menu() const;
    // The tools menu on the search row's arrow button, rebuilt before it shows.
    QMenu* tools_menu() const;
    // Rebuilt on every right-click over the tree.
    QMenu* build_row_menu();
    void rebuild_header_menu(const QString& key);
    void rebuild_tools_menu();
    void open_batch_rename() { request_file_tool(QStringLiteral("Batch Rename")); }
    void open_file_scrubber() { request_file_tool(QStringLiteral("File Scrubber")); }
    void open_file_shredder() { request_file_tool(QStringLiteral("File Shredder")); }
    // A page is built the first time it is viewed or asked for here.
    QWidget* page(const QString& key);
    CalloutsWidget* callouts();

signals:
    // A file to place on the canvas: a path, or a page key "path#page=N".
    void file_requested(const QString& path);
    // The PDF a page row belongs to, sent before its page.
    void document_requested(const QString& path);
    void page_requested(int page_index);
    void selection_changed(const QStringList& paths);
    void visibleRowsChanged(const QStringList& keys);
    // A file tool ("Batch Rename", "File Scrubber", "File Shredder",
    // "Exhibit Sticker Viewer") to show with these files.
    void file_tool_requested(const QString& tool, const QStringList& files);
    // Show the folder holding this file in the desktop's file manager.
    void reveal_requested(const QString& path);
    // A transcript row's open request (the Transcripts page's, relayed once it is built).
    void transcript_open_requested(const QString& id);
    // What an import from the Case Files menu came to, for the status bar.
    void notice_requested(const QString& text, SnackbarEventType type);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void jump_to_page(const QString& pdf_path, int page_index);
    void request_file_tool(const QString& tool);
    void import_video();
    void import_transcript();
    void import_video_and_transcript();
    void import_media(const std::optional<QString>& video, const std::optional<QString>& transcript);
    void import_deposition();
    // Videos and transcripts by extension, from the format catalogue.
    static bool is_video_file(const QString& path);
    static bool is_transcript_file(const QString& path);
    void refresh_media_pages();
    // The page under `key`, built now if it waits as a stand-in.
    QWidget* build_page(const QString& key);

    QPointer<PDFManager> m_pdf_manager;
    CaseFilesWidget* m_case_files;
    QStackedWidget* m_pages;

public:
    VerticalNavMenu* navigation() const { return m_navigation; }

private:
    VerticalNavMenu* m_navigation = nullptr;
    QToolButton* m_mini_menu = nullptr;
    CalloutsWidget* m_callouts = nullptr;
    QPointer<CaseDocument> m_document;
    ClipsWidget* m_clips = nullptr;
    TranscriptsWidget* m_transcripts = nullptr;
    VideosWidget* m_videos = nullptr;
    FlagsWidget* m_flags = nullptr;
    ReportsWidget* m_reports = nullptr;
    QString m_active_page = QStringLiteral("Case Files");
    QSet<QString> m_unbuilt_pages;
    MediaImports m_imports;
};
