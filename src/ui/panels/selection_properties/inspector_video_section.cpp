/*
 * Builds the inspector rows for one video and keeps them in step with the item and the video
 * service. set_video stores the video in a guarded pointer, then refresh_location and
 * refresh_transcript fill the rows by asking the item and the service afresh. User actions run the
 * other way: a handler checks that a video is shown, passes the work on, and where the answer is
 * known at once refreshes the rows. Copies and links that finish in the background come back as
 * service signals, matched to the shown video by source id. The service is looked up at each use,
 * since it may be absent.
 */
#include "ui/panels/selection_properties/inspector_video_section.h"
#include "ui/widgets/buttons/unavailable_control.h"

#include "core/case/file_format_registry.h"
#include "core/diagnostics/logger.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/storage/database_manager.h"
#include "core/video/video_controller_item.h"
#include "core/video/video_service.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "ui/widgets/dialogs/file_dialogs.h"
#include "ui/widgets/buttons/wrapping_check_box.h"
#include "ui/widgets/layouts/flow_bar.h"
#include "ui/widgets/layouts/flow_layout.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("ui.panels.selection_properties.video"));
    return l;
}

// A caption of 40 plus the row spacing of 4 gives the indent of 44, so indented rows start where
// the path box starts. Change the three numbers together.
constexpr int LABEL_WIDTH = 40;
constexpr int INDENT = 44;
const QString GREY = QStringLiteral("color: #888; font-size: 11px;");

QHBoxLayout* row_of(QVBoxLayout* column, int indent)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(indent, 0, 0, 0);
    row->setSpacing(4);
    column->addLayout(row);
    return row;
}

// A row whose items wrap in a narrow panel. A row indented under the
// captions starts with a one pixel high spacer as wide as the indent, so a
// control too wide for the indented row wraps to the panel's left edge.
FlowBar* flow_row_of(QVBoxLayout* column, QWidget* parent, int indent)
{
    auto* row = new FlowBar(parent, 4, 2);
    if (indent > 0) {
        auto* spacer = new QWidget(row);
        // For an indent of 44 the spacer is 40 wide; the 4 taken off equals the first spacing
        // number given to the bar.
        spacer->setFixedSize(indent - 4, 1);
        row->add(spacer);
    }
    column->addWidget(row);
    return row;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFixedWidth(LABEL_WIDTH);
    return label;
}

QString default_chooser(QWidget* parent, const QString& title, const QString& filter)
{
    // Cancelling gives an empty string, which is returned as it is; on_link takes it as no choice.
    const QString chosen = QFileDialog::getOpenFileName(parent, title, file_dialogs::start_folder(), filter);
    file_dialogs::remember(chosen);
    return chosen;
}

// Empty when there is no database or no open project; resolve_video_path then refuses relative
// paths but still accepts absolute ones.
QString case_folder()
{
    DatabaseManager* db = context().database_manager;
    return db && db->has_project() ? db->get_project_dir() : QString();
}

} // namespace

