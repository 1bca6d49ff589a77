#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "core/document/case_document.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/case/file_format_registry.h"
#include "core/engines/resources/case_index.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/pdf/pdf_service.h"
#include "core/storage/database_manager.h"
#include "ui/widgets/buttons/unavailable_control.h"
#include "ui/widgets/ribbon/vertical_nav_menu.h"
#include "ui/panels/resource_manager/callouts_page.h"
#include "ui/panels/resource_manager/case_files_widget.h"
#include "ui/panels/resource_manager/flags_page.h"
#include "ui/panels/resource_manager/media_pages.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QMenu>
#include <QUrl>

static Logger& logger = get_logger("ui.panels.resource_manager.panel");

namespace {

// Pages that are placeholders by design, with the text each shows.
const char* placeholder_text(const QString& key)
{
    // Compared with the stored key, never with a translated label, so the match holds in every
    // language.
    if (key == QLatin1String("Exhibits"))
        return QT_TRANSLATE_NOOP("QuillHarbor", "Exhibits Content Placeholder");
    if (key == QLatin1String("Admitted"))
        return QT_TRANSLATE_NOOP("QuillHarbor", "Admitted Content Placeholder");
    if (key == QLatin1String("Issues"))
        return QT_TRANSLATE_NOOP("QuillHarbor", "Issues Content Placeholder");
    if (key == QLatin1String("Signatures"))
        return QT_TRANSLATE_NOOP("QuillHarbor", "Signatures Content Placeholder");
    return nullptr;
}

const char* const PAGE_LABELS[] = {
    QT_TRANSLATE_NOOP("QuillHarbor", "Case Files"),  QT_TRANSLATE_NOOP("QuillHarbor", "Exhibits"),
    QT_TRANSLATE_NOOP("QuillHarbor", "Videos"),      QT_TRANSLATE_NOOP("QuillHarbor", "Clips"),
    QT_TRANSLATE_NOOP("QuillHarbor", "Transcripts"), QT_TRANSLATE_NOOP("QuillHarbor", "Admitted"),
    QT_TRANSLATE_NOOP("QuillHarbor", "Reports"),     QT_TRANSLATE_NOOP("QuillHarbor", "Callouts"),
    QT_TRANSLATE_NOOP("QuillHarbor", "Flags"),       QT_TRANSLATE_NOOP("QuillHarbor", "Issues"),
    QT_TRANSLATE_NOOP("QuillHarbor", "Signatures")};

// Returned without a parent; the stack takes ownership when the constructor adds it.
QWidget* placeholder_page(const QString& text)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    // Its words wrap: a page not shown still sets how narrow the panel may be.
    auto* label = new QLabel(text, page);
    label->setWordWrap(true);
    column->addWidget(label, 0, Qt::AlignTop | Qt::AlignLeft);
    column->addStretch(1);
    return page;
}

} // namespace

// Each key's index doubles as its stack index, and the constructor builds the Case Files page at
// index 0, so that key has to stay first. The list is made once, so the returned reference stays
// valid.
const QStringList& UIResourceManager::PAGE_KEYS()
{
    static const QStringList keys{QStringLiteral("Case Files"),  QStringLiteral("Exhibits"),
                                  QStringLiteral("Videos"),      QStringLiteral("Clips"),
                                  QStringLiteral("Transcripts"), QStringLiteral("Admitted"),
                                  QStringLiteral("Reports"),     QStringLiteral("Callouts"),
                                  QStringLiteral("Flags"),       QStringLiteral("Issues"),
                                  QStringLiteral("Signatures")};
    return keys;
}

