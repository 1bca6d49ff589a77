#pragma once

#include "core/transcript_object/transcript_view.h"
#include "core/services/designation/designation_manager.h"
#include "ui/panels/focus_bars/focus_mode_toolbar.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <optional>

class DepositionSources;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The focus bar of a transcript: clip actions, From/To marks with their
// synced times, page turns and search over the bound reader, and the
// authoring controls (party, counter, objection, reel). It keeps its own
// marks and files nothing itself: its owner answers its requests.
class TranscriptFocusModeBar : public FocusModeToolbar
{
    Q_OBJECT

public:
    using Party = DesignationManager::Party;
    struct Mark
    {
        int page = 0;
        int line = 0;
    };

    explicit TranscriptFocusModeBar(QWidget* parent = nullptr);

    QPushButton* highlight_button = nullptr;
    QPushButton* clip_button = nullptr;
    QPushButton* copy_button = nullptr;
    QLabel* from_label = nullptr;
    QPushButton* set_button = nullptr;
    QLabel* from_time = nullptr;
    QLabel* to_label = nullptr;
    QPushButton* end_button = nullptr;
    QLabel* to_time = nullptr;
    QPushButton* prev_button = nullptr;
    QLabel* page_label = nullptr;
    QPushButton* next_button = nullptr;
    QLineEdit* search_edit = nullptr;
    QComboBox* party_combo = nullptr;
    QPushButton* counter_button = nullptr;
    QPushButton* object_button = nullptr;
    QPushButton* play_button = nullptr;

    void set_reader(TranscriptView* reader);
    TranscriptView* reader() const { return m_reader; }
    // The source the marks are timed on, through its sync index.
    void bind_source(const QString& source_id, DepositionSources* sources);
    QString source_id() const { return m_source; }
    void refresh_enabled();
    // Shows the party without announcing a choice.
    void show_party(Party party);
    // Counter and Object answer a designation: they wait for one.
    void set_has_selected_designation(bool selected);

    void set_from();
    void set_to();
    void next_page();
    void prev_page();
    void do_search(const QString& query);
    void next_match();
    void clip();
    void counter();

    std::optional<Mark> from_mark() const { return m_from; }
    std::optional<Mark> to_mark() const { return m_to; }
    int match_count() const { return int(m_matches.size()); }

    // "H:MM:SS", an em dash without a time.
    static QString timecode(std::optional<qint64> ms);

signals:
    void clip_requested(int start_page, int start_line, int end_page, int end_line);
    void counter_requested(int start_page, int start_line, int end_page, int end_line);
    void objection_requested();
    void party_chosen(DesignationManager::Party party);
    void play_requested();

private:
    bool has_selection() const;
    // The marks when both are set, in the order marked; else the selection.
    std::optional<DesignationManager::LineRange> target_range() const;
    void refresh_marks();
    void refresh_page_label();
    std::optional<qint64> time_of(const std::optional<Mark>& mark) const;
    void show_match(int index);

    QPointer<TranscriptView> m_reader;
    QMetaObject::Connection m_reader_link;
    QString m_source;
    QPointer<QObject> m_sources_object;
    DepositionSources* m_sources = nullptr;
    QList<int> m_pages;
    int m_page_index = 0;
    QList<Mark> m_matches;
    int m_match_index = -1;
    std::optional<Mark> m_from;
    std::optional<Mark> m_to;
    bool m_has_designation = false;
};

// The bar of a video in focus: play and pause of the focused video.
class VideoFocusModeBar : public FocusModeToolbar
{
    Q_OBJECT

public:
    explicit VideoFocusModeBar(QWidget* parent = nullptr);

    QLabel* title_label = nullptr;
    QPushButton* play_button = nullptr;
    QPushButton* pause_button = nullptr;

    void set_title(const QString& name);

signals:
    void play_requested();
    void pause_requested();
};
