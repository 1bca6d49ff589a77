/*
 * Shows which video and transcript are paired and lets the user change that pairing through the
 * video service. Binding a source stores its id and fills both names from the service; later link
 * signals for that id move the bar and refresh the names. The transcript label receives the source
 * id only while a transcript is linked, and that id is what enables its double-click and its drag.
 * Target picks and opening are passed on as signals, while Browse… and Unlink call the service
 * directly.
 */
#include "ui/panels/video_editor/transcript_link_panel.h"
#include "ui/widgets/buttons/unavailable_control.h"

#include "core/diagnostics/logger.h"
#include "core/runtime/translation.h"
#include "core/video/video_service.h"
#include "ui/widgets/dialogs/file_dialogs.h"
#include "ui/widgets/icons/dynamic_icon_generator.h"

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace video_editor {

namespace {
constexpr int ICON_PX = 18;
}

// Without a source the label is plain text: no press is recorded, no drag starts and a
// double-click emits nothing.
void TranscriptNameLabel::set_source(const std::optional<QString>& source_id)
{
    m_source = source_id;
    setCursor(source_id ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TranscriptNameLabel::mousePressEvent(QMouseEvent* event)
{
    // The press point arms a possible drag. The base class still gets the event, since the panel
    // makes this text selectable by mouse.
    if (m_source)
        m_press = event->position().toPoint();
    QLabel::mousePressEvent(event);
}

void TranscriptNameLabel::mouseMoveEvent(QMouseEvent* event)
{
    // A move with no recorded press, or one the drag check refuses, stays ordinary label
    // behaviour. drag_allowed() also requires a source, which is why m_source can be dereferenced
    // below.
    if (!m_press || !drag_allowed()) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    // Distance is horizontal plus vertical travel: 6 right and 3 down makes 9 and is still a
    // click, 6 and 4 makes 10 and starts the drag.
    if ((event->position().toPoint() - *m_press).manhattanLength() < 10)
        return;
    // Cleared before exec(), which runs its own event loop until the drop, so one press starts at
    // most one drag.
    m_press.reset();
    auto* data = new QMimeData;
    data->setText(QStringLiteral("transcript_source:") + *m_source);
    // The same id travels twice: as prefixed plain text and as bare UTF-8 bytes under the panel's
    // own MIME type.
    data->setData(QLatin1String(TranscriptLinkPanel::SOURCE_MIME), m_source->toUtf8());
    auto* drag = new QDrag(this);
    // The drag takes ownership of the mime data, so it is not deleted here.
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

void TranscriptNameLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_source)
        emit activated();
    QLabel::mouseDoubleClickEvent(event);
}

void TranscriptLinkPanel::set_drag_allowed(std::function<bool()> allowed)
{
    transcript_label->set_drag_allowed(std::move(allowed));
}

TranscriptLinkPanel::TranscriptLinkPanel(QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(2);
    auto* row = new QHBoxLayout;
    link_icon = new QLabel(this);
    link_icon->setFixedWidth(22);
    row->addWidget(link_icon);
    row->addWidget(new QLabel(qh::tr("Video:"), this));
    video_label = new QLabel(qh::tr("None"), this);
    video_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(video_label, 1);
    row->addWidget(new QLabel(qh::tr("Transcript:"), this));
    transcript_label = new TranscriptNameLabel(qh::tr("None"), this);
    transcript_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(transcript_label, 1);
    target_btn = new QToolButton(this);
    target_btn->setIcon(get_tool_icon(QStringLiteral("target"), QColor(Qt::white)));
    target_btn->setToolTip(qh::tr("Pick a transcript in the Resource Manager or on the stage"));
    browse_btn = new QPushButton(qh::tr("Browse…"), this);
    unlink_btn = new QPushButton(qh::tr("Unlink"), this);
    row->addWidget(target_btn);
    row->addWidget(browse_btn);
    row->addWidget(unlink_btn);
    outer->addLayout(row);
    progress = new QProgressBar(this);
    // A range of 0 to 0 makes Qt draw a busy bar with no percentage, used until real progress is
    // known.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumHeight(6);
    progress->hide();
    outer->addWidget(progress);

    show_available(false, false);
    // The handlers read m_source when clicked, so they follow later bind() calls without being
    // connected again.
    connect(target_btn, &QToolButton::clicked, this, [this] {
        if (m_source)
            emit target_pick_requested(*m_source);
    });
    connect(browse_btn, &QPushButton::clicked, this, &TranscriptLinkPanel::browse);
    connect(unlink_btn, &QPushButton::clicked, this, [this] {
        if (m_service && m_source)
            m_service->unlink_transcript(*m_source);
    });
    connect(transcript_label, &TranscriptNameLabel::activated, this, [this] {
        if (m_source)
            emit transcript_open_requested(*m_source);
    });
    refresh();
}

void TranscriptLinkPanel::link_to(const QString& path)
{
    if (m_service && m_source && !path.isEmpty())
        m_service->link_transcript(*m_source, path);
}

void TranscriptLinkPanel::bind(const std::optional<QString>& source_id, VideoService* service)
{
    // An empty id counts as no source, so the rest of the class tests only the optional.
    m_source = source_id && !source_id->isEmpty() ? source_id : std::nullopt;
    // Signals are connected only when a different service arrives; rebinding the same one would
    // otherwise run each handler twice. A null service leaves the earlier one in place.
    if (service && service != m_service) {
        m_service = service;
        // Compares with the source bound when the signal arrives, not the one bound at connection
        // time, so a link running for another video does not touch this panel.
        const auto mine = [this](const QString& id) { return m_source && *m_source == id; };
        connect(service, &VideoService::transcript_link_started, this, [this, mine](const QString& id) {
            if (!mine(id))
                return;
            progress->setRange(0, 0);
            progress->show();
        });
        connect(service, &VideoService::transcript_link_progress, this, [this, mine](const QString& id, int percent) {
            // Zero or less keeps the busy bar; the first value from 1 up switches it to a real
            // percentage.
            if (!mine(id) || percent <= 0)
                return;
            progress->setRange(0, 100);
            progress->setValue(percent);
            progress->show();
        });
        connect(service, &VideoService::transcript_linked, this, [this, mine](const QString& id) {
            if (!mine(id))
                return;
            progress->hide();
            refresh();
        });
        connect(service, &VideoService::transcript_link_failed, this, [this, mine](const QString& id, const QString&) {
            if (!mine(id))
                return;
            progress->hide();
            // Only the text changes, so the message stands until the next refresh() writes the
            // name again.
            transcript_label->setText(qh::tr("Link failed"));
        });
    }
    const bool on = m_source && m_service;
    if (!on)
        show_available(false, false);
    // A bar left from the previously bound source must not stay up for this one; the next progress
    // signal for the new source shows it again.
    progress->hide();
    refresh();
}

// Unlink needs both a video and a linked transcript, and its reason names whichever is lacking.
// The other two need only the video.
void TranscriptLinkPanel::show_available(bool bound, bool linked)
{
    const QString no_video = qh::tr("Select a deposition video first.");
    unavailable_control::set_available(target_btn, bound, no_video);
    unavailable_control::set_available(browse_btn, bound, no_video);
    unavailable_control::set_available(unlink_btn, bound && linked,
                                       bound ? qh::tr("No transcript is linked to this video.") : no_video);
}

void TranscriptLinkPanel::browse()
{
    if (!m_service || !m_source)
        return;
    const auto answer = file_dialogs::ask(
        this, {false, qh::tr("Link transcript"), {QString::fromLatin1(BROWSE_FILTER)}, QString()});
    // No answer or an empty path leaves the present link untouched. The new name appears when the
    // service reports the link as done.
    if (answer && !answer->path.isEmpty())
        m_service->link_transcript(*m_source, answer->path);
}

// Rebuilds the whole display from the service and keeps no copy of the paths. With no source or
// service both paths stay empty, which gives "None", the broken-link icon and disabled buttons.
void TranscriptLinkPanel::refresh()
{
    QString video;
    QString transcript;
    if (m_service && m_source) {
        const auto paths = m_service->source_paths(*m_source);
        video = paths.first;
        transcript = paths.second;
        // A deposition of several files names its first one.
        if (video.isEmpty())
            if (const auto segments = m_service->segments_of(*m_source); !segments.isEmpty())
                video = segments.first().filename;
    }
    // The label shows the bare file name and the tooltip the full path, so two files of the same
    // name can be told apart.
    const auto show = [](QLabel* label, const QString& path) {
        label->setText(path.isEmpty() ? qh::tr("None") : QFileInfo(path).fileName());
        label->setToolTip(path);
    };
    show(video_label, video);
    show(transcript_label, transcript);
    const bool linked = !transcript.isEmpty();
    link_icon->setPixmap(
        get_tool_icon(linked ? QStringLiteral("link") : QStringLiteral("link_broken"), QColor(Qt::white))
            .pixmap(ICON_PX, ICON_PX));
    link_icon->setToolTip(linked ? qh::tr("Linked") : qh::tr("Not linked"));
    show_available(m_service && m_source, linked);
    // Passing none when unlinked stops "None" from being dragged or opened.
    transcript_label->set_source(linked ? m_source : std::nullopt);
}

} // namespace video_editor
