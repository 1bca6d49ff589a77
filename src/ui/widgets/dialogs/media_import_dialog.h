#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;

// A video and a transcript in one window, either or both.
class MediaImportDialog : public QDialog
{
    Q_OBJECT
public:
    struct Choice
    {
        std::optional<QString> video;
        std::optional<QString> transcript;
    };

    explicit MediaImportDialog(QWidget* parent = nullptr);

    // Both empty when cancelled.
    static Choice get_media(QWidget* parent = nullptr);

    std::optional<QString> video_path() const;
    std::optional<QString> transcript_path() const;

private:
    void browse(QLineEdit* field, bool video);

    QLineEdit* m_video = nullptr;
    QLineEdit* m_transcript = nullptr;
};
