#include "ui/panels/resource_manager/resource_file_explorer.h"

#include "core/canvas/drops/drop_payload.h"
#include "core/case/case_layout.h"
#include "core/transcript_object/transcript_pick_controller.h"
#include "core/case/file_format_registry.h"
#include "core/case/open_case_files.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/resources/file_listing.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/registries/task_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/services/pdf/document_store.h"
#include "core/services/pdf/pdf_document.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/pdf/pdf_thumbnail_worker.h"
#include "core/services/resources/resource_file_system.h"
#include "core/services/resources/workspace_controller.h"
#include "core/settings/app_settings.h"
#include "core/storage/database_manager.h"
#include "core/storage/video_store.h"
#include "core/video/video_service.h"
#include "ui/panels/resource_manager/badge_strip.h"
#include "ui/panels/resource_manager/resource_folder_watch.h"
#include "ui/panels/resource_manager/resource_row_delegate.h"
#include "ui/widgets/progress/progress_indicators.h"
#include "ui/panels/resource_manager/video_source_facts.h"
#include "ui/widgets/visible_rows/visible_rows_watcher.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QThread>

#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOption>
#include <QMimeData>
#include <QScrollBar>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QSettings>
#include <QStyle>

#include <algorithm>
#include <utility>

static Logger& logger = get_logger("ui.panels.resource_manager.explorer");

namespace {

const QString VIEW_MODE_KEY = QStringLiteral("resource_manager/case_files_view_mode");
const QString THUMB_SIZE_KEY = QStringLiteral("resource_manager/thumb_size");

QString key_of(const QTreeWidgetItem* item)
{
    return item ? item->data(0, ResourceFileExplorer::KEY_ROLE).toString() : QString();
}

// One line of a name: controls and line breaks shown as spaces, very long
// names cut, so a hostile file name cannot break the row.
QString display_name(const QString& name)
{
    constexpr int MAX_SHOWN = 160;
    // Most names are plain: shown as they are, without a copy.
    if (name.size() <= MAX_SHOWN &&
        std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; }))
        return name;
    QString shown;
    shown.reserve(name.size());
    for (QChar c : name)
        shown.append(c.isPrint() ? c : QLatin1Char(' '));
    if (shown.size() > MAX_SHOWN)
        shown = shown.left(MAX_SHOWN) + QChar(0x2026);
    return shown;
}

// Runs `work` in the event loop's next turn. A queued call (or a zero
// single shot, which is one) runs before the current turn's paint is done,
// so it would add its cost to that turn's. The owner is no widget: a timer
// among a scroll area's children makes its next layout raise the scroll
// bars above it, which repaints them.
template <typename Work>
void next_turn(QObject* owner, Work work)
{
    auto* timer = new QTimer(owner);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, work = std::move(work)]() mutable {
        timer->deleteLater();
        work();
    });
    timer->start(0);
}

void walk(QTreeWidgetItem* item, const std::function<void(QTreeWidgetItem*)>& visit)
{
    visit(item);
    for (int i = 0; i < item->childCount(); ++i)
        walk(item->child(i), visit);
}

} // namespace

// A listed file or folder. Its name, key and icon (one of the tree's few
// shared ones) are plain members instead of a list of role values, and a
// file's badge strip is worked out when first asked for (painted, tooltip,
// refresh): listing a large folder builds nothing per row that goes unseen.
class ResourceListedRow : public QTreeWidgetItem
{
public:
    static constexpr int TYPE = QTreeWidgetItem::UserType + 1;

    ResourceListedRow(const ResourceFileExplorer* owner, QString key, QString text, int icon, bool file, QString kind,
                      std::optional<case_links::CaseLinkStatus> link)
        : QTreeWidgetItem(TYPE),
          m_owner(owner),
          m_key(std::move(key)),
          m_text(std::move(text)),
          m_icon(icon),
          m_file(file),
          m_kind(std::move(kind)),
          m_link(link)
    {
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }

    bool strip_known() const { return !m_file || m_strip_ready; }

    QVariant data(int column, int role) const override
    {
        if (column == 0) {
            switch (role) {
            case Qt::DisplayRole:
                return m_text;
            case ResourceFileExplorer::KEY_ROLE:
                return m_key;
            case Qt::DecorationRole:
                if (m_icon >= 0)
                    return m_owner->m_icons.value(m_icon);
                break;
            case ResourceRowDelegate::STRIP_ROLE:
                if (!m_file)
                    break;
                if (!m_strip_ready) {
                    m_strip = QVariant::fromValue(m_owner->file_strip_state(m_key, m_link, m_kind));
                    m_strip_ready = true;
                }
                return m_strip;
            default:
                break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override
    {
        if (column == 0) {
            switch (role) {
            case Qt::DisplayRole:
                m_text = value.toString();
                emitDataChanged();
                return;
            case ResourceFileExplorer::KEY_ROLE:
                m_key = value.toString();
                emitDataChanged();
                return;
            case Qt::DecorationRole:
                m_icon = -1; // an icon of its own from now on
                break;
            case ResourceRowDelegate::STRIP_ROLE:
                if (!m_file)
                    break;
                m_strip = value;
                m_strip_ready = true;
                emitDataChanged();
                return;
            default:
                break;
            }
        }
        QTreeWidgetItem::setData(column, role, value);
    }

private:
    const ResourceFileExplorer* m_owner;
    QString m_key;
    QString m_text;
    int m_icon;
    bool m_file;
    QString m_kind;
    std::optional<case_links::CaseLinkStatus> m_link;
    mutable QVariant m_strip;
    mutable bool m_strip_ready = false;
};

// A page row of an unfolded PDF. Name, key, box and height are members, its
// strip is worked out when first asked: a long document's rows come at
// once without a list of role values each.
class ResourcePageRow : public QTreeWidgetItem
{
public:
    static constexpr int TYPE = QTreeWidgetItem::UserType + 2;

    ResourcePageRow(const ResourceFileExplorer* owner, const QString& pdf, int page, const QRect& box,
                    const QSize& size)
        : QTreeWidgetItem(TYPE),
          m_owner(owner),
          m_pdf(pdf),
          m_key(case_index::page_key(pdf, page)),
          m_page(page),
          m_box(box),
          m_size(size)
    {
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }

    const QString& key() const { return m_key; }
    bool strip_known() const { return m_strip_ready; }

    QVariant data(int column, int role) const override
    {
        if (column == 0) {
            switch (role) {
            case Qt::DisplayRole:
                if (m_text)
                    return *m_text;
                return QString(m_owner->m_page_label).replace(QStringLiteral("{n}"), QString::number(m_page));
            case ResourceFileExplorer::KEY_ROLE:
                return m_key;
            case ResourceRowDelegate::THUMB_BOX_ROLE:
                return m_box;
            case Qt::SizeHintRole:
                return m_size;
            case ResourceRowDelegate::STRIP_ROLE:
                if (!m_strip_ready) {
                    m_strip = QVariant::fromValue(m_owner->page_strip_state(m_pdf, m_page));
                    m_strip_ready = true;
                }
                return m_strip;
            default:
                break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override
    {
        if (column == 0 && role == ResourceRowDelegate::STRIP_ROLE) {
            m_strip = value;
            m_strip_ready = true;
            emitDataChanged();
            return;
        }
        if (column == 0 && (role == Qt::DisplayRole || role == ResourceFileExplorer::KEY_ROLE)) {
            if (role == Qt::DisplayRole)
                m_text = value.toString();
            else
                m_key = value.toString();
            emitDataChanged();
            return;
        }
        QTreeWidgetItem::setData(column, role, value);
    }

private:
    const ResourceFileExplorer* m_owner;
    QString m_pdf;
    QString m_key;
    std::optional<QString> m_text; // a name given instead of "Page N"
    int m_page;
    QRect m_box;
    QSize m_size;
    mutable QVariant m_strip;
    mutable bool m_strip_ready = false;
};

ResourceFileExplorer::ResourceFileExplorer(PDFManager* pdf_manager, QWidget* parent)
    : QTreeWidget(parent), m_pdf_manager(pdf_manager)
{
    setObjectName(QStringLiteral("ResourceFileExplorer"));
    const auto settings = app_settings();
    m_view_mode = file_listing::normalize_view_mode(settings->value(VIEW_MODE_KEY).toString());
    bool ok = false;
    const double stored = settings->value(THUMB_SIZE_KEY).toDouble(&ok);
    m_thumb_size = ok ? file_listing::clamp_thumb(stored) : file_listing::THUMB_DEFAULT;

    setHeaderHidden(true);
    // Page rows are tall: scroll by pixels, not by whole rows.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A flat bar: the style's shaded one costs more to paint than a page
    // render, and it repaints at every slice of page rows that lands.
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: palette(window); width: 12px; margin: 0; border: none; }"
        " QScrollBar::handle:vertical { background: palette(mid); min-height: 24px; border: none; }"
        " QScrollBar::handle:vertical:hover { background: palette(midlight); }"
        " QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; background: none; }"
        " QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    // A long PDF's rows need room: the bar is there from the start, so it
    // never appears mid-unfold and narrows (and repaints) the whole view.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setIndentation(15);
    // Unfolding animates by rendering the view twice into pictures: a stall
    // as long as the PDF's rows are many.
    setAnimated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);

    m_delegate = new ResourceRowDelegate(this);
    m_delegate->set_badge_px(file_listing::badge_px_for(m_thumb_size));
    setItemDelegate(m_delegate);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { emit row_menu_requested(viewport()->mapToGlobal(at)); });
    if (TaskRegistry* tasks = context().task_registry) {
        connect(tasks, &TaskRegistry::task_progress_updated, this,
                [this](const QString& id, double value, const QString&) { on_task_progress(id, value); });
        connect(tasks, &TaskRegistry::task_queued_changed, this, &ResourceFileExplorer::on_task_queued);
    }

    // Anything else that moves rows makes the next layout a whole repaint.
    const auto moved = [this] {
        m_layout_owed = true;
        if (!m_appending)
            m_whole_layout = true;
    };
    m_row_watch << connect(model(), &QAbstractItemModel::rowsInserted, this, moved)
                << connect(model(), &QAbstractItemModel::rowsRemoved, this, moved)
                << connect(model(), &QAbstractItemModel::rowsMoved, this, moved)
                << connect(model(), &QAbstractItemModel::layoutChanged, this, moved)
                << connect(model(), &QAbstractItemModel::modelReset, this, moved);

    m_arrived_timer.setSingleShot(true);
    m_arrived_timer.setInterval(0);
    connect(&m_arrived_timer, &QTimer::timeout, this, [this] { show_arrived_pictures(); });
    m_visible_rows = new VisibleRowsWatcher(this, VISIBLE_ROWS_DELAY_MS, this);
    // Exhibit files only: the preloader has nothing to do with a folder, a
    // missing path or the case's own database and its journal files.
    m_visible_rows->set_key_filter([](const QString& key) {
        const QString file = case_index::file_part(key);
        const std::optional<FormatKind> kind = file_format_registry::kind_for(file);
        return kind && *kind != FormatKind::PROJECT && QFileInfo(file).isFile();
    });
    connect(m_visible_rows, &VisibleRowsWatcher::visibleRowsChanged, this, &ResourceFileExplorer::visibleRowsChanged);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        // An unfold through unfold() repaints from its row down.
        if (!m_quiet_unfold)
            m_whole_layout = true;
        on_expanded(item);
        resume_thumbnails();
        schedule_visible_rows();
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        m_whole_layout = true;
        on_collapsed(item);
        schedule_visible_rows();
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { on_double_clicked(item); });
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QStringList files = get_selected_files();
        // An armed transcript pick takes the first transcript selected.
        for (const QString& file : files)
            if (offer_to_transcript_pick(file))
                break;
        emit selection_changed(files);
    });
    m_folder_watch = new ResourceFolderWatch(this);
    if (DatabaseManager* db = context().database_manager)
        connect(db, &DatabaseManager::project_opened, this, &ResourceFileExplorer::refresh);
    refresh();
}

