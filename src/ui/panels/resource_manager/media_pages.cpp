/*
 * Builds the resource manager's pages for clips, transcripts, videos and designation reports from
 * the open project's database and services. The clip, transcript and video pages rebuild their
 * list from scratch in refresh(), reading the sources through video_sources() and keeping ids and
 * paths in item data roles, which drags and double-clicks read later. The report page instead asks
 * the designation service for HTML, shows it and saves it. Services are looked up through
 * context() at the time of use, and subscribe() connects a page to a service it has not met yet,
 * so a page built before its services catches up on its next refresh. The signals connected there
 * lead back into the same redraw.
 */
#include "ui/panels/resource_manager/media_pages.h"

#include "core/canvas/drops/drop_payload.h"

#include "core/transcript_object/transcript_pick_controller.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/designation/designation_color.h"
#include "core/engines/designation/designation_keys.h"
#include "core/engines/transcript/sync_status.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/services/designation/designation_service.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/storage/database_manager.h"
#include "core/storage/designation_store.h"
#include "core/storage/video_store.h"
#include "core/video/video_manager.h"
#include "core/video/video_service.h"
#include "ui/panels/resource_manager/video_source_facts.h"
#include "ui/widgets/icons/icon_tint.h"
#include "ui/widgets/ribbon/pick_cursor.h"

#include <QDir>
#include <QDrag>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSet>
#include <QTextBrowser>
#include <QVBoxLayout>

static Logger& logger = get_logger("ui.panels.resource_manager.pages");