// Starts with the standard file dialog as chooser, which set_file_chooser can replace, and stays
// hidden until set_video gets a video.
InspectorVideoSection::InspectorVideoSection(QWidget* parent) : QWidget(parent), m_chooser(&default_chooser)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    QHBoxLayout* path_row = row_of(column, 0);
    path_row->addWidget(caption(qh::tr("Path:"), this));
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("video_path_box"));
    // As wide as it was where the panel has room, narrower where it has not.
    m_path->setMinimumWidth(60);
    m_path->setMaximumWidth(200);
    m_path->setSizePolicy(QSizePolicy::Expanding, m_path->sizePolicy().verticalPolicy());
    m_path->setToolTip(qh::tr("Source video file — edit to point at a different file (saved with the project)"));
    // Return is handled by the connection below; the filter adds the other way to finish an edit,
    // the focus leaving the box.
    m_path->installEventFilter(this);
    connect(m_path, &QLineEdit::returnPressed, this, &InspectorVideoSection::on_path_edited);
    path_row->addWidget(m_path);
    path_row->addStretch();

    FlowBar* location_row = flow_row_of(column, this, INDENT);
    location_row->flow->set_last_at_right(true);
    m_badge = new QLabel(this);
    m_badge->setStyleSheet(GREY);
    location_row->add(m_badge);
    m_merge = new QPushButton(qh::tr("Merge to project"), this);
    m_merge->setToolTip(qh::tr("Copy this video into the project's Videos folder so it travels with the case"));
    connect(m_merge, &QPushButton::clicked, this, &InspectorVideoSection::on_merge);
    location_row->add(m_merge);

    // Its words wrap under the indent in a narrow panel.
    QHBoxLayout* autoplay_row = row_of(column, INDENT);
    m_autoplay = new WrappingCheckBox(qh::tr("Auto-play on select"), this);
    m_autoplay->setToolTip(
        qh::tr("When on, selecting this video starts playback; off shows the poster until you press Space"));
    // toggled also fires on setChecked from code, which is why refresh_location blocks the box's
    // signals while it fills it.
    connect(m_autoplay, &QCheckBox::toggled, this, &InspectorVideoSection::on_autoplay);
    autoplay_row->addWidget(m_autoplay, 1);

    FlowBar* transcript_row = flow_row_of(column, this, 0);
    auto* transcript_caption = new QLabel(qh::tr("Transcript:"), this);
    transcript_row->add(transcript_caption);
    m_transcript = new QLabel(this);
    m_transcript->setStyleSheet(GREY);
    // A file name from the case: plain text, never markup.
    m_transcript->setTextFormat(Qt::PlainText);
    transcript_row->add(m_transcript);
    m_link = new QPushButton(qh::tr("Link…"), this);
    m_link->setToolTip(qh::tr("Choose a transcript to sync this video to"));
    connect(m_link, &QPushButton::clicked, this, &InspectorVideoSection::on_link);
    transcript_row->add(m_link);
    m_unlink = new QPushButton(qh::tr("Unlink"), this);
    m_unlink->setToolTip(qh::tr("Detach the transcript from this video — the transcript itself is kept"));
    connect(m_unlink, &QPushButton::clicked, this, &InspectorVideoSection::on_unlink);
    transcript_row->add(m_unlink);
    hide();
}

// With no video the rows keep their old text but are hidden, and the handlers do nothing because
// m_video is null. The service connections are made the first time a video is shown while a
// service exists, and then kept.
void InspectorVideoSection::set_video(VideoControllerItem* video)
{
    // Stored before the refreshes below, which read m_video and take no argument.
    m_video = video;
    if (!video) {
        hide();
        return;
    }
    // The button may still read "Merging…" from the video shown before.
    m_merge->setText(qh::tr("Merge to project"));
    VideoService* service = context().video_service;
    // An unset connection tests false, so this connects once. The lambda reads m_video when it
    // runs, so it needs no new connection for the next video.
    if (service && !m_copy_watch)
        m_copy_watch = connect(service, &VideoService::media_copied, this, [this](const QString& source_id) {
            // A copy may finish after the selection has moved on; another video's copy must not
            // touch these rows.
            if (!m_video || m_video->source_id() != source_id)
                return;
            m_merge->setText(qh::tr("Merge to project"));
            refresh_location();
        });
    // A link finishes on a worker, and may come from the Video Editor or the
    // Deposition menu: the row follows the service, not the button pressed.
    if (service && !m_link_watch)
        m_link_watch = connect(service, &VideoService::transcript_linked, this, [this](const QString& source_id) {
            if (m_video && m_video->source_id() == source_id)
                refresh_transcript();
        });
    refresh_location();
    refresh_transcript();
    show();
}

void InspectorVideoSection::refresh_location()
{
    if (!m_video)
        return;
    const QString path = m_video->video_path();
    // setText also clears the modified flag, so the focus leaving afterwards does not submit the
    // path as an edit.
    m_path->setText(path);
    m_path->setToolTip(path.isEmpty() ? qh::tr("No file path saved") : path);
    VideoService* service = context().video_service;
    const bool in_project = service && service->is_in_project(path);
    m_badge->setText(in_project ? qh::tr("In project") : qh::tr("Native location"));
    // Merging is offered only for a saved path outside the project. The empty path is tested first
    // so that it gets its own reason.
    unavailable_control::set_available(m_merge, !path.isEmpty() && !in_project,
                                       path.isEmpty() ? qh::tr("No file path saved")
                                                      : qh::tr("The video is already in the case folder."));
    // Without the blocker, setChecked could emit toggled and on_autoplay would write the value
    // back to the video.
    const QSignalBlocker quiet(m_autoplay);
    m_autoplay->setChecked(m_video->autoplay());
}