// The order matters: the pages come before the connections that use m_case_files, and the menus
// are filled before unavailable_control gets them. The manager's signals are connected last, when
// the widgets they update exist.
UIResourceManager::UIResourceManager(PDFManager* pdf_manager, QWidget* parent, TaskRegistry* tasks) : QWidget(parent)
{
    setObjectName(QStringLiteral("ResourceManagerPanel"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_navigation = new VerticalNavMenu(this);
    m_navigation->setObjectName(QStringLiteral("RMNavigation"));
    row->addWidget(m_navigation);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("RMContentArea"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The default panel groups have no title bar: the header menu button
    // sits at the top of the content area instead.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 2, 0);
    header->addStretch(1);
    m_mini_menu = new QToolButton(content);
    m_mini_menu->setObjectName(QStringLiteral("RMDropdownBtn"));
    m_mini_menu->setPopupMode(QToolButton::InstantPopup);
    m_mini_menu->setFixedSize(20, 20);
    m_mini_menu->setText(QStringLiteral("☰"));
    m_mini_menu->setToolTip(qh::tr("Resource Manager menu"));
    // setMenu() does not take ownership, so the button is made the menu's parent to have it
    // deleted with the button.
    m_mini_menu->setMenu(new QMenu(m_mini_menu));
    header->addWidget(m_mini_menu);
    column->addLayout(header);
    m_pages = new QStackedWidget(content);
    column->addWidget(m_pages);
    row->addWidget(content, 1);

    // Only Case Files shows at start. The other pages (each reads its state
    // when built) wait as empty stand-ins until first viewed or asked for:
    // building, polishing and taking them apart cost the start a few ms each.
    m_pdf_manager = pdf_manager;
    const QStringList& keys = PAGE_KEYS();
    // Each pass adds exactly one widget, which keeps stack positions equal to key positions. The
    // first widget added becomes the current one, in step with m_active_page starting as Case
    // Files.
    for (int i = 0; i < keys.size(); ++i) {
        const QString& key = keys.at(i);
        Q_UNUSED(PAGE_LABELS[i]);
        if (i == 0) {
            m_case_files = new CaseFilesWidget(pdf_manager, m_pages, tasks);
            m_pages->addWidget(m_case_files);
        } else if (const char* text = placeholder_text(key)) {
            // Placeholder pages are final: their keys never enter m_unbuilt_pages, so build_page()
            // hands them back unchanged.
            m_pages->addWidget(placeholder_page(qh::tr(text)));
        } else {
            auto* stand_in = new QWidget(m_pages);
            stand_in->setObjectName(QStringLiteral("RMPageStandIn"));
            m_pages->addWidget(stand_in);
            m_unbuilt_pages.insert(key);
        }
    }
    m_navigation->update_enabled();
    connect(m_navigation, &VerticalNavMenu::button_clicked, this, &UIResourceManager::switch_view);

    connect(m_case_files, &CaseFilesWidget::file_selected, this, &UIResourceManager::file_requested);
    connect(m_case_files, &CaseFilesWidget::page_selected, this, &UIResourceManager::jump_to_page);
    connect(m_case_files, &CaseFilesWidget::selection_changed, this, &UIResourceManager::selection_changed);
    connect(m_case_files, &CaseFilesWidget::visibleRowsChanged, this, &UIResourceManager::visibleRowsChanged);
    // popup() returns at once, so the menu must outlive this call; WA_DeleteOnClose frees it when
    // it closes, and the next request builds another.
    connect(m_case_files->file_explorer(), &ResourceFileExplorer::row_menu_requested, this, [this](const QPoint& at) {
        QMenu* menu = build_row_menu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    });
    QMenu* tools = tools_menu();
    connect(tools, &QMenu::aboutToShow, this, &UIResourceManager::rebuild_tools_menu);
    rebuild_tools_menu();
    rebuild_header_menu(m_active_page);
    unavailable_control::show_reasons(tools);
    unavailable_control::show_reasons(header_menu());
    setAcceptDrops(true);
    // m_pdf_manager already holds this pointer, but nothing connects it to the panel yet. The call
    // makes those connections and reads the first page count; without a manager it can wait until
    // one is set.
    if (pdf_manager)
        set_pdf_manager(pdf_manager);
}

QWidget* UIResourceManager::build_page(const QString& key)
{
    const qsizetype index = PAGE_KEYS().indexOf(key);
    if (index < 0)
        return nullptr;
    // remove() both tests and clears the mark: it is true just once per key, so a second call
    // cannot build the page again.
    if (!m_unbuilt_pages.remove(key))
        return m_pages->widget(int(index));
    PDFManager* pdf = m_pdf_manager.data();
    QWidget* built = nullptr;
    if (key == QLatin1String("Videos"))
        built = m_videos = new VideosWidget(m_pages, pdf);
    else if (key == QLatin1String("Clips"))
        built = m_clips = new ClipsWidget(m_pages, pdf);
    else if (key == QLatin1String("Transcripts")) {
        built = m_transcripts = new TranscriptsWidget(m_pages, pdf);
        connect(m_transcripts, &TranscriptsWidget::open_requested, this, &UIResourceManager::transcript_open_requested);
    } else if (key == QLatin1String("Reports"))
        built = m_reports = new ReportsWidget(m_pages, pdf);
    else if (key == QLatin1String("Callouts")) {
        built = m_callouts = new CalloutsWidget(m_pages, pdf);
        // Hands over a document that was set before this page existed; set_document() forwards
        // later ones.
        m_callouts->set_document(m_document);
    } else if (key == QLatin1String("Flags"))
        built = m_flags = new FlagsWidget(m_pages, pdf);
    if (!built)
        return m_pages->widget(int(index));
    QWidget* stand_in = m_pages->widget(int(index));
    const bool current = m_pages->currentIndex() == int(index);
    m_pages->insertWidget(int(index), built);
    m_pages->removeWidget(stand_in);
    // removeWidget() only takes the widget out of the stack, so it has to be deleted here.
    delete stand_in;
    if (current)
        m_pages->setCurrentIndex(int(index));
    return built;
}

// Builds the page when needed, so callers get a widget even if the user has never opened Callouts.
CalloutsWidget* UIResourceManager::callouts()
{
    build_page(QStringLiteral("Callouts"));
    return m_callouts;
}

void UIResourceManager::switch_view(const QString& key)
{
    const qsizetype index = PAGE_KEYS().indexOf(key);
    VertNavBtn* tile = m_navigation->tile(key);
    // Calls from code obey the same rule as clicks: an unknown key, a missing tile or a disabled
    // one leaves the current page, the active key and the header menu untouched.
    if (index < 0 || !tile || !tile->isEnabled())
        return;
    build_page(key);
    m_pages->setCurrentIndex(int(index));
    m_active_page = key;
    rebuild_header_menu(key);
    if (key == QLatin1String("Videos"))
        m_videos->refresh();
    else if (key == QLatin1String("Clips"))
        m_clips->refresh();
    else if (key == QLatin1String("Transcripts"))
        m_transcripts->refresh();
}

QWidget* UIResourceManager::page(const QString& key) { return build_page(key); }

void UIResourceManager::refresh_media_pages()
{
    // A page not built yet reads its list when it is.
    if (m_videos)
        m_videos->refresh();
    if (m_clips)
        m_clips->refresh();
    if (m_transcripts)
        m_transcripts->refresh();
}

QWidget* UIResourceManager::current_page() const { return m_pages->currentWidget(); }

QStringList UIResourceManager::selected_files() const { return m_case_files->file_explorer()->get_selected_files(); }

// The document is remembered even while Callouts is unbuilt, for build_page() to pass on. The
// QPointer turns null if the document is destroyed first.
void UIResourceManager::set_document(CaseDocument* document)
{
    m_document = document;
    if (m_callouts)
        m_callouts->set_document(document);
}

void UIResourceManager::set_pdf_manager(PDFManager* manager)
{
    // Cuts the old manager's signals to this panel before the pointer changes; otherwise it would
    // go on moving the page number and selection, and setting the same manager twice would double
    // each reaction.
    if (m_pdf_manager)
        disconnect(m_pdf_manager, nullptr, this, nullptr);
    m_pdf_manager = manager;
    m_case_files->set_pdf_manager(manager);
    // A null manager is a valid way to detach: the old connections are gone and the Case Files
    // page has been told, so nothing is left to connect.
    if (!manager) {
        logger.debug(QStringLiteral("no PDF manager set"));
        return;
    }
    connect(manager, &PDFManager::pdf_loaded, this, [this](int count) { update_total_pages_label(count); });
    // The tree follows the PDF on show: its row for the page shown, where
    // the PDF is unfolded (else its row stays as it is).
    connect(manager, &PDFManager::page_changed, this, [this](int page) {
        update_page_number_textbox(page);
        // The page number is updated first, whatever follows. The tree is touched only when a
        // document is loaded and its service has a path, since the path is what finds the row.
        if (m_pdf_manager && m_pdf_manager->is_pdf_loaded())
            if (PDFService* service = m_pdf_manager->pdf_service(); service && !service->pdf_file_path().isEmpty())
                select_file(service->pdf_file_path(), page);
    });
    // A closed document, or one a case switch took away, leaves no count of its own behind.
    connect(manager, &PDFManager::pdf_closed, this, [this] {
        update_total_pages_label(0);
        m_case_files->clear_page_number();
    });
    connect(manager, &PDFManager::document_changed, this, [this](const QString& path) {
        if (!m_pdf_manager)
            return;
        // The count is refreshed even for an empty path; only the tree selection needs a path to
        // work with.
        update_total_pages_label(m_pdf_manager->get_total_pages());
        if (!path.isEmpty())
            select_file(path, m_pdf_manager->current_page());
    });
    // The manager may already have a document open, whose signals came before these connections,
    // so the count is read once directly.
    update_total_pages_label(manager->get_total_pages());
}

// An empty list rebuilds the tree, while given paths are added one by one. Since show_new_file()
// catches standard exceptions, a file that fails that way does not keep the rest from being added.
// The media pages are refreshed in both cases.
void UIResourceManager::refresh_views(const QStringList& new_paths)
{
    if (new_paths.isEmpty())
        m_case_files->refresh();
    else
        for (const QString& path : new_paths)
            show_new_file(path);
    refresh_media_pages();
}

bool UIResourceManager::show_new_file(const QString& path)
{
    try {
        // False can mean that add_file() declined the path or that it threw; only a throw leaves a
        // warning in the log.
        return m_case_files->add_file(path);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("could not show a new file — %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return false;
    }
}

void UIResourceManager::select_file(const QString& path, std::optional<int> page)
{
    m_case_files->file_explorer()->select_file(path, page);
}

void UIResourceManager::update_page_number_textbox(int page) { m_case_files->update_page_number(page); }

void UIResourceManager::update_total_pages_label(int count) { m_case_files->update_total_pages(count); }

// Sends a page row's choice out in a fixed order: the placement, then the document, then the page.
// With an empty path the first two are skipped and only the index goes out.
void UIResourceManager::jump_to_page(const QString& pdf_path, int page_index)
{
    // The page is placed first: placing loads its document into the PDF view.
    if (!pdf_path.isEmpty())
        emit file_requested(case_index::page_key(pdf_path, page_index + 1));
    // The row's own PDF, so the index never lands in another document.
    if (!pdf_path.isEmpty())
        emit document_requested(pdf_path);
    // page_index counts from 0, whereas the key above takes a number from 1: index 4 is sent here
    // as 4 and went into page_key() as 5.
    emit page_requested(page_index);
    // Set directly so that the number is right even if no page_changed comes back from the
    // manager.
    update_page_number_textbox(page_index);
}

void UIResourceManager::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepting here is what makes Qt deliver the moves and the drop. Only the presence of URLs is
    // tested; dropEvent() judges each one.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void UIResourceManager::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

bool UIResourceManager::is_video_file(const QString& path)
{
    // Looked up on the first call and kept for the life of the program. The comparison is exact,
    // so ext() has to return extensions in the form the registry lists them.
    static const QStringList exts = file_format_registry::extensions_for({FormatKind::VIDEO});
    return exts.contains(file_format_registry::ext(path));
}

bool UIResourceManager::is_transcript_file(const QString& path)
{
    // Load files are of the transcript kind but never placed on their own.
    static const QStringList exts = file_format_registry::placeable_extensions_for({FormatKind::TRANSCRIPT});
    return exts.contains(file_format_registry::ext(path));
}

// Handles the files one at a time, so a video and a transcript dropped together are imported
// separately and not as a pair. Other files are passed on through file_requested.
void UIResourceManager::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    bool video_imported = false;
    bool transcript_imported = false;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Only local files; a remote or other scheme is skipped.
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        // Leaves out folders and paths that no longer exist; the remaining URLs are still handled.
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        // The try sits inside the loop so that a file whose import throws is logged and the next
        // one still gets its turn.
        try {
            // The callback is tested as well because calling an empty std::function throws.
            // Without one, videos and transcripts take the last branch and go out as ordinary file
            // requests.
            if (is_video_file(path) && m_imports.media)
                video_imported = m_imports.media(path, QString()) || video_imported;
            else if (is_transcript_file(path) && m_imports.media)
                transcript_imported = m_imports.media(QString(), path) || transcript_imported;
            else
                emit file_requested(path);
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("drop import failed for %1: %2")
                               .arg(redact_path(path), redact_text(QString::fromUtf8(e.what()))));
        }
    }
    event->acceptProposedAction();
    // One page can be shown, so videos win when both kinds were imported. If neither was, the
    // current page stays.
    if (video_imported)
        switch_view(QStringLiteral("Videos"));
    else if (transcript_imported)
        switch_view(QStringLiteral("Transcripts"));
    // Called without paths, so the tree is rebuilt and the media pages already built reload their
    // lists, even when nothing was imported.
    refresh_views();
}
