#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class VideoControllerItem;

// The inspector's rows for a video object: the file it plays and whether it
// lies in the case, repointing and merging it, auto-play, and the linked
// transcript. The video service does the work; the section shows its answers.
class InspectorVideoSection : public QWidget
{
    Q_OBJECT
public:
    // Chooses one existing file: (parent, title, filter) -> path, empty when cancelled.
    using FileChooser = std::function<QString(QWidget*, const QString&, const QString&)>;

    explicit InspectorVideoSection(QWidget* parent = nullptr);

    // Shows the section for a video, hides it for none.
    void set_video(VideoControllerItem* video);
    void set_file_chooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    QLineEdit* path_box() const { return m_path; }
    QLabel* location_badge() const { return m_badge; }
    QPushButton* merge_button() const { return m_merge; }
    QCheckBox* autoplay_box() const { return m_autoplay; }
    QLabel* transcript_label() const { return m_transcript; }
    QPushButton* link_button() const { return m_link; }
    QPushButton* unlink_button() const { return m_unlink; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh_location();
    void refresh_transcript();
    void on_path_edited();
    void on_merge();
    void on_link();
    void on_unlink();
    void on_autoplay(bool on);

    QPointer<VideoControllerItem> m_video;
    // A background copy of the shown video's file landing moves its path.
    QMetaObject::Connection m_copy_watch;
    QMetaObject::Connection m_link_watch;
    FileChooser m_chooser;
    QLineEdit* m_path = nullptr;
    QLabel* m_badge = nullptr;
    QPushButton* m_merge = nullptr;
    QCheckBox* m_autoplay = nullptr;
    QLabel* m_transcript = nullptr;
    QPushButton* m_link = nullptr;
    QPushButton* m_unlink = nullptr;
};