namespace {

// The page is both the parent of the row and the context of the connection, so the callback, which
// captures the page, cannot run after the page is destroyed.
QWidget* top_row(QWidget* page, const QString& title, const std::function<void()>& on_refresh)
{
    auto* row = new QWidget(page);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(new QLabel(title, row));
    layout->addStretch(1);
    auto* refresh = new QPushButton(qh::tr("Refresh"), row);
    QObject::connect(refresh, &QPushButton::clicked, page, on_refresh);
    layout->addWidget(refresh);
    return row;
}

// No project and a failed query both come back as an empty list, so callers loop over the result
// without a check of their own and show an empty page.
QVariantList video_sources()
{
    DatabaseManager* db = context().database_manager;
    if (!db || !db->has_project())
        return {};
    try {
        return db->video().get_video_sources();
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("get_video_sources failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return {};
    }
}

// Empty when no project is open; fill_source_list hands it on to the row builders as the folder
// that stored paths are resolved against.
QString case_folder()
{
    DatabaseManager* db = context().database_manager;
    return db && db->has_project() ? db->get_project_dir() : QString();
}

// Makes a comparison key, not a path to show or open: the rows keep the path in its own spelling.
// On Windows "C:/Case/A.mp4" and "c:/case/x/../a.mp4" both give "c:/case/a.mp4"; elsewhere case
// still tells two files apart. Links in the file system are not resolved.
QString folded(const QString& path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
#ifdef Q_OS_WIN
    return clean.toLower();
#else
    return clean;
#endif
}

// A string that QColor cannot parse, the empty one included, gives a grey square, so a clip row
// has an icon even without a usable colour.
QIcon swatch(const QString& colour)
{
    QPixmap pixmap(10, 10);
    pixmap.fill(QColor(colour).isValid() ? QColor(colour) : QColor(0x57, 0x60, 0x6A));
    return QIcon(pixmap);
}

// One row of the Transcripts or Videos page; the key lists a file once.
struct SourceRow
{
    // Compared while the list is being filled and not stored on the item.
    QString key;
    QString text;
    QString tip;
    QString id;
    // Empty when the stored path does not resolve inside the case; the item then has no PATH_ROLE,
    // and reading that role gives an empty string.
    QString path;
    QIcon icon;
};

// Rebuilds a page's list from the case's sources, in their order (by
// display name): the first source of each key keeps the row.
void fill_source_list(QListWidget* list,
                      const std::function<std::optional<SourceRow>(const QVariantMap&, const QString&)>& row_for)
{
    list->clear();
    const QString folder = case_folder();
    QSet<QString> seen;
    for (const QVariant& v : video_sources()) {
        const std::optional<SourceRow> row = row_for(v.toMap(), folder);
        // A builder returns nullopt to leave a source out. When two sources share a file, the
        // second is dropped here, so the row's id, and whatever a double-click loads, belongs to
        // the first.
        if (!row || seen.contains(row->key))
            continue;
        seen.insert(row->key);
        auto* item = new QListWidgetItem(row->icon, row->text, list);
        item->setToolTip(row->tip);
        item->setData(TranscriptList::SOURCE_ROLE, row->id);
        if (!row->path.isEmpty())
            item->setData(TranscriptList::PATH_ROLE, row->path);
    }
}

// Reports may carry scripts, links and remote pictures: none is followed.
class SafeBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

} // namespace

// ---- clip texts

namespace clip_text {

// Whole seconds, rounded down, with hours unpadded: 3723999 ms is 3723 s and gives "1:02:03".
// Negative times are clamped to "0:00:00", which keeps minus signs out of the padded fields.
QString fmt(qint64 ms)
{
    const qint64 s = std::max<qint64>(ms, 0) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Page and line of both ends, such as "P12:5–P13:2". A key absent from the row reads as 0.
QString cite(const QVariantMap& row)
{
    return QStringLiteral("P%1:%2\u2013P%3:%4")
        .arg(row.value(QStringLiteral("start_page")).toInt())
        .arg(row.value(QStringLiteral("start_line")).toInt())
        .arg(row.value(QStringLiteral("end_page")).toInt())
        .arg(row.value(QStringLiteral("end_line")).toInt());
}

// A synced clip from 65000 to 72000 ms labelled "Intro" reads "0:01:05–0:01:12  Intro". A clip
// awaiting sync has no times to show, so its page and line citation stands in for them. Trimming
// drops the trailing spaces that an empty label would leave. The label goes in last, so braces
// typed in a label are not taken for the {cite} placeholder.
QString row_text(const QVariantMap& row)
{
    const QString label = row.value(QStringLiteral("label")).toString();
    if (qh::designation::keys::is_pending_sync(row))
        return qh::tr("{cite}  (not synced yet)  {name}")
            .replace(QStringLiteral("{cite}"), cite(row))
            .replace(QStringLiteral("{name}"), label)
            .trimmed();
    return (fmt(row.value(QStringLiteral("start_ms")).toLongLong()) + QStringLiteral("\u2013") +
            fmt(row.value(QStringLiteral("end_ms")).toLongLong()) + QStringLiteral("  ") + label)
        .trimmed();
}

} // namespace clip_text

// ---- clips

QMimeData* ClipsTree::drag_data(const QString& source_id, const QString& designation_id)
{
    // The payload goes out in two forms: the data built by drop_payload, and plain text made of
    // the prefix, the source id, a colon and the designation id. A change to the text form has to
    // be matched by whatever parses it.
    QMimeData* mime = drop_payload::designation_clip(source_id, designation_id);
    mime->setText(QString::fromLatin1(clip_text::DRAG_PREFIX) + source_id + QLatin1Char(':') + designation_id);
    return mime;
}

// Replaces the stock item drag so that the clip's own payload travels. Video headers, and clips
// lacking either id, start no drag.
void ClipsTree::startDrag(Qt::DropActions)
{
    QTreeWidgetItem* item = currentItem();
    if (!item || item->data(0, KIND_ROLE).toString() != QLatin1String("clip"))
        return;
    const QVariantMap row = item->data(0, PAYLOAD_ROLE).toMap();
    const QString source = row.value(QStringLiteral("source_id")).toString();
    const QString id = row.value(QStringLiteral("designation_id")).toString();
    if (source.isEmpty() || id.isEmpty())
        return;
    // The drag takes ownership of the mime data. Everything needed from the item is read before
    // exec(), because events handled during the drag may trigger a refresh that deletes the tree's
    // items.
    auto* drag = new QDrag(this);
    drag->setMimeData(drag_data(source, id));
    const QPixmap picture = viewport()->grab(visualItemRect(item));
    if (!picture.isNull()) {
        drag->setPixmap(picture);
        drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    }
    drag->exec(Qt::CopyAction);
}

ClipsWidget::ClipsWidget(QWidget* parent, PDFManager*) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(top_row(this, qh::tr("Clips"), [this] { refresh(); }));
    m_tree = new ClipsTree(this);
    m_tree->setObjectName(QStringLiteral("ClipsTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setDragEnabled(true);
    m_tree->setDragDropMode(QAbstractItemView::DragOnly);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { on_double_clicked(item); });
    column->addWidget(m_tree, 1);
    // Has to come last: refresh() fills m_tree, which must exist by then.
    refresh();
}

// Runs at the start of each refresh, so the comparison with the remembered service is what keeps
// the signals from being connected again each time; without it one change would cause more and
// more redraws.
void ClipsWidget::subscribe()
{
    if (VideoService* video = context().video_service; video && video != m_video) {
        m_video = video;
        connect(video, &VideoService::clip_created, this, &ClipsWidget::refresh);
    }
    if (DesignationService* d = context().designation_service; d && d != m_designations) {
        m_designations = d;
        connect(d, &DesignationService::designation_changed, this, &ClipsWidget::refresh);
        connect(d, &DesignationService::scheme_changed, this, &ClipsWidget::refresh);
        connect(d, &DesignationService::objection_changed, this, &ClipsWidget::refresh);
    }
}

void ClipsWidget::refresh()
{
    // Comes before the reads below because it sets m_designations, which supplies both the colour
    // scheme and the clips.
    subscribe();
    // Cleared before the project check, so closing a project leaves an empty tree on the next
    // refresh instead of the old case's clips.
    m_tree->clear();
    DatabaseManager* db = context().database_manager;
    if (!db || !db->has_project())
        return;
    qh::designation::color::Scheme scheme;
    if (m_designations) {
        try {
            for (const QVariant& v : m_designations->color_scheme())
                scheme.append(v.toMap());
        } catch (const std::exception&) {
            // Colours are optional: on failure the rows are still built, with for_row given an
            // empty scheme.
            scheme.clear();
        }
    }
    for (const QVariant& v : video_sources()) {
        const QVariantMap source = v.toMap();
        const QString id = source.value(QStringLiteral("source_id")).toString();
        QVariantList clips;
        try {
            // The service is asked first and the store is the fallback. If the store fails as
            // well, this source counts as having no clips and the loop goes on to the next one.
            clips = m_designations ? m_designations->list_designations(id) : db->designations().get_designations(id);
        } catch (const std::exception&) {
            try {
                clips = db->designations().get_designations(id);
            } catch (const std::exception&) {
                clips.clear();
            }
        }
        // A video without clips gets no header.
        if (clips.isEmpty())
            continue;
        const QString name = source.value(QStringLiteral("display_name")).toString();
        auto* top = new QTreeWidgetItem(m_tree, {name.isEmpty() ? qh::tr("Video") : name});
        top->setData(0, ClipsTree::KIND_ROLE, QStringLiteral("video"));
        // The payload's type depends on the kind: a plain id string for a video, the whole row map
        // for a clip. Readers must check KIND_ROLE before converting it.
        top->setData(0, ClipsTree::PAYLOAD_ROLE, id);
        top->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        for (const QVariant& c : clips) {
            const QVariantMap clip = c.toMap();
            auto* row = new QTreeWidgetItem(top, {clip_text::row_text(clip)});
            row->setIcon(0, swatch(qh::designation::color::for_row(clip, scheme)));
            row->setData(0, ClipsTree::KIND_ROLE, QStringLiteral("clip"));
            row->setData(0, ClipsTree::PAYLOAD_ROLE, clip);
            // Clip rows carry the drag flag and video headers do not; startDrag checks the kind as
            // well.
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        top->setExpanded(true);
    }
}

// A header loads its video, while a clip loads its source and then plays its span. The row is the
// copy taken at the last refresh.
void ClipsWidget::on_double_clicked(QTreeWidgetItem* item)
{
    VideoService* video = context().video_service;
    if (!item || !video)
        return;
    if (item->data(0, ClipsTree::KIND_ROLE).toString() == QLatin1String("video")) {
        video->load_source(item->data(0, ClipsTree::PAYLOAD_ROLE).toString());
        return;
    }
    const QVariantMap clip = item->data(0, ClipsTree::PAYLOAD_ROLE).toMap();
    // Checked before load_source, so a clip without times leaves the player on whatever it was
    // showing and explains itself in the status bar.
    if (qh::designation::keys::is_pending_sync(clip)) {
        if (StatusSnackbar* bar = context().status_snackbar)
            bar->log_event(qh::tr("{cite} has no video times yet \u2014 sync the transcript to play it.")
                               .replace(QStringLiteral("{cite}"), clip_text::cite(clip)),
                           SnackbarEventType::INFORMATION);
        return;
    }
    // The source must be loaded before the span is played; if loading fails, nothing plays, since
    // the times would otherwise apply to a different video.
    if (!video->load_source(clip.value(QStringLiteral("source_id")).toString()))
        return;
    if (VideoManager* manager = context().video_manager) {
        const auto [start_ms, end_ms] = played_span(clip, m_designations);
        manager->play_designation(start_ms, end_ms);
    }
}

// Prefers the span the service works out for the designation. With no service, no answer or an
// exception, it falls back to the row's own times, so a row of 65000 to 72000 ms plays exactly
// that.
std::pair<qint64, qint64> ClipsWidget::played_span(const QVariantMap& clip, const DesignationService* designations)
{
    if (designations) {
        try {
            if (const auto span = designations->played_span_ms(clip.value(QStringLiteral("designation_id")).toString()))
                return {span->first, span->second};
        } catch (const std::exception& e) {
            logger.debug(
                QStringLiteral("clip played span unavailable: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        }
    }
    return {clip.value(QStringLiteral("start_ms")).toLongLong(), clip.value(QStringLiteral("end_ms")).toLongLong()};
}

// ---- transcripts

QMimeData* TranscriptList::mimeData(const QList<QListWidgetItem*>& items) const
{
    auto* mime = new QMimeData;
    // Describes the first item alone, even if more are passed. The source id goes out both under
    // the private format and as text, and an empty list gives an empty id.
    const QString id = items.isEmpty() ? QString() : items.first()->data(SOURCE_ROLE).toString();
    mime->setData(QString::fromLatin1(MIME), id.toUtf8());
    mime->setText(id);
    return mime;
}

TranscriptsWidget::TranscriptsWidget(QWidget* parent, PDFManager*) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(top_row(this, qh::tr("Transcripts"), [this] { refresh(); }));
    m_list = new TranscriptList(this);
    m_list->setObjectName(QStringLiteral("TranscriptsList"));
    m_list->setDragEnabled(true);
    m_list->setDragDropMode(QAbstractItemView::DragOnly);
    // An armed pick takes the row's transcript; a row whose stored file
    // leaves the case has none to give, and the pick stays armed.
    const auto offer_to_pick = [](QListWidgetItem* item) {
        // The tests run in this order so that resolve() is reached only with an armed pick and a
        // usable path. The result is true only when the pick accepted the transcript, which the
        // double-click handler uses to decide whether to open it instead.
        TranscriptPickController* pick = context().transcript_pick;
        const QString path = item->data(TranscriptList::PATH_ROLE).toString();
        return pick && pick->is_active() && !path.isEmpty() && pick->resolve(path);
    };
    connect(m_list, &QListWidget::itemClicked, this, offer_to_pick);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this, offer_to_pick](QListWidgetItem* item) {
        if (offer_to_pick(item))
            return;
        const QString id = item->data(TranscriptList::SOURCE_ROLE).toString();
        if (!context().video_service || id.isEmpty())
            return;
        emit open_requested(id);
    });
    column->addWidget(m_list, 1);
    refresh();
}

void TranscriptsWidget::subscribe()
{
    VideoService* video = context().video_service;
    if (!video || video == m_video)
        return;
    m_video = video;
    connect(video, &VideoService::transcript_linked, this, &TranscriptsWidget::refresh);
    connect(video, &VideoService::sync_changed, this, &TranscriptsWidget::refresh);
}

// Tried on each refresh until a pick controller exists, then skipped because m_guide is set. A
// failure costs the cursor hint alone; the list is still filled and clicks still resolve a pick.
void TranscriptsWidget::attach_pick_guide()
{
    TranscriptPickController* pick = context().transcript_pick;
    if (m_guide || !pick)
        return;
    try {
        // The pointer lights over a row: a click there resolves the armed pick.
        m_guide = new TargetCursorGuide(pick, this);
        QListWidget* list = m_list;
        m_guide->attach(list->viewport(), [list](const QPoint& pos) { return list->itemAt(pos) != nullptr; });
    } catch (const std::exception& e) {
        delete m_guide;
        logger.debug(
            QStringLiteral("transcripts pick cursor not wired: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
}

void TranscriptsWidget::refresh()
{
    attach_pick_guide();
    subscribe();
    fill_source_list(m_list, [this](const QVariantMap& source, const QString& folder) -> std::optional<SourceRow> {
        // Sources with no linked transcript are left off this page.
        const QString stored = source.value(QStringLiteral("transcript_path")).toString();
        if (stored.isEmpty())
            return std::nullopt;
        const std::optional<QString> path = video_source_facts::resolve_in_case(stored, folder);
        SourceRow row;
        // An unresolved path falls back to its stored spelling as the key, so sources sharing the
        // same missing transcript still make one row.
        row.key = path ? folded(*path) : stored;
        row.id = source.value(QStringLiteral("source_id")).toString();
        row.path = path.value_or(QString());
        const QString name = source.value(QStringLiteral("display_name")).toString();
        row.text = name.isEmpty() ? qh::tr("Transcript") : name;
        row.tip = path ? *path : qh::tr("Missing — the stored path leaves the case folder.");
        QString state;
        // Without a video service the state stays empty and the row gets neither mark, which says
        // nothing about whether the transcript is synced.
        if (m_video) {
            const video_source_facts::Facts facts(m_video);
            state = qh::transcript::sync_status::sync_state(row.id, &facts);
        }
        if (state == QLatin1String(qh::transcript::sync_status::SYNCED)) {
            row.text += QStringLiteral("  \u2713");
        } else if (state == QLatin1String(qh::transcript::sync_status::LINKED_NO_SYNC)) {
            row.text += QStringLiteral("  \u26A0");
            // The warning takes the place of the path in the tooltip.
            row.tip = qh::tr("Linked, but no timecodes — clips from this transcript will have no video times until "
                             "it is synced.");
        }
        return row;
    });
}

// ---- videos

VideosWidget::VideosWidget(QWidget* parent, PDFManager*) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(top_row(this, qh::tr("Videos"), [this] { refresh(); }));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("VideosList"));
    connect(m_list, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem* item) {
        const QString id = item->data(Qt::UserRole).toString();
        if (VideoService* video = context().video_service; video && !id.isEmpty())
            video->load_source(id);
    });
    column->addWidget(m_list, 1);
    refresh();
}

void VideosWidget::subscribe()
{
    VideoService* video = context().video_service;
    if (!video || video == m_video)
        return;
    m_video = video;
    connect(video, &VideoService::clip_created, this, &VideosWidget::refresh);
}

void VideosWidget::refresh()
{
    subscribe();
    fill_source_list(m_list, [this](const QVariantMap& source, const QString& folder) -> std::optional<SourceRow> {
        const QString stored = source.value(QStringLiteral("video_path")).toString();
        // A relative path is the case's; one that escapes it shows as missing.
        const std::optional<QString> path = video_source_facts::resolve_in_case(stored, folder);
        SourceRow row;
        row.id = source.value(QStringLiteral("source_id")).toString();
        // A source with no stored path is keyed by its id; an empty key would merge such sources
        // into one row and hide the rest.
        row.key = path ? folded(*path) : (stored.isEmpty() ? row.id : stored);
        // Needs the service, a resolved path and the service's confirmation. If one is missing the
        // row is shown as linked from outside.
        const bool in_project = m_video && path && m_video->is_in_project(*path);
        // The name falls back from the display name to the file name, then to a generic word, so
        // no row is blank.
        QString name = source.value(QStringLiteral("display_name")).toString();
        if (name.isEmpty() && path)
            name = QFileInfo(*path).fileName();
        if (name.isEmpty())
            name = qh::tr("Video");
        // Marked with glyphs of our own: no installed font has the box or link symbols.
        row.icon = glyph_icon(in_project ? QStringLiteral("in_case") : QStringLiteral("link"), QColor(0x8a, 0x90, 0x99),
                              16);
        row.text = name;
        // The second tooltip line is the resolved path, "Missing" for a stored path that did not
        // resolve, or blank when none was stored.
        row.tip = (in_project ? qh::tr("In project") : qh::tr("Outer-linked")) + QLatin1Char('\n') +
            (path ? *path : (stored.isEmpty() ? QString() : qh::tr("Missing")));
        return row;
    });
}

// ---- reports

ReportsWidget::ReportsWidget(QWidget* parent, PDFManager*) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->addWidget(new QLabel(qh::tr("Designation Reports"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ReportsList"));
    m_list->setMaximumHeight(110);
    // The kind is what render_report receives, so it stays untranslated. QT_TRANSLATE_NOOP merely
    // marks the texts for extraction; qh::tr translates them when the items are made.
    const struct
    {
        const char* kind;
        const char* text;
        const char* tip;
    } rows[] = {
        {"court", QT_TRANSLATE_NOOP("QuillHarbor", "Court Chart"),
         QT_TRANSLATE_NOOP("QuillHarbor", "Four-column chart per deponent: designation, objection, response, ruling.")},
        {"objection", QT_TRANSLATE_NOOP("QuillHarbor", "Objection Report"),
         QT_TRANSLATE_NOOP("QuillHarbor", "Every objection with its grounds, response, and ruling.")},
        {"list", QT_TRANSLATE_NOOP("QuillHarbor", "Designation List"),
         QT_TRANSLATE_NOOP("QuillHarbor", "Ordered sequence showing counter and objection relationships.")},
        {"excerpt", QT_TRANSLATE_NOOP("QuillHarbor", "Excerpt Report"),
         QT_TRANSLATE_NOOP("QuillHarbor", "The designated testimony text for each range.")},
    };
    for (const auto& r : rows) {
        auto* item = new QListWidgetItem(qh::tr(r.text), m_list);
        item->setToolTip(qh::tr(r.tip));
        item->setData(Qt::UserRole, QString::fromLatin1(r.kind));
    }
    column->addWidget(m_list);
    m_preview = new SafeBrowser(this);
    m_preview->setObjectName(QStringLiteral("ReportPreview"));
    m_preview->setOpenLinks(false);
    m_preview->setOpenExternalLinks(false);
    column->addWidget(m_preview, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* refresh = new QPushButton(qh::tr("Refresh"), this);
    connect(refresh, &QPushButton::clicked, this, &ReportsWidget::render_selected);
    buttons->addWidget(refresh);
    auto* save = new QPushButton(qh::tr("Save\u2026"), this);
    connect(save, &QPushButton::clicked, this, &ReportsWidget::save);
    buttons->addWidget(save);
    column->addLayout(buttons);
    connect(m_list, &QListWidget::currentRowChanged, this, &ReportsWidget::render_selected);
    // Selecting the first row fires the connection made just above and renders the first report,
    // so m_preview has to exist already.
    m_list->setCurrentRow(0);
}

// Rendering on each show picks up a project or service that appeared while the page was hidden and
// no signal had yet been connected.
void ReportsWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    render_selected();
}

void ReportsWidget::subscribe()
{
    DesignationService* d = context().designation_service;
    if (!d || d == m_service)
        return;
    m_service = d;
    connect(d, &DesignationService::objection_changed, this, &ReportsWidget::render_selected);
    connect(d, &DesignationService::playlist_changed, this, &ReportsWidget::render_selected);
    connect(d, &DesignationService::designation_changed, this, &ReportsWidget::render_selected);
}

// Reached from the list selection, the Refresh button, showEvent and the service's signals, and
// takes its state from the current item. A thrown error, a null result and an empty report all end
// in the same placeholder text.
void ReportsWidget::render_selected()
{
    subscribe();
    QListWidgetItem* item = m_list->currentItem();
    DatabaseManager* db = context().database_manager;
    if (!m_service || !item || !db || !db->has_project()) {
        m_preview->setHtml(QStringLiteral("<p>%1</p>").arg(qh::tr("No project open.").toHtmlEscaped()));
        return;
    }
    std::optional<QString> html;
    try {
        html = m_service->render_report(item->data(Qt::UserRole).toString());
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("report render failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
    if (!html || html->isEmpty())
        m_preview->setHtml(QStringLiteral("<p>%1</p>").arg(qh::tr("No designations to report yet.").toHtmlEscaped()));
    else
        m_preview->setHtml(*html);
}

// Returns an empty string on success and a message for the user otherwise. The report is rendered
// afresh, so the file holds the designations as they are now, not as the preview last showed them.
QString ReportsWidget::save_to(const QString& path)
{
    QListWidgetItem* item = m_list->currentItem();
    subscribe();
    if (!m_service || !item)
        return qh::tr("No project open.");
    std::optional<QString> html;
    try {
        html = m_service->render_report(item->data(Qt::UserRole).toString());
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("report render failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
    if (!html) {
        logger.warning(QStringLiteral("report export produced nothing (no project open)"));
        return qh::tr("No project open.");
    }
    // Written beside the target and renamed over it, so a failed write
    // never leaves half a report under the chosen name.
    QSaveFile out(path);
    // Short-circuiting means commit() runs only after a successful open and write. Otherwise the
    // temporary file is discarded with the QSaveFile, and a report already at the path stays as it
    // was.
    if (!out.open(QIODevice::WriteOnly) || out.write(html->toUtf8()) < 0 || !out.commit()) {
        const QString reason = out.errorString();
        logger.warning(QStringLiteral("report not written to %1: %2").arg(redact_path(path), redact_text(reason)));
        // An empty reason has to be replaced, because the caller would read an empty string as
        // success.
        return reason.isEmpty() ? qh::tr("The report could not be written.") : reason;
    }
    return {};
}

// "brief" becomes "brief.html" and "brief.htm" becomes "brief.htm.html", while "BRIEF.HTML" stays
// as typed. An empty choice stays empty instead of turning into a file named ".html".
QString ReportsWidget::report_path(const QString& chosen)
{
    if (chosen.isEmpty() || chosen.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QLatin1String(".html");
}

void ReportsWidget::save()
{
    // m_service is set by subscribe() during rendering, so until a render has found the service
    // this does nothing.
    if (!m_service || !m_list->currentItem())
        return;
    QFileDialog dialog(this, qh::tr("Save Report"), QString(), qh::tr("HTML files (*.html)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suffix is the dialog's, so it asks before replacing x.html.
    dialog.setDefaultSuffix(QStringLiteral("html"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().first();
    // The dialog adds its suffix only to names that have none, so "brief.v2" comes back unchanged
    // and becomes "brief.v2.html" here, a name the dialog never asked about.
    const QString path = report_path(chosen);
    // The dialog asked about the name typed; a file under the extended name
    // is replaced only when the user says so.
    if (path != chosen && QFileInfo::exists(path) &&
        QMessageBox::question(this, qh::tr("Save Report"),
                              qh::tr("“{name}” already exists. Replace it?")
                                  .replace(QStringLiteral("{name}"), QFileInfo(path).fileName())) != QMessageBox::Yes)
        return;
    const QString error = save_to(path);
    if (!error.isEmpty()) {
        // Emitted before the message box, which blocks until it is closed, so listeners hear of
        // the failure at once.
        emit save_failed(error);
        QMessageBox::warning(
            this, qh::tr("Save Report"),
            qh::tr("The report could not be saved: {reason}").replace(QStringLiteral("{reason}"), error));
    }
}