ResourceFileExplorer::~ResourceFileExplorer()
{
    stop_thumbnails();
    // The base class clears the model after this object is gone; its row
    // notices must not reach the members of this one.
    for (const QMetaObject::Connection& c : std::as_const(m_row_watch))
        disconnect(c);
    m_visible_rows->detach();
    disconnect(m_spin_link);
    IndeterminateDriver::release_token(m_spin_token);
}

void ResourceFileExplorer::set_pdf_manager(PDFManager* manager)
{
    m_pdf_manager = manager;
    rebuild();
}

void ResourceFileExplorer::set_view_mode(const QString& mode)
{
    if ((mode != QLatin1String(file_listing::VIEW_LIST) && mode != QLatin1String(file_listing::VIEW_TILE)) ||
        mode == m_view_mode)
        return;
    m_view_mode = mode;
    app_settings()->setValue(VIEW_MODE_KEY, mode);
    rebuild();
}

void ResourceFileExplorer::set_thumb_size(int size)
{
    const int clamped = file_listing::clamp_thumb(size);
    if (clamped == m_thumb_size)
        return;
    m_thumb_size = clamped;
    m_delegate->set_badge_px(file_listing::badge_px_for(m_thumb_size));
    app_settings()->setValue(THUMB_SIZE_KEY, clamped);
    rebuild();
}

void ResourceFileExplorer::refresh()
{
    if (refresh_in_place()) {
        schedule_visible_rows();
        return;
    }
    rebuild();
}

std::optional<qint64> ResourceFileExplorer::folder_stamp(const QString& folder)
{
    const QDateTime modified = QFileInfo(folder).fileTime(QFileDevice::FileModificationTime);
    if (!modified.isValid())
        return std::nullopt;
    const qint64 ms = modified.toMSecsSinceEpoch();
    // A folder changed within the last second may change again inside the
    // same time stamp: it is listed anew every time until it settles.
    if (QDateTime::currentMSecsSinceEpoch() - ms < SETTLED_MS)
        return std::nullopt;
    return ms;
}

bool ResourceFileExplorer::refresh_in_place()
{
    if (!m_case_root || m_case_folder.isEmpty())
        return false;
    WorkspaceController* workspace = context().workspace_controller;
    const auto folder = workspace ? workspace->get_project_dir() : std::nullopt;
    if (!folder || QDir::cleanPath(*folder) != m_case_folder || !QFileInfo(*folder).isDir())
        return false;
    DatabaseManager* db = context().database_manager;
    if (!db || QDir::cleanPath(QFileInfo(db->project_path()).absoluteFilePath()) != m_project_file)
        return false;
    const QString name = workspace->get_case_name().value_or(QString());
    if (m_case_root->text(0) != (name.isEmpty() ? qh::tr("Case") : display_name(name)))
        return false;
    // Only when no listed folder changed since it was listed.
    for (const QString& listed : std::as_const(m_listed)) {
        const auto stamp = m_stamps.constFind(listed);
        if (stamp == m_stamps.cend() || folder_stamp(listed) != std::optional<qint64>(stamp.value()))
            return false;
    }
    // The rows stay; their marks follow the case's current facts.
    read_badge_sources();
    m_exhibits = file_badges::exhibit_numbers(db);
    fit_exhibit_slot();
    for (QTreeWidgetItem* item : std::as_const(m_items)) {
        // A strip not worked out yet will be, from the sources just read.
        if (item->type() == ResourceListedRow::TYPE && !static_cast<ResourceListedRow*>(item)->strip_known())
            continue;
        if (item->type() == ResourcePageRow::TYPE && !static_cast<ResourcePageRow*>(item)->strip_known())
            continue;
        const QVariant strip = item->data(0, ResourceRowDelegate::STRIP_ROLE);
        if (!strip.isValid())
            continue;
        const auto was = strip.value<BadgeStripState>();
        const QString key = key_of(item);
        BadgeStripState now;
        if (item->data(0, ResourceRowDelegate::THUMB_BOX_ROLE).isValid()) {
            const auto page = case_index::parse_page_key(key);
            if (!page)
                continue;
            now = page_strip_state(page->path, page->page);
        } else {
            now = file_strip_state(key, was.link, {});
            now.info = was.info; // a PDF's page count
        }
        if (!(now == was))
            item->setData(0, ResourceRowDelegate::STRIP_ROLE, QVariant::fromValue(now));
    }
    if (!m_filter_text.trimmed().isEmpty() || !m_filter_kinds.isEmpty())
        filter_tree(m_filter_text, m_filter_kinds);
    return true;
}