// An empty source id skips the lookup, so the label reads "None" and both buttons are unavailable.
// Link needs only a source id, while Unlink needs a transcript as well.
void InspectorVideoSection::refresh_transcript()
{
    QString transcript;
    const QString source = m_video ? m_video->source_id() : QString();
    if (VideoService* service = context().video_service; service && !source.isEmpty()) {
        try {
            // The second of the pair is the transcript path. A lookup that throws is logged and
            // shown as no transcript, so the rest of the section still appears.
            transcript = service->source_paths(source).second;
        } catch (const std::exception& e) {
            log().debug(QStringLiteral("transcript lookup failed: %1").arg(QString::fromUtf8(e.what())));
            transcript.clear();
        }
    }
    m_transcript->setText(transcript.isEmpty() ? qh::tr("None") : QFileInfo(transcript).fileName());
    m_transcript->setToolTip(transcript);
    unavailable_control::set_available(m_unlink, !transcript.isEmpty(),
                                       qh::tr("No transcript is linked to this video."));
    unavailable_control::set_available(m_link, !source.isEmpty(),
                                       qh::tr("This video is not a deposition source yet: nothing to sync."));
}

// isModified is true only after typing, so merely passing through the box submits nothing. The
// event goes on to the base class, and the box still handles its own focus change.
bool InspectorVideoSection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_path && event->type() == QEvent::FocusOut && m_path->isModified())
        on_path_edited();
    return QWidget::eventFilter(watched, event);
}

void InspectorVideoSection::on_path_edited()
{
    // Cleared first, whatever comes of the edit: after Return the focus leaving would otherwise
    // submit the same text again.
    m_path->setModified(false);
    if (!m_video)
        return;
    const QString typed = m_path->text().trimmed();
    if (typed.isEmpty() || typed == m_video->video_path())
        return;
    // Only an existing regular local file reaches the media tools.
    const std::optional<QString> file = SelectionProperties::resolve_video_path(typed, case_folder());
    VideoService* service = context().video_service;
    if (!file || !service || !service->repoint_video(m_video, *file))
        return; // the box keeps the typed text
    // Shows the path the item now holds, which can differ from the typed text: a name relative to
    // the case folder has become a full canonical path.
    refresh_location();
}

void InspectorVideoSection::on_merge()
{
    VideoService* service = context().video_service;
    if (!m_video || !service)
        return;
    // On success the button stays disabled until media_copied arrives for this source id;
    // otherwise it is left as it was.
    if (service->merge_video_to_project(m_video)) {
        m_merge->setEnabled(false);
        m_merge->setText(qh::tr("Merging…"));
    }
}

void InspectorVideoSection::on_link()
{
    VideoService* service = context().video_service;
    if (!m_video || !service || m_video->source_id().isEmpty())
        return;
    // Builds a dialog filter with the patterns separated by spaces: extensions ".a" and ".b" give
    // "Transcripts (*.a *.b)".
    QStringList patterns;
    for (const QString& ext : file_format_registry::extensions_for({FormatKind::TRANSCRIPT}))
        patterns << QStringLiteral("*") + ext;
    const QString filter = qh::tr("Transcripts ({exts})", {{QStringLiteral("exts"), patterns.join(QLatin1Char(' '))}});
    // Calling an empty std::function would throw, so a missing chooser counts as a cancelled
    // choice.
    const QString path = m_chooser ? m_chooser(this, qh::tr("Link transcript"), filter) : QString();
    if (path.isEmpty())
        return;
    service->link_transcript(m_video->source_id(), path);
    // The link may still be running on its worker here; transcript_linked refreshes the row again
    // when it is done.
    refresh_transcript();
}

void InspectorVideoSection::on_unlink()
{
    VideoService* service = context().video_service;
    if (!m_video || !service || m_video->source_id().isEmpty())
        return;
    service->unlink_transcript(m_video->source_id());
    refresh_transcript();
}

void InspectorVideoSection::on_autoplay(bool on)
{
    if (m_video)
        m_video->set_autoplay(on);
}
