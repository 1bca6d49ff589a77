#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QListWidget;
class QPushButton;

// The PURGE page: confirms the choice of one recent case and asks the start
// screen to shred and remove it (purge_requested); the start screen checks
// the folder and does the work. Loose files are shredded or scrubbed here;
// until the file tools are installed those two actions only say so.
class PurgePage : public QWidget
{
    Q_OBJECT
public:
    using Items = QList<QPair<QString, QString>>; // (display name, project file path)

    // Answers true when the user confirmed (the real ones are message boxes).
    using PurgeConfirm = std::function<bool(const QString& project_file_name)>;
    using ScrubConfirm = std::function<bool(int file_count)>;
    // The file tools: a two-stage shred confirmation and the shredder, the
    // scrubber. Each runs to the end before it returns.
    using ShredConfirm = std::function<bool(const QStringList& files)>;
    using FileAction = std::function<void(const QStringList& files)>;
    using ScrubAction = std::function<void(const QStringList& files, bool deep)>;
    // Shows a notice (title, text); the real one is an information box.
    using Notice = std::function<void(const QString& title, const QString& text)>;
    // Empty when the project file's folder may be purged, else a reason code.
    using CaseCheck = std::function<QString(const QString& project_path)>;

    explicit PurgePage(QWidget* parent = nullptr);

    void populate(const Items& items);
    Items items() const { return m_items; }

    void shred_os_files(const QStringList& paths);
    void scrub_os_files(const QStringList& paths, bool deep = false);

    // Installed with the file tools; until then the loose-file actions are
    // disabled and calls only give the "not available yet" notice.
    void set_shredder(ShredConfirm confirm, FileAction shred);
    void set_scrubber(ScrubAction scrub);
    bool shredding_available() const { return m_shred_confirm && m_shred; }
    bool scrubbing_available() const { return static_cast<bool>(m_scrub); }
    // The shape test of a case folder (the start screen's case_purge
    // check). A refused case is never offered for confirmation, so the user
    // is not asked to destroy a folder the purge would refuse anyway.
    void set_case_check(CaseCheck check) { m_case_check = std::move(check); }

    // Test seams.
    void set_purge_confirm(PurgeConfirm confirm) { m_purge_confirm = std::move(confirm); }
    void set_scrub_confirm(ScrubConfirm confirm) { m_scrub_confirm = std::move(confirm); }
    void set_notice(Notice notice) { m_notice = std::move(notice); }
    QListWidget* case_list() const { return m_list; }
    QPushButton* purge_button() const { return m_purge_btn; }
    QPushButton* shred_button() const { return m_shred_btn; }
    QPushButton* scrub_button() const { return m_scrub_btn; }
    // The purge question's text for a project file name.
    static QString purge_question(const QString& project_file_name);

signals:
    void purge_requested(const QString& project_path);

private:
    void on_purge_clicked();
    void pick_and(bool shred);
    void update_tool_buttons();
    void not_available();

    Items m_items;
    QListWidget* m_list = nullptr;
    QPushButton* m_purge_btn = nullptr;
    QPushButton* m_shred_btn = nullptr;
    QPushButton* m_scrub_btn = nullptr;
    PurgeConfirm m_purge_confirm;
    ScrubConfirm m_scrub_confirm;
    ShredConfirm m_shred_confirm;
    FileAction m_shred;
    ScrubAction m_scrub;
    Notice m_notice;
    CaseCheck m_case_check;
};