void ResourceFileExplorer::rebuild()
{
    stop_thumbnails();
    m_paused.clear();
    clear();
    // What this build lists again of an unchanged folder is not read again.
    m_previous_entries = std::exchange(m_entries, {});
    m_previous_stamps = std::exchange(m_stamps, {});
    const auto forget_previous = qScopeGuard([this] {
        m_previous_entries.clear();
        m_previous_stamps.clear();
    });
    m_listed.clear();
    m_thumbs_shown.clear();
    m_items.clear();
    m_page_counts.clear();
    m_waiting_thumbs.clear();
    m_arrived.clear(); // pictures of this build's rows, in its thumbnail size
    ++m_generation;
    m_case_root = nullptr;
    m_desktop_root = nullptr;
    m_case_folder.clear();
    m_project_file.clear();
    m_annotations.clear();
    m_bates.clear();
    m_exhibits.clear();
    m_source_by_path.clear();
    WorkspaceController* workspace = context().workspace_controller;
    const auto folder = workspace ? workspace->get_project_dir() : std::nullopt;
    if (!folder || !QFileInfo(*folder).isDir()) {
        if (m_folder_watch)
            m_folder_watch->follow_tree();
        schedule_visible_rows();
        return;
    }
    m_case_folder = QDir::cleanPath(*folder);
    if (DatabaseManager* db = context().database_manager)
        m_project_file = QDir::cleanPath(QFileInfo(db->project_path()).absoluteFilePath());
    read_badge_sources();
    const QString name = workspace->get_case_name().value_or(QString());
    // Filled before it joins the tree: one insertion, no change notices.
    m_case_root = new QTreeWidgetItem;
    // No emoji font can be relied on: the folder mark is the style's icon.
    m_case_root->setText(0, name.isEmpty() ? qh::tr("Case") : display_name(name));
    m_case_root->setIcon(0, row_icon(true, false));
    m_case_root->setForeground(0, QColor(0x20, 0x20, 0x20));
    m_case_root->setData(0, KEY_ROLE, m_case_folder);
    m_case_root->setBackground(0, QColor(0xE8, 0xE8, 0xE8));
    m_case_root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    addTopLevelItem(m_case_root);
    list_folder(m_case_root, m_case_folder);
    m_case_root->setExpanded(true);

    auto* separator = new QTreeWidgetItem(this);
    separator->setFlags(Qt::NoItemFlags);
    separator->setSizeHint(0, QSize(1, 4));

    m_desktop_root = new QTreeWidgetItem(this);
    m_desktop_root->setText(0, qh::tr("Desktop"));
    m_desktop_root->setIcon(0, m_icons.value(3));
    m_desktop_root->setData(0, KEY_ROLE, QDir::cleanPath(resource_file_system::get_desktop_path()));
    m_desktop_root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    if (!m_filter_text.trimmed().isEmpty() || !m_filter_kinds.isEmpty())
        filter_tree(m_filter_text, m_filter_kinds);
    if (m_folder_watch)
        m_folder_watch->follow_tree();
    schedule_visible_rows();
}

QTreeWidgetItem* ResourceFileExplorer::add_row(QTreeWidgetItem* parent, const QString& key, const QString& text,
                                               bool arrow)
{
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, text);
    item->setData(0, KEY_ROLE, key);
    // No tooltip per row: the delegate shows a cut name whole on hover.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    if (arrow)
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    index_item(item);
    return item;
}

QIcon ResourceFileExplorer::row_icon(bool is_dir, bool is_pdf) const
{
    // The style reads and decodes its picture at every ask: keep the three.
    return m_icons.at(icon_index(is_dir, is_pdf));
}

int ResourceFileExplorer::icon_index(bool is_dir, bool is_pdf) const
{
    if (m_icons.isEmpty())
        m_icons = {style()->standardIcon(QStyle::SP_DirIcon), style()->standardIcon(QStyle::SP_FileDialogContentsView),
                   style()->standardIcon(QStyle::SP_FileIcon), style()->standardIcon(QStyle::SP_DesktopIcon)};
    return is_dir ? 0 : is_pdf ? 1 : 2;
}

