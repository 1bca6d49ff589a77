#pragma once

#include <QListWidget>
#include <QVariantMap>
#include <QPointer>
#include <QTreeWidget>
#include <QWidget>

#include <utility>

class DesignationService;
class PDFManager;
class QLabel;
class QMimeData;
class QTextBrowser;
class TargetCursorGuide;
class VideoService;

// The Clips, Transcripts, Videos, Flags and Reports pages of the Resource
// Manager. Each is built before the services it reads, so it subscribes to
// them lazily: when built and again at each refresh, once per service.

namespace clip_text {
// H:MM:SS of whole seconds.
QString fmt(qint64 ms);
// P12:3–P12:9.
QString cite(const QVariantMap& row);
// The text of a clip row.
QString row_text(const QVariantMap& row);
inline constexpr const char* DRAG_PREFIX = "designation_clip:";
} // namespace clip_text

class ClipsTree : public QTreeWidget
{
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    static constexpr int KIND_ROLE = Qt::UserRole;
    static constexpr int PAYLOAD_ROLE = Qt::UserRole + 1;
    // The shared "designation_clip:" text and the canvas's private format.
    static QMimeData* drag_data(const QString& source_id, const QString& designation_id);

protected:
    void startDrag(Qt::DropActions actions) override;
};

class ClipsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ClipsWidget(QWidget* parent = nullptr, PDFManager* pdf_manager = nullptr);
    void refresh();
    ClipsTree* tree() const { return m_tree; }
    // The span a clip's row plays: the designation's own played span, its
    // trims applied, else the cited span stored on the row.
    static std::pair<qint64, qint64> played_span(const QVariantMap& clip, const DesignationService* designations);

private:
    void subscribe();
    void on_double_clicked(QTreeWidgetItem* item);

    ClipsTree* m_tree;
    QPointer<VideoService> m_video;
    QPointer<DesignationService> m_designations;
};

class TranscriptList : public QListWidget
{
    Q_OBJECT
public:
    using QListWidget::QListWidget;
    static constexpr int SOURCE_ROLE = Qt::UserRole;
    static constexpr int PATH_ROLE = Qt::UserRole + 1;
    static constexpr const char* MIME = "application/x-quillharbor-transcript-source";

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
};

class TranscriptsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TranscriptsWidget(QWidget* parent = nullptr, PDFManager* pdf_manager = nullptr);
    void refresh();
    TranscriptList* list() const { return m_list; }

signals:
    // Open this source's transcript on a new blank slide.
    void open_requested(const QString& source_id);

private:
    void subscribe();
    // Once the transcript pick exists; retried at each refresh until then.
    void attach_pick_guide();

    TranscriptList* m_list;
    QPointer<VideoService> m_video;
    QPointer<TargetCursorGuide> m_guide;
};

class VideosWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VideosWidget(QWidget* parent = nullptr, PDFManager* pdf_manager = nullptr);
    void refresh();
    QListWidget* list() const { return m_list; }

private:
    void subscribe();

    QListWidget* m_list;
    QPointer<VideoService> m_video;
};

class ReportsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ReportsWidget(QWidget* parent = nullptr, PDFManager* pdf_manager = nullptr);
    void render_selected();
    // Writes the chosen report; an error text, empty on success.
    QString save_to(const QString& path);
    // The file a chosen name saves to: ".html" appended unless the name ends
    // with it (in any letter case), also after another suffix.
    static QString report_path(const QString& chosen);
    QTextBrowser* preview() const { return m_preview; }
    QListWidget* reports() const { return m_list; }

signals:
    void save_failed(const QString& message);

protected:
    // Shown after a case opened, it shows that case's report, not the
    // "No project open." of start-up.
    void showEvent(QShowEvent* event) override;

private:
    void subscribe();
    void save();

    QListWidget* m_list;
    QTextBrowser* m_preview;
    QPointer<DesignationService> m_service;
};
