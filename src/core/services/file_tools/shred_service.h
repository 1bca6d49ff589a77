#pragma once

#include "core/services/file_tools/confirmed_file.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThread>

#include <atomic>

struct ShredResult
{
    QString path;
    bool ok = false;
    QString error; // the reason when not ok; a warning or empty when ok
    int passes = 0;
    bool verified = false;
};
Q_DECLARE_METATYPE(ShredResult)

// Overwrites chosen files with secure random bytes (and zeros), renames
// them to a random name, cuts and deletes them. Never follows a link, and
// refuses a file with another hard link or one that is no longer the file
// confirmed (see confirmed_file).
class ShredService : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 CHUNK = 1048576;

    explicit ShredService(QObject* parent = nullptr);
    ~ShredService() override;

    // Blocking: returns the results. Otherwise runs on a thread of its own
    // and returns nothing; a batch asked for while one runs is refused.
    // Each file is bound to what its name names at the call.
    QList<ShredResult> shred_files(const QStringList& paths, int passes = 1, bool zero_final = true,
                                   bool run_blocking = false, bool verify = false);
    // The same for files bound when the user confirmed them.
    QList<ShredResult> shred_confirmed(const QList<confirmed_file::Confirmed>& files, int passes = 1,
                                       bool zero_final = true, bool run_blocking = false, bool verify = false);
    void cancel() { m_cancel.store(true); }
    bool is_running() const;

    // Runs one batch on the calling thread (the worker's body).
    QList<ShredResult> run_batch(const QList<confirmed_file::Confirmed>& files, int passes, bool zero_final,
                                 bool verify);

signals:
    void file_started(const QString& path);
    void file_progress(const QString& path, int percent);
    void file_finished(const QString& path, bool ok, const QString& text);
    void all_finished(const QList<ShredResult>& results);

private:
    ShredResult shred_one(const confirmed_file::Confirmed& file, int passes, bool zero_final, bool verify);

    std::atomic<bool> m_cancel{false};
    QPointer<QThread> m_thread;
};

// A new, empty, owner-only file with an unpredictable name, created
// exclusively in `directory` (the system's temporary folder when empty).
// Empty when it could not be created.
QString secure_temp_path(const QString& suffix = {}, const QString& prefix = QStringLiteral("qh_"),
                         const QString& directory = {});