void ResourceFileExplorer::list_folder(QTreeWidgetItem* item, const QString& folder)
{
    const QString norm = normalised(folder);
    const std::optional<qint64> stamp = folder_stamp(norm);
    QList<case_index::FileEntry> entries = reused_listing(folder, norm, stamp);
    // The open case's journals are its database's: never a row, a search hit or a tool's file.
    entries.removeIf([this](const case_index::FileEntry& e) { return is_internal(e.path); });
    m_entries.insert(folder, entries);
    // Numbers given since the last rebuild show as soon as their folder opens.
    m_exhibits = file_badges::exhibit_numbers(context().database_manager);
    fit_exhibit_slot();
    m_listed.insert(norm);
    if (stamp)
        m_stamps.insert(norm, *stamp);
    else
        m_stamps.remove(norm);
    QList<file_listing::ListingEntry> facts;
    facts.reserve(entries.size());
    for (const case_index::FileEntry& e : entries)
        facts.append({e.name, e.is_dir, !e.is_dir && e.kind == QLatin1String(case_index::KIND_PDF), e.is_file});
    // A plain file listed in a folder of the case is merged, one on the
    // Desktop linked: only links and special files need the resolver.
    const bool folder_inside = !m_case_folder.isEmpty() && case_layout::is_inside_case(folder, m_case_folder);
    const auto link_of = [&](const case_index::FileEntry& e) -> std::optional<case_links::CaseLinkStatus> {
        if (e.is_dir || m_case_folder.isEmpty())
            return std::nullopt;
        if (e.is_link || !e.is_file)
            return case_links::status_for(e.path, m_case_folder);
        return folder_inside ? case_links::CaseLinkStatus::MERGED : case_links::CaseLinkStatus::LINKED;
    };
    TaskRegistry* tasks = context().task_registry;
    const bool clean_folder = QDir::isAbsolutePath(folder) && QDir::cleanPath(folder) == folder;
    const auto make_row = [&](const file_listing::ListingRow& row) {
        const case_index::FileEntry& e = entries.at(row.entry);
        const bool pdf = !e.is_dir && e.kind == QLatin1String(case_index::KIND_PDF);
        auto* child = new ResourceListedRow(this, e.path, display_name(row.name), icon_index(e.is_dir, pdf), !e.is_dir,
                                            e.kind, link_of(e));
        if (row.has_indicator)
            child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        // Under a clean absolute folder the listed path is the key as it is.
        if (clean_folder)
            m_items.insert(e.path, child);
        else
            index_item(child);
        if (!e.is_dir && tasks && tasks->is_queued(e.path)) {
            child->setData(0, ResourceRowDelegate::QUEUED_ROLE, true);
            note_busy(normalised(e.path));
        }
        return child;
    };
    // Rows are filled before they join the tree, then added at once: the
    // model announces one insertion instead of one per row and per role.
    const QList<file_listing::ListingRow> listing = file_listing::listing_for_dir(facts, folder,
                                                                                  file_listing::RowPaths::Omitted);
    QList<QTreeWidgetItem*> children;
    children.reserve(listing.size());
    m_items.reserve(m_items.size() + entries.size());
    for (const file_listing::ListingRow& row : listing) {
        QTreeWidgetItem* child = make_row(row);
        if (row.nested_edited)
            child->addChild(make_row(*row.nested_edited));
        children.append(child);
    }
    item->addChildren(children);
    item->setChildIndicatorPolicy(item->childCount() > 0 ? QTreeWidgetItem::ShowIndicator
                                                         : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

QList<case_index::FileEntry> ResourceFileExplorer::reused_listing(const QString& folder, const QString& norm,
                                                                  std::optional<qint64> stamp) const
{
    // A rebuild over a folder that has not changed since the last build
    // listed it (settled, same change time) takes that listing as it was.
    // A listing holding links is read again: where a link leads can change
    // without its folder changing.
    if (stamp && m_previous_stamps.value(norm, -1) == *stamp) {
        const auto previous = m_previous_entries.constFind(folder);
        if (previous != m_previous_entries.cend() &&
            std::none_of(previous->cbegin(), previous->cend(),
                         [](const case_index::FileEntry& e) { return e.is_link; }))
            return previous.value();
    }
    return resource_file_system::entries_for_dir(folder);
}

void ResourceFileExplorer::on_expanded(QTreeWidgetItem* item)
{
    if (!item)
        return;
    if (m_page_counts.contains(key_of(item))) {
        // Pages folded before their pictures came get the rest now.
        m_paused.remove(key_of(item));
        start_thumbnails(item);
        return;
    }
    if (item->childCount() > 0)
        return;
    const QString key = key_of(item);
    const QFileInfo info(key);
    if (key.isEmpty() || !info.exists())
        return;
    if (info.isDir()) {
        // A link that leads out of the case is opened only inside the Desktop.
        if (!m_case_folder.isEmpty() && is_case_file(key) && !resource_file_system::get_safe_path(m_case_folder, key) &&
            !resource_file_system::get_safe_path(resource_file_system::get_desktop_path(), key)) {
            logger.info(
                QStringLiteral("a folder link leading out of the case is not opened: %1").arg(redact_path(key)));
            return;
        }
        list_folder(item, key);
    } else if (info.isFile() && resource_file_system::is_pdf(key)) {
        build_pages(item);
    }
    // Rows listed under a search or a kind are filtered like the others.
    if (!m_filter_text.trimmed().isEmpty() || !m_filter_kinds.isEmpty())
        filter_tree(m_filter_text, m_filter_kinds);
}

void ResourceFileExplorer::build_pages(QTreeWidgetItem* item)
{
    if (!m_pdf_manager)
        return;
    // The render thread opens the document; its page count brings the rows.
    if (!m_quiet_unfold) {
        start_thumbnails(item);
        return;
    }
    // The click's own turn only marks the row unfolded; the next lays the
    // tree out and repaints the row; the render starts in the one after.
    next_turn(&m_turns, [this, pdf = key_of(item), generation = m_generation] {
        next_turn(&m_turns, [this, pdf, generation] {
            QTreeWidgetItem* row = m_items.value(pdf);
            if (generation == m_generation && row && row->isExpanded())
                start_thumbnails(row);
        });
    });
}

void ResourceFileExplorer::on_pages_counted(const QString& pdf, int count)
{
    QTreeWidgetItem* item = m_items.value(pdf);
    if (!item || count <= 0 || m_page_counts.contains(pdf))
        return;
    m_page_counts.insert(pdf, count);
    // The search entries come with their rows, slice by slice.
    m_entries.insert(pdf, {});
    if (QVariant strip = item->data(0, ResourceRowDelegate::STRIP_ROLE); strip.isValid()) {
        auto state = strip.value<BadgeStripState>();
        state.info = qh::trn("%n Pages", nullptr, count);
        item->setData(0, ResourceRowDelegate::STRIP_ROLE, QVariant::fromValue(state));
    }
    // The row's new count is painted in this turn, the first page rows in the next.
    next_turn(&m_turns, [this, pdf, generation = m_generation] {
        if (generation == m_generation)
            build_page_rows(pdf, 0);
    });
}

void ResourceFileExplorer::build_page_rows(const QString& pdf, int from)
{
    QTreeWidgetItem* item = m_items.value(pdf);
    const int count = m_page_counts.value(pdf);
    if (!item || from != item->childCount() || from >= count)
        return;
    const file_listing::TileMetrics box = file_listing::tile_metrics(m_thumb_size, m_view_mode);
    const QRect box_spec(box.indent, 0, box.width, box.height);
    // A fixed height: the view lays the rows out without asking each.
    const QSize size(box.indent + box.width + 60, box.height + 4);
    if (m_page_label.isEmpty())
        m_page_label = qh::tr("Page {n}");
    // A long document comes in slices, one per turn of the event loop, so
    // no single turn lays out and paints the whole document's rows while
    // the user waits on the interface. Rows landing in sight come a few at
    // a time, each turn painting only those; the rest come in larger slices
    // that repaint nothing on screen.
    std::optional<int> top;
    std::optional<int> block_top; // where the new rows begin
    int branch_width = 0;
    if (isVisible() && item->isExpanded()) {
        // From the last page row's top (its branch mark may change), or
        // under the PDF row for the first slice.
        const QRect above = visualItemRect(from > 0 ? item->child(from - 1) : item);
        if (above.isValid()) {
            top = from > 0 ? above.top() : above.bottom() + 1;
            block_top = above.bottom() + 1;
            branch_width = from > 0 ? std::max(0, above.left()) : 0;
        }
    }
    // What the rows below the new ones covered: it is repainted as they move.
    const int old_bottom = top ? content_bottom() : -1;
    const bool in_sight = top && top.value() + 2 * size.height() < viewport()->height();
    const int to = std::min(count, from + (in_sight ? PAGE_ROWS_IN_SIGHT_PER_TURN : PAGE_ROWS_PER_TURN));
    QList<QTreeWidgetItem*> rows;
    rows.reserve(to - from);
    QHash<int, QImage> waiting = m_waiting_thumbs.value(pdf);
    m_items.reserve(m_items.size() + (to - from));
    for (int n = from + 1; n <= to; ++n) {
        auto* page = new ResourcePageRow(this, pdf, n, box_spec, size);
        index_item(page);
        if (const auto picture = waiting.constFind(n - 1); picture != waiting.cend()) {
            page->setData(0, ResourceRowDelegate::THUMB_ROLE, QPixmap::fromImage(*picture));
            waiting.erase(picture);
        }
        rows.append(page);
    }
    const QString norm_pdf = file_badges::normalised_path(pdf);
    m_entries[pdf].append(
        case_index::entries_for_pages(pdf, from + 1, to, [this, &norm_pdf](int page) -> std::optional<QString> {
            const auto it = m_bates.constFind({norm_pdf, page});
            return it == m_bates.cend() ? std::nullopt : std::optional<QString>(it.value());
        }));
    if (waiting.isEmpty())
        m_waiting_thumbs.remove(pdf);
    else
        m_waiting_thumbs.insert(pdf, waiting);
    m_appending = true;
    item->addChildren(rows);
    m_appending = false;
    m_layout_owed = true;
    if (top && !m_whole_layout) {
        m_appended_from = std::min(top.value(), m_appended_from.value_or(top.value()));
        m_repaint_to = std::max({old_bottom, top.value(), m_repaint_to.value_or(top.value())});
        m_repaint_to_end = true;
        // The rows below the new ones only move down by their height.
        const int height = (to - from) * size.height();
        if (!m_shift)
            m_shift = Shift{pdf, block_top.value(), height, true, branch_width};
        else if (m_shift->valid && m_shift->pdf == pdf && m_shift->below + m_shift->by == block_top.value())
            m_shift->by += height;
        else
            m_shift->valid = false;
    }
    if (to < count) {
        // Each slice in a turn of its own; one that lands in sight is laid
        // out and painted in the next, so the slice after it waits a turn more.
        const auto next = [this, pdf, to, generation = m_generation] {
            if (generation == m_generation)
                build_page_rows(pdf, to);
        };
        if (in_sight)
            next_turn(&m_turns, [this, next] { next_turn(&m_turns, next); });
        else
            next_turn(&m_turns, next);
    } else if (!m_filter_text.trimmed().isEmpty() || !m_filter_kinds.isEmpty()) {
        filter_tree(m_filter_text, m_filter_kinds);
    }
}

void ResourceFileExplorer::start_thumbnails(QTreeWidgetItem* pdf_row)
{
    const QString pdf = key_of(pdf_row);
    if (m_thumb_workers.contains(pdf))
        return;
    const auto known = m_page_counts.constFind(pdf);
    QList<int> missing;
    if (known != m_page_counts.cend()) {
        for (int i = 0; i < known.value(); ++i)
            if (i >= pdf_row->childCount() || !pdf_row->child(i)->data(0, ResourceRowDelegate::THUMB_ROLE).isValid())
                missing.append(i);
        if (missing.isEmpty())
            return;
    }
    const QString task = QStringLiteral("pdf_thumbs:") + pdf;
    if (TaskRegistry* tasks = context().task_registry)
        tasks->update_progress(task, 0.1);
    const file_listing::TileMetrics box = file_listing::tile_metrics(m_thumb_size, m_view_mode);
    // Not the widget's child (see next_turn): it would make the next layout repaint the scroll bar.
    auto* worker = new PDFThumbnailWorker(pdf, PDFThumbnailWorker::PREVIEW_DPI, &m_turns);
    worker->set_target_size(QSize(box.width - 4, box.height - 4));
    worker->set_pages(missing);
    m_thumb_workers.insert(pdf, worker);
    connect(worker->signals_object(), &ThumbnailSignals::opened, this,
            [this, pdf](int count) { on_pages_counted(pdf, count); });
    connect(worker->signals_object(), &ThumbnailSignals::page_ready, this,
            [this, task, pdf](int page, const QImage& image) {
                QTreeWidgetItem* parent = m_items.value(pdf);
                const int count = m_page_counts.value(pdf);
                if (!parent || image.isNull() || page < 0 || page >= count)
                    return;
                if (page >= parent->childCount()) {
                    // Its row is not built yet: it takes the picture when it is.
                    const int before = m_thumbs_shown.value(pdf);
                    if (!m_waiting_thumbs[pdf].contains(page))
                        m_thumbs_shown[pdf] += 1;
                    m_waiting_thumbs[pdf].insert(page, image);
                    // Each whole percent once: every step repaints what follows the task.
                    const int shown = m_thumbs_shown.value(pdf);
                    if (TaskRegistry* t = context().task_registry; t && shown * 100 / count != before * 100 / count)
                        t->update_progress(task, shown * 100.0 / count);
                    return;
                }
                // The render can outrun the event loop: pictures that came
                // together are shown a few a turn, not all in one.
                m_arrived.append({pdf, page, image});
                if (!m_arrived_timer.isActive())
                    m_arrived_timer.start();
            });
    connect(worker->signals_object(), &ThumbnailSignals::finished, this, [this, worker, task, pdf] {
        show_arrived_pictures(pdf);
        if (TaskRegistry* t = context().task_registry) {
            t->update_progress(task, 100.0);
            t->purge(task);
        }
        m_thumb_workers.remove(pdf);
        worker->deleteLater();
    });
    worker->start();
}

void ResourceFileExplorer::stop_thumbnails(const std::function<bool(QTreeWidgetItem*)>& which)
{
    for (auto it = m_thumb_workers.begin(); it != m_thumb_workers.end();) {
        QTreeWidgetItem* row = m_items.value(it.key());
        if (which && row && !which(row)) {
            ++it;
            continue;
        }
        // Work nobody will see is not done; the row shows no progress.
        if (it.value()) {
            it.value()->cancel();
            it.value()->deleteLater();
        }
        if (TaskRegistry* t = context().task_registry)
            t->purge(QStringLiteral("pdf_thumbs:") + it.key());
        if (row) {
            row->setData(0, ResourceRowDelegate::PROGRESS_ROLE, QVariant());
            m_paused.insert(it.key());
        }
        it = m_thumb_workers.erase(it);
    }
}

void ResourceFileExplorer::on_collapsed(QTreeWidgetItem* item)
{
    // Pages under the folded row, itself included, are out of sight.
    stop_thumbnails([item](QTreeWidgetItem* row) {
        for (QTreeWidgetItem* p = row; p; p = p->parent())
            if (p == item)
                return true;
        return false;
    });
}

void ResourceFileExplorer::resume_thumbnails()
{
    for (auto it = m_paused.begin(); it != m_paused.end();) {
        QTreeWidgetItem* row = m_items.value(*it);
        bool shown = row != nullptr;
        for (QTreeWidgetItem* p = row; p && shown; p = p->parent())
            shown = p->isExpanded();
        if (!row || shown) {
            const QString pdf = *it;
            it = m_paused.erase(it);
            if (row)
                start_thumbnails(row);
        } else {
            ++it;
        }
    }
}

void ResourceFileExplorer::show_arrived_pictures(const QString& only_pdf)
{
    int shown = 0;
    QSet<QString> progressed;
    for (auto it = m_arrived.begin(); it != m_arrived.end();) {
        if (only_pdf.isEmpty() ? shown == PICTURES_PER_TURN : it->pdf != only_pdf) {
            if (only_pdf.isEmpty())
                break;
            ++it;
            continue;
        }
        const ArrivedPicture picture = *it;
        it = m_arrived.erase(it);
        QTreeWidgetItem* parent = m_items.value(picture.pdf);
        const int count = m_page_counts.value(picture.pdf);
        if (!parent || picture.page >= parent->childCount() || picture.page >= count)
            continue;
        QTreeWidgetItem* row = parent->child(picture.page);
        if (!row->data(0, ResourceRowDelegate::THUMB_ROLE).isValid())
            m_thumbs_shown[picture.pdf] += 1;
        row->setData(0, ResourceRowDelegate::THUMB_ROLE, QPixmap::fromImage(picture.image));
        ++shown;
        progressed.insert(picture.pdf);
    }
    // The progress once a turn per PDF, not once a picture: each step
    // repaints the PDF row and whatever else follows the task.
    if (TaskRegistry* t = context().task_registry)
        for (const QString& pdf : std::as_const(progressed))
            if (const int count = m_page_counts.value(pdf); count > 0)
                t->update_progress(QStringLiteral("pdf_thumbs:") + pdf, m_thumbs_shown.value(pdf) * 100.0 / count);
    if (!m_arrived.isEmpty() && !m_arrived_timer.isActive())
        m_arrived_timer.start();
}

int ResourceFileExplorer::thumbnails_shown(const QString& pdf_path) const { return m_thumbs_shown.value(pdf_path); }

bool ResourceFileExplorer::offer_to_transcript_pick(const QString& path) const
{
    TranscriptPickController* pick = context().transcript_pick;
    if (!pick || !pick->is_active() || path.isEmpty() || is_internal(path))
        return false;
    if (file_format_registry::kind_for(path) != FormatKind::TRANSCRIPT || !QFileInfo(path).isFile())
        return false;
    return pick->resolve(path);
}

void ResourceFileExplorer::on_double_clicked(QTreeWidgetItem* item)
{
    const QString key = key_of(item);
    if (key.isEmpty() || item == m_case_root || item == m_desktop_root || is_internal(key))
        return;
    if (offer_to_transcript_pick(key))
        return;
    if (key.contains(QLatin1String("#page="))) {
        const auto ref = case_index::parse_page_key(key);
        if (!ref) {
            logger.warning(QStringLiteral("Error handling page selection: not a page number"));
            return;
        }
        emit page_selected(ref->path, ref->page - 1);
        return;
    }
    if (QFileInfo(key).isFile())
        emit file_selected(key);
}

bool ResourceFileExplorer::is_internal(const QString& path) const
{
    return open_case_files::is_project_journal(case_index::file_part(path), m_project_file);
}

bool ResourceFileExplorer::is_case_file(const QString& path) const
{
    return !m_case_folder.isEmpty() && (path == m_case_folder || path.startsWith(m_case_folder + QLatin1Char('/')));
}

QStringList ResourceFileExplorer::get_selected_files() const
{
    QSet<QString> seen;
    QStringList out;
    const QString project = m_project_file;
    for (QTreeWidgetItem* item : selectedItems()) {
        const QString key = key_of(item);
        if (key.isEmpty() || item == m_case_root || item == m_desktop_root)
            continue;
        const QString file = case_index::file_part(key);
        const QFileInfo info(file);
        if (!info.isFile())
            continue;
        const QString clean = QDir::cleanPath(info.absoluteFilePath());
        // The open case file and its journals never go to the file tools.
        if (!project.isEmpty() && (clean == project || is_internal(clean)))
            continue;
        if (seen.contains(clean))
            continue;
        seen.insert(clean);
        out.append(clean);
    }
    return out;
}

QList<case_index::FileEntry> ResourceFileExplorer::all_entries() const
{
    QList<case_index::FileEntry> out;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        out.append(it.value());
    return out;
}

QString ResourceFileExplorer::normalised(const QString& key)
{
    const qsizetype at = key.indexOf(QLatin1Char('#'));
    const QString file = at < 0 ? key : key.left(at);
    const QString rest = at < 0 ? QString() : key.mid(at);
    return QDir::cleanPath(QFileInfo(file).absoluteFilePath()) + rest;
}

QTreeWidgetItem* ResourceFileExplorer::find_item_by_path(const QString& key) const
{
    const QString wanted = normalised(key);
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* found = nullptr;
        walk(topLevelItem(i), [&](QTreeWidgetItem* item) {
            if (!found && !key_of(item).isEmpty() && normalised(key_of(item)) == wanted)
                found = item;
        });
        if (found)
            return found;
    }
    return nullptr;
}

void ResourceFileExplorer::select_file(const QString& path, std::optional<int> page)
{
    if (path.isEmpty())
        return;
    const QString key = page ? case_index::page_key(path, *page + 1) : path;
    QTreeWidgetItem* item = find_item_by_path(key);
    if (!item) {
        const QString wanted = normalised(path);
        if (m_case_root && wanted.startsWith(m_case_folder))
            m_case_root->setExpanded(true);
        else if (m_desktop_root && wanted.startsWith(key_of(m_desktop_root)))
            m_desktop_root->setExpanded(true);
        item = find_item_by_path(key);
    }
    if (!item)
        return;
    setCurrentItem(item);
    scrollToItem(item);
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
}

bool ResourceFileExplorer::add_file(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path) || is_internal(path))
        return false;
    const QString clean = normalised(path);
    const QString folder = QFileInfo(clean).absolutePath();
    QTreeWidgetItem* parent = find_item_by_path(folder);
    if (!parent || !m_listed.contains(normalised(folder)))
        return false;
    if (find_item_by_path(clean))
        return true;
    QList<case_index::FileEntry> entries = resource_file_system::entries_for_dir(folder);
    entries.removeIf([this](const case_index::FileEntry& e) { return is_internal(e.path); });
    m_entries.insert(folder, entries);
    const QFileInfo info(clean);
    const bool is_dir = info.isDir();
    const bool pdf = !is_dir && resource_file_system::is_pdf(clean);
    auto* item = new QTreeWidgetItem;
    item->setText(0, display_name(info.fileName()));
    item->setIcon(0, row_icon(is_dir, pdf));
    item->setData(0, KEY_ROLE, clean);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    if (is_dir || pdf)
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    const QString lower = info.fileName().toLower();
    int at = parent->childCount();
    for (int i = 0; i < parent->childCount(); ++i) {
        const QString other = key_of(parent->child(i));
        const bool other_dir = QFileInfo(other).isDir();
        const QString other_name = QFileInfo(other).fileName().toLower();
        if ((is_dir && (!other_dir || other_name > lower)) || (!is_dir && !other_dir && other_name > lower)) {
            at = i;
            break;
        }
    }
    parent->insertChild(at, item);
    index_item(item);
    if (!is_dir)
        decorate_file_row(item, clean);
    return true;
}

