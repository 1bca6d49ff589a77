#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <atomic>

struct ScrubResult
{
    QString path;
    bool ok = false;
    QString removed;
    QString error;
};
Q_DECLARE_METATYPE(ScrubResult)

struct InspectionReport
{
    QString type; // "image", "pdf", "office", "unsupported" or "error"
    QVariantMap fields;
    QStringList sensitive;
};

// Removes embedded metadata from images, PDFs and Office files in place,
// through a complete, synced copy beside the file; never follows a link.
class ScrubService : public QObject
{
    Q_OBJECT
public:
    // Bounds on an Office package: beyond them the file is refused.
    static constexpr int MAX_ZIP_ENTRIES = 10000;
    static constexpr qint64 MAX_ENTRY_BYTES = 256LL << 20;
    static constexpr qint64 MAX_TOTAL_BYTES = 1LL << 30;

    explicit ScrubService(QObject* parent = nullptr);
    ~ScrubService() override;

    QList<ScrubResult> scrub_files(const QStringList& paths, bool keep_backup = false, bool deep = false,
                                   bool run_blocking = false);
    void cancel() { m_cancel.store(true); }
    bool is_running() const;
    InspectionReport inspect(const QString& path) const;

    QList<ScrubResult> run_batch(const QStringList& paths, bool keep_backup, bool deep);
    ScrubResult scrub_one(const QString& path, bool keep_backup, bool deep) const;

signals:
    void file_started(const QString& path);
    void file_finished(const QString& path, bool ok, const QString& text);
    void all_finished(const QList<ScrubResult>& results);

private:
    std::atomic<bool> m_cancel{false};
    QPointer<QThread> m_thread;
};

// "report.pdf" → "report.orig.pdf" in the same folder.
QString backup_name(const QString& path);
