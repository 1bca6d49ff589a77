#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

class DatabaseManager;
class OcrService;
class StatusSnackbar;

// Decides which document is recognised and what the user sees of it: the
// queue, each document once per case, the document keys and the status-bar
// messages. The service runs one job at a time and says nothing itself.
class OcrManager : public QObject
{
    Q_OBJECT

public:
    // `database`: whose open case the document keys are relative to.
    explicit OcrManager(QObject* parent = nullptr, DatabaseManager* database = nullptr);

    // The document key: the path relative to the case folder with "/", else
    // the base name, "#" and 12 hex digits of the path's SHA-1. Folded to
    // lower case only where file names ignore case (`fold_case` defaults to
    // the platform), so Ex1.pdf and ex1.pdf stay two documents on Linux.
    static QString case_relative_key(const QString& path, const QString& project_path,
                                     std::optional<bool> fold_case = std::nullopt);
    QString key_for(const QString& path) const;

    // Each collaborator given replaces the current one; without a service
    // nothing is recognised, without a snackbar nothing is shown.
    void initialize(OcrService* service = nullptr, StatusSnackbar* snackbar = nullptr);
    // True when the document was queued; every refusal is silent.
    bool request(const QString& path, const QString& key = {}, bool force = false);
    bool is_indexing(const QString& path) const;
    void on_focus_item_changed(QObject* item);
    void cancel_all();
    void shutdown();

    std::optional<QString> running_key() const { return running; }

signals:
    void document_indexed(const QString& key);

private:
    struct Request
    {
        QString path;
        QString key;
        bool force = false;
    };

    OcrService* service() const;
    StatusSnackbar* snackbar() const;
    void pump();
    void on_started(const QString& key, int page_count);
    void on_progressed(const QString& key, int percent);
    void on_finished(const QString& key, bool ok);
    void on_skipped(const QString& key);
    void end_job(const QString& key);

    QPointer<OcrService> given_service;
    QPointer<StatusSnackbar> given_snackbar;
    QPointer<DatabaseManager> m_database;
    QList<Request> queue;
    QSet<QString> seen;
    std::optional<QString> running;
    QString label;
    bool announced = false;
    bool enabled = false;
    QPointer<OcrService> wired_to;
};