void ResourceFileExplorer::filter_tree(const QString& text, const QStringList& kinds)
{
    m_whole_layout = true; // rows hidden or shown anywhere
    m_filter_text = text;
    m_filter_kinds = kinds;
    const QString query = text.trimmed().toLower();
    const bool active = !query.isEmpty() || !kinds.isEmpty();
    // A searched name may lie in a case folder never unfolded: the case's
    // own folders are listed first (each once), so the search finds it.
    if (!query.isEmpty() && m_case_root) {
        bool listed = false;
        for (int i = 0; i < m_case_root->childCount(); ++i) {
            QTreeWidgetItem* folder = m_case_root->child(i);
            const QString key = key_of(folder);
            if (folder->childCount() == 0 && !key.isEmpty() && !m_listed.contains(normalised(key)) &&
                QFileInfo(key).isDir() && resource_file_system::get_safe_path(m_case_folder, key)) {
                list_folder(folder, key);
                listed = true;
            }
        }
        if (listed && m_folder_watch)
            m_folder_watch->follow_tree();
    }
    QSet<QString> allowed;
    if (active)
        for (const case_index::FileEntry& e : case_index::match_entries(all_entries(), query, kinds))
            allowed.insert(normalised(e.path));
    const std::function<bool(QTreeWidgetItem*)> apply = [&](QTreeWidgetItem* item) -> bool {
        bool child_shown = false;
        for (int i = 0; i < item->childCount(); ++i)
            child_shown = apply(item->child(i)) || child_shown;
        bool match = true;
        if (active) {
            const QString key = key_of(item);
            match = false;
            if (!key.isEmpty()) {
                const QString norm = normalised(key);
                const QString file = case_index::file_part(key);
                const bool folder = item == m_case_root || item == m_desktop_root || QFileInfo(file).isDir();
                const QString kind = folder ? QString::fromLatin1(case_index::KIND_FOLDER) : case_index::kind_for(file);
                const bool page = key.contains(QLatin1String("#page="));
                match = allowed.contains(norm) || (page && allowed.contains(normalised(file))) ||
                    (!query.isEmpty() && QFileInfo(key).fileName().toLower().contains(query));
                if (!kinds.isEmpty() && !folder && !kinds.contains(kind))
                    match = false;
            }
        }
        const bool shown = match || child_shown;
        item->setHidden(!shown);
        if (active && child_shown)
            item->setExpanded(true);
        return shown;
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        apply(topLevelItem(i));
    schedule_visible_rows();
}

QMimeData* ResourceFileExplorer::drag_data(QTreeWidgetItem* item) const
{
    const QString key = key_of(item);
    if (key.isEmpty() || item == m_case_root || item == m_desktop_root || is_internal(key))
        return nullptr;
    // The canvas places what carries the case-path format; the text is for
    // other programs.
    QMimeData* mime = drop_payload::case_path(key);
    mime->setText(key);
    return mime;
}

void ResourceFileExplorer::startDrag(Qt::DropActions)
{
    QTreeWidgetItem* item = currentItem();
    QMimeData* mime = drag_data(item);
    if (!mime)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // A page row's thumbnail, else the row's icon.
    QPixmap picture = item->data(0, ResourceRowDelegate::THUMB_ROLE).value<QPixmap>();
    if (picture.isNull() && !item->icon(0).isNull())
        picture = item->icon(0).pixmap(iconSize());
    if (!picture.isNull())
        drag->setPixmap(picture);
    drag->exec(Qt::CopyAction);
}

void ResourceFileExplorer::resizeEvent(QResizeEvent* event)
{
    m_whole_layout = true;
    QTreeWidget::resizeEvent(event);
    schedule_visible_rows();
}

void ResourceFileExplorer::doItemsLayout()
{
    const std::optional<int> from = std::exchange(m_appended_from, std::nullopt);
    const std::optional<int> to = std::exchange(m_repaint_to, std::nullopt);
    const bool to_end = std::exchange(m_repaint_to_end, false);
    const QList<QPersistentModelIndex> changed = std::exchange(m_changed_rows, {});
    const QList<QPersistentModelIndex> boxes = std::exchange(m_changed_boxes, {});
    const bool whole = std::exchange(m_whole_layout, false);
    const std::optional<Shift> shift = std::exchange(m_shift, std::nullopt);
    m_layout_owed = false;
    if (!from || whole || !viewport()->updatesEnabled()) {
        QTreeWidget::doItemsLayout();
        return;
    }
    // Only page rows were appended, or a row unfolded: the view would
    // repaint all of itself, though nothing above the first new row moved.
    // It repaints from there down to what the rows cover (or covered before
    // they moved), and rows that landed below sight repaint nothing.
    viewport()->setAttribute(Qt::WA_UpdatesDisabled, true);
    QTreeWidget::doItemsLayout();
    viewport()->setAttribute(Qt::WA_UpdatesDisabled, false);
    const int y = std::max(0, from.value());
    const int width = viewport()->width();
    const int height = viewport()->height();
    if (shift && shift->valid && shift->by > 0 && shift->below >= y) {
        // Appended page rows push the rows below them down: those are moved
        // on screen as they are (the way a scroll moves them), and only the
        // new rows, and the one above them, are painted.
        if (shift->below < height)
            viewport()->scroll(0, shift->by, QRect(0, shift->below, width, height - shift->below));
        if (y < shift->below && shift->branch_width > 0)
            viewport()->update(QRect(0, y, shift->branch_width, std::min(shift->below, height) - y));
    } else {
        int bottom = to.value_or(height - 1);
        if (to_end)
            bottom = std::max(bottom, content_bottom());
        bottom = std::min(bottom, height - 1);
        if (y <= bottom)
            viewport()->update(QRect(0, y, width, bottom - y + 1));
    }
    for (const QPersistentModelIndex& index : changed) {
        if (!index.isValid())
            continue;
        const QRect row = visualRect(index);
        if (row.isValid())
            viewport()->update(QRect(0, row.top(), viewport()->width(), row.height()));
    }
    for (const QPersistentModelIndex& index : boxes)
        if (const QRect box = picture_box(index); !box.isEmpty())
            viewport()->update(box);
}

void ResourceFileExplorer::unfold(QTreeWidgetItem* item)
{
    if (!item || item->treeWidget() != this || item->isExpanded())
        return;
    // Whatever was pending is laid out now, so the next layout is this
    // unfold's alone and repaints only what it moved.
    executeDelayedItemsLayout();
    m_whole_layout = false;
    const QRect row = visualItemRect(item);
    const int old_bottom = content_bottom();
    // With a layout pending the view only stores the row as unfolded and
    // signals it; the pending layout then repaints what moved, a turn later.
    scheduleDelayedItemsLayout();
    m_quiet_unfold = true;
    m_appending = true;
    item->setExpanded(true);
    m_appending = false;
    m_quiet_unfold = false;
    if (m_whole_layout || !row.isValid())
        return;
    // Its own arrow changes; rows listed under it push the rest down.
    const bool rows_came = item->childCount() > 0;
    if (rows_came) // the rows below move by more than appended page rows
        m_shift = Shift{QString(), 0, 0, false};
    m_appended_from = std::min(row.top(), m_appended_from.value_or(row.top()));
    m_repaint_to = std::max(rows_came ? old_bottom : row.bottom(), m_repaint_to.value_or(row.bottom()));
    m_repaint_to_end = m_repaint_to_end || rows_came;
}

int ResourceFileExplorer::content_bottom() const
{
    const int last_y = viewport()->height() - 1;
    if (indexAt(QPoint(1, last_y)).isValid())
        return last_y;
    // The lowest row shown: the last unfolded descendant of the last row.
    QTreeWidgetItem* last = nullptr;
    for (int i = topLevelItemCount() - 1; i >= 0 && !last; --i)
        if (!topLevelItem(i)->isHidden())
            last = topLevelItem(i);
    while (last && last->isExpanded()) {
        QTreeWidgetItem* child = nullptr;
        for (int i = last->childCount() - 1; i >= 0 && !child; --i)
            if (!last->child(i)->isHidden())
                child = last->child(i);
        if (!child)
            break;
        last = child;
    }
    if (!last)
        return -1;
    const QRect r = visualItemRect(last);
    return r.isValid() ? r.bottom() : last_y;
}

QTreeWidgetItem* ResourceFileExplorer::unfoldable_arrow_at(const QPoint& pos) const
{
    if (!itemsExpandable())
        return nullptr;
    const QModelIndex index = indexAt(pos);
    QTreeWidgetItem* item = itemFromIndex(index);
    if (!item || item->isExpanded() || (!item->parent() && !rootIsDecorated()) ||
        (item->childCount() == 0 && item->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator))
        return nullptr;
    // Where the view draws and hit-tests the row's arrow.
    const QRect row = visualRect(index);
    QStyleOption option;
    option.initFrom(this);
    option.rect = isRightToLeft() ? QRect(row.right() + 1, row.top(), indentation(), row.height())
                                  : QRect(row.left() - indentation(), row.top(), indentation(), row.height());
    return style()->subElementRect(QStyle::SE_TreeViewDisclosureItem, &option, this).contains(pos) ? item : nullptr;
}

void ResourceFileExplorer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton &&
        style()->styleHint(QStyle::SH_ListViewExpand_SelectMouseType, nullptr, this) == QEvent::MouseButtonPress) {
        if (QTreeWidgetItem* item = unfoldable_arrow_at(event->position().toPoint())) {
            // Where the row is stays so till the release: unfolding moves
            // only the rows below it.
            m_unfolded_rect = visualItemRect(item);
            m_unfolded_scroll = verticalScrollBar()->value();
            unfold(item);
            m_unfolded_by_press = indexFromItem(item);
            event->accept();
            return;
        }
    }
    m_unfolded_by_press = QPersistentModelIndex();
    QTreeWidget::mousePressEvent(event);
}

