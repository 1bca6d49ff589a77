#pragma once

#include "core/services/file_tools/scrub_service.h"
#include "core/services/file_tools/shred_service.h"
#include "core/services/file_tools/trash_locations.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QVBoxLayout;

// A table of chosen files, a run with progress and Cancel, a receipt line.
class FileOpPanel : public QWidget
{
    Q_OBJECT
public:
    explicit FileOpPanel(QWidget* parent = nullptr);

    void set_files(const QStringList& files);
    void add_files(const QStringList& paths);
    void set_summary(const QString& text);
    const QStringList& target_files() const { return m_files; }
    QTableWidget* table() const { return m_table; }
    QPushButton* action_button() const { return m_action; }
    QLabel* summary_label() const { return m_summary; }
    QString row_status(const QString& path) const;

    void on_action();

signals:
    void completed(const QStringList& ok_paths);

protected:
    // Subclasses fill the layout between header and table, and the texts.
    void finish_setup(const QString& action_label, const QString& style, const QString& note);
    virtual bool confirm_run(const QStringList&) { return true; }
    virtual void start(const QStringList& files) = 0;
    virtual void on_cancel() {}
    void finish_ui(const QStringList& ok_paths);
    void set_row_status(const QString& path, const QString& text);
    void advance();
    QVBoxLayout* options_layout() const { return m_options; }

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The action button acts only on listed files and not while a run is
    // going; with nothing listed it says where files come from.
    void update_action();
    bool m_running = false;
    QStringList m_files;
    QLabel* m_header = nullptr;
    QVBoxLayout* m_options = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_summary = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_action = nullptr;
};

class UIFileScrubber : public FileOpPanel
{
    Q_OBJECT
public:
    explicit UIFileScrubber(QWidget* parent = nullptr);
    ScrubService* service() { return &m_service; }
    void inspect_row(int row);

protected:
    void start(const QStringList& files) override;
    void on_cancel() override { m_service.cancel(); }

private:
    ScrubService m_service;
    QCheckBox* m_deep = nullptr;
    QCheckBox* m_backup = nullptr;
};

class UIFileShredder : public FileOpPanel
{
    Q_OBJECT
public:
    using Confirm = std::function<bool(const QStringList& entries)>;
    explicit UIFileShredder(QWidget* parent = nullptr);
    // The confirmation (the two-stage dialog unless a test replaces it).
    void set_confirm(Confirm confirm) { m_confirm = std::move(confirm); }
    void refresh_recycle();
    void secure_empty();

protected:
    bool confirm_run(const QStringList& files) override;
    void start(const QStringList& files) override;
    void on_cancel() override { m_service.cancel(); }
    void showEvent(QShowEvent* event) override;

private:
    void animate(const QString& path);

    ShredService m_service;
    RecycleBinService m_bin;
    Confirm m_confirm;
    QSpinBox* m_passes = nullptr;
    QCheckBox* m_zero = nullptr;
    QLabel* m_recycle_label = nullptr;
    QPushButton* m_empty = nullptr;
    bool m_shown_once = false;
};