void ResourceFileExplorer::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton &&
        style()->styleHint(QStyle::SH_ListViewExpand_SelectMouseType, nullptr, this) == QEvent::MouseButtonRelease) {
        if (QTreeWidgetItem* item = unfoldable_arrow_at(event->position().toPoint())) {
            unfold(item);
            event->accept();
            return;
        }
    }
    // The release of the press that unfolded a row does nothing there; the
    // view would lay the tree out at once to find that out (asking where
    // the row is does too), so the row's place at the press is taken.
    const QPersistentModelIndex pressed = std::exchange(m_unfolded_by_press, QPersistentModelIndex());
    if (event->button() == Qt::LeftButton && pressed.isValid() && state() == NoState &&
        verticalScrollBar()->value() == m_unfolded_scroll &&
        m_unfolded_rect.translated(-indentation(), 0).contains(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void ResourceFileExplorer::keyPressEvent(QKeyEvent* event)
{
    // Right (left in a right-to-left tree) and + unfold the current row,
    // as the view does, through the quiet way.
    const int forward = isRightToLeft() ? Qt::Key_Left : Qt::Key_Right;
    const bool unfold_key = (event->key() == forward || event->key() == Qt::Key_Plus) &&
        !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    QTreeWidgetItem* item = currentItem();
    if (unfold_key && item && itemsExpandable() && !item->isExpanded() && !item->isHidden() &&
        (item->childCount() > 0 || item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator)) {
        unfold(item);
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void ResourceFileExplorer::dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right,
                                       const QList<int>& roles)
{
    // A row that keeps its values as members has no stored column, so the
    // model reports its change up to column -1 and the view would repaint
    // all of itself (at every progress step of an unfolding PDF): the tree
    // has one column, so it is that row alone.
    const bool one_row = top_left.isValid() &&
        (!bottom_right.isValid() ||
         (bottom_right.row() == top_left.row() && bottom_right.parent() == top_left.parent()));
    // A page row's picture came: only its box changed, not the whole row
    // (a row of text, strip and box costs about half a page render to paint).
    if (one_row && roles.size() == 1 && roles.first() == ResourceRowDelegate::THUMB_ROLE && itemFromIndex(top_left) &&
        itemFromIndex(top_left)->type() == ResourcePageRow::TYPE) {
        if (!m_whole_layout && m_changed_boxes.size() < CHANGED_ROWS_MAX)
            m_changed_boxes.append(QPersistentModelIndex(top_left));
        // Asking where the row is would run a pending layout here, in the
        // middle of the turn: that layout repaints the box itself.
        if (isVisible() && !m_layout_owed)
            if (const QRect box = picture_box(top_left); !box.isEmpty())
                viewport()->update(box);
        return;
    }
    // The view leaves a row's repaint to a pending layout, and which one is
    // pending is not known here: a quiet one repaints the rows kept here.
    if (!m_whole_layout) {
        if (one_row && m_changed_rows.size() < CHANGED_ROWS_MAX)
            m_changed_rows.append(QPersistentModelIndex(top_left));
        else
            m_whole_layout = true;
    }
    QTreeWidget::dataChanged(top_left, one_row ? top_left : bottom_right, roles);
}

QRect ResourceFileExplorer::picture_box(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    const QRect spec = index.data(ResourceRowDelegate::THUMB_BOX_ROLE).toRect();
    const QRect row = visualRect(index);
    if (spec.isEmpty() || !row.isValid())
        return {};
    return ResourceRowDelegate::thumb_box(row, spec).intersected(viewport()->rect());
}

void ResourceFileExplorer::changeEvent(QEvent* event)
{
    // A new font, style or palette lays every row out anew, all repainted.
    m_whole_layout = true;
    QTreeWidget::changeEvent(event);
}

void ResourceFileExplorer::scrollContentsBy(int dx, int dy)
{
    m_whole_layout = true;
    QTreeWidget::scrollContentsBy(dx, dy);
    schedule_visible_rows();
}

// Changes the watcher cannot see (a refresh that keeps the rows, a filter)
// ask for a new look too.
void ResourceFileExplorer::schedule_visible_rows()
{
    if (m_visible_rows) // a scroll or resize while the tree is still being built
        m_visible_rows->schedule();
}

void ResourceFileExplorer::index_item(QTreeWidgetItem* item)
{
    const QString key = key_of(item);
    if (key.isEmpty())
        return;
    // Listed keys are already absolute and clean; others are made so.
    const bool clean = QDir::isAbsolutePath(key) && !key.contains(QLatin1String("/./")) &&
        !key.contains(QLatin1String("/../")) && !key.contains(QLatin1String("//"));
    m_items.insert(clean ? key : normalised(key), item);
}

void ResourceFileExplorer::read_badge_sources()
{
    // Badge lookups never raise into the tree: a failing one gives no badge.
    try {
        m_annotations = file_badges::annotated_pages(context().matrix);
        m_bates = file_badges::bates_by_page(context().matrix);
    } catch (const std::exception&) {
        m_annotations.clear();
        m_bates.clear();
    }
    VideoService* video = context().video_service;
    if (video && !m_video_signals) {
        m_video_signals = true;
        connect(video, &VideoService::transcript_linked, this, &ResourceFileExplorer::refresh, Qt::QueuedConnection);
        connect(video, &VideoService::sync_changed, this, &ResourceFileExplorer::refresh, Qt::QueuedConnection);
    }
    DatabaseManager* db = context().database_manager;
    if (!video || !db || !db->has_project())
        return;
    try {
        for (const QVariant& v : db->video().get_video_sources()) {
            const QVariantMap row = v.toMap();
            const QString id = row.value(QStringLiteral("source_id")).toString();
            for (const char* column : {"transcript_path", "video_path"}) {
                const std::optional<QString> path = video_source_facts::resolve_in_case(
                    row.value(QLatin1String(column)).toString(), m_case_folder);
                if (path && !m_source_by_path.contains(file_badges::normalised_path(*path)))
                    m_source_by_path.insert(file_badges::normalised_path(*path), id);
            }
        }
    } catch (const std::exception& e) {
        logger.debug(
            QStringLiteral("sync status unavailable for a row: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        m_source_by_path.clear();
    }
}

QString ResourceFileExplorer::sync_state_for(const QString& path) const
{
    if (m_source_by_path.isEmpty())
        return {};
    const auto it = m_source_by_path.constFind(file_badges::normalised_path(path));
    VideoService* video = context().video_service;
    if (it == m_source_by_path.cend() || !video)
        return {};
    const video_source_facts::Facts facts(video);
    return qh::transcript::sync_status::sync_state(it.value(), &facts);
}

void ResourceFileExplorer::fit_exhibit_slot()
{
    // One width for every row, so the slots line up down the tree.
    const int width = badge_strip::exhibit_width(m_exhibits.values(), font());
    if (width == m_delegate->exhibit_width())
        return;
    m_delegate->set_exhibit_width(width);
    viewport()->update();
}

BadgeStripState ResourceFileExplorer::file_strip_state(const QString& path,
                                                       std::optional<case_links::CaseLinkStatus> link,
                                                       const QString& known_kind) const
{
    BadgeStripState state;
    state.badges = file_badges::badges_for(path, std::nullopt, m_annotations, m_case_folder, m_exhibits);
    const QString kind = known_kind.isEmpty() ? case_index::kind_for(path) : known_kind;
    // The kind names the search filter uses; other files show no kind.
    static const QHash<QString, const char*> KIND_INFO{
        {QStringLiteral("pdf"), QT_TRANSLATE_NOOP("QuillHarbor", "PDF")},
        {QStringLiteral("image"), QT_TRANSLATE_NOOP("QuillHarbor", "Image")},
        {QStringLiteral("video"), QT_TRANSLATE_NOOP("QuillHarbor", "Video")},
        {QStringLiteral("audio"), QT_TRANSLATE_NOOP("QuillHarbor", "Audio")},
        {QStringLiteral("transcript"), QT_TRANSLATE_NOOP("QuillHarbor", "Transcript")}};
    if (const char* info = KIND_INFO.value(kind)) {
        // Translated once per kind, not once per row.
        QString& shown = m_kind_info[kind];
        if (shown.isEmpty())
            shown = qh::tr(info);
        state.badges.info_text = shown;
    }
    if (!m_case_folder.isEmpty())
        state.link = link ? link : case_links::status_for(path, m_case_folder);
    state.sync_state = sync_state_for(path);
    return state;
}

BadgeStripState ResourceFileExplorer::page_strip_state(const QString& pdf, int page) const
{
    BadgeStripState state;
    state.badges = file_badges::badges_for(pdf, page, m_annotations, m_case_folder, m_exhibits);
    const auto bates = m_bates.constFind({file_badges::normalised_path(pdf), page});
    if (bates != m_bates.cend())
        state.info = qh::tr("{bates} Bates").replace(QStringLiteral("{bates}"), bates.value());
    return state;
}

void ResourceFileExplorer::decorate_file_row(QTreeWidgetItem* item, const QString& path,
                                             std::optional<case_links::CaseLinkStatus> link, const QString& kind)
{
    item->setData(0, ResourceRowDelegate::STRIP_ROLE, QVariant::fromValue(file_strip_state(path, link, kind)));
    if (TaskRegistry* tasks = context().task_registry) {
        if (tasks->is_queued(path)) {
            item->setData(0, ResourceRowDelegate::QUEUED_ROLE, true);
            note_busy(normalised(path));
        }
    }
}

void ResourceFileExplorer::on_task_progress(const QString& task_id, double value)
{
    const QString key = normalised(TaskRegistry::identity_of(task_id));
    QTreeWidgetItem* item = m_items.value(key);
    if (!item)
        return;
    item->setData(0, ResourceRowDelegate::PROGRESS_ROLE, value > 0.0 && value < 100.0 ? QVariant(value) : QVariant());
    if (value > 0.0)
        item->setData(0, ResourceRowDelegate::QUEUED_ROLE, QVariant());
    note_busy(key);
}

void ResourceFileExplorer::on_task_queued(const QString& task_id, bool queued)
{
    const QString key = normalised(TaskRegistry::identity_of(task_id));
    if (QTreeWidgetItem* item = m_items.value(key)) {
        item->setData(0, ResourceRowDelegate::QUEUED_ROLE, queued ? QVariant(true) : QVariant());
        note_busy(key);
    }
}

void ResourceFileExplorer::note_busy(const QString& key)
{
    m_busy_keys.insert(key);
    if (m_spin_token)
        return;
    IndeterminateDriver* clock = IndeterminateDriver::driver();
    m_spin_token = clock->subscribe();
    m_spin_link = connect(clock, &IndeterminateDriver::phaseChanged, this, &ResourceFileExplorer::spin_tick);
    spin_tick(clock->phase());
}

void ResourceFileExplorer::spin_tick(double phase)
{
    // Rows gone in a rebuild or done with their work stop counting.
    for (auto it = m_busy_keys.begin(); it != m_busy_keys.end();) {
        QTreeWidgetItem* item = m_items.value(*it);
        const bool busy = item &&
            (item->data(0, ResourceRowDelegate::QUEUED_ROLE).toBool() ||
             item->data(0, ResourceRowDelegate::PROGRESS_ROLE).isValid());
        it = busy ? std::next(it) : m_busy_keys.erase(it);
    }
    if (m_busy_keys.isEmpty()) {
        disconnect(m_spin_link);
        IndeterminateDriver::release_token(m_spin_token);
        m_spin_token.reset();
        return;
    }
    m_delegate->set_spin_phase(phase);
    // Only the busy rows turn: a whole repaint at every tick would repaint
    // every row of the tree while a long exhibit renders its pages. With a
    // layout pending, asking where a row is would run it here: that layout
    // repaints the rows handed to it instead.
    if (!isVisible())
        return;
    for (const QString& key : std::as_const(m_busy_keys)) {
        QTreeWidgetItem* item = m_items.value(key);
        if (!item)
            continue;
        if (m_layout_owed) {
            if (!m_whole_layout && m_changed_rows.size() < CHANGED_ROWS_MAX)
                m_changed_rows.append(QPersistentModelIndex(indexFromItem(item)));
            continue;
        }
        const QRect row = visualItemRect(item);
        if (row.isValid() && row.intersects(viewport()->rect()))
            viewport()->update(QRect(0, row.top(), viewport()->width(), row.height()));
    }
}

QStringList ResourceFileExplorer::linked_selection() const
{
    QStringList out;
    if (m_case_folder.isEmpty())
        return out;
    for (const QString& path : get_selected_files())
        if (case_links::is_linked(path, m_case_folder))
            out.append(path);
    return out;
}

bool ResourceFileExplorer::merge_selected_into_case(const QStringList& paths)
{
    const QStringList files = paths.isEmpty() ? linked_selection() : paths;
    if (m_case_folder.isEmpty() || files.isEmpty() || m_merge_running)
        return false;
    m_merge_running = true;
    const QString folder = m_case_folder;
    QPointer<ResourceFileExplorer> self(this);
    // Copies go through the intake's part files and no-replace renames, one
    // file at a time off the GUI thread; each file's row shows its progress.
    if (TaskRegistry* tasks = context().task_registry)
        for (const QString& file : files)
            tasks->mark_queued(QStringLiteral("merge:") + file);
    QThread* thread = QThread::create([self, files, folder] {
        case_links::PromotionResult total;
        for (const QString& file : files) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [file] {
                if (TaskRegistry* t = context().task_registry)
                    t->update_progress(QStringLiteral("merge:") + file, 1.0);
            });
            const case_links::PromotionResult one = case_links::promote_to_case({file}, folder);
            for (auto it = one.moved.cbegin(); it != one.moved.cend(); ++it)
                total.moved.insert(it.key(), it.value());
            total.skipped += one.skipped;
            total.failed += one.failed;
            QMetaObject::invokeMethod(QCoreApplication::instance(), [file] {
                if (TaskRegistry* t = context().task_registry) {
                    t->update_progress(QStringLiteral("merge:") + file, 100.0);
                    t->purge(QStringLiteral("merge:") + file);
                }
            });
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, total] {
            if (!self)
                return;
            self->m_merge_running = false;
            for (const auto& failure : total.failed)
                logger.warning(QStringLiteral("a linked file was not copied into the case: %1 (%2)")
                                   .arg(redact_path(failure.first), redact_text(failure.second)));
            // The link marks follow the copies.
            self->refresh();
            if (!total.failed.isEmpty()) {
                auto* box = new QMessageBox(QMessageBox::Warning, qh::tr("Merge incomplete"),
                                            qh::trn("%n file could not be copied into the case.", nullptr,
                                                    int(total.failed.size())),
                                            QMessageBox::Ok, self);
                box->setObjectName(QStringLiteral("MergeIncompleteBox"));
                box->setAttribute(Qt::WA_DeleteOnClose);
                box->open();
            }
            emit self->merge_finished(total);
        });
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return true;
}
