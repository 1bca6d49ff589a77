/*
 * Stores each queued report as a JSON file and holds no index in memory, so separate objects on
 * one folder see the same queue. The file's base name is the report id and its modification time
 * is its age. Listing and pruning both start from the same listing sorted by that time, which
 * gives sending and dropping the same order.
 */
#include "core/diagnostics/crash_outbox.h"

#include "core/diagnostics/owner_only.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>
#include <stdexcept>

namespace {

QFileInfoList entries(const QString& dir)
{
    QFileInfoList files = QDir(dir).entryInfoList({QStringLiteral("*.json")}, QDir::Files);
    std::stable_sort(files.begin(), files.end(),
                     [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() < b.lastModified(); });
    return files;
}

} // namespace

CrashOutbox::CrashOutbox(QString dir) : m_dir(std::move(dir)) { owner_only::make_dir(m_dir); }

QString CrashOutbox::enqueue(const CrashBundle& bundle)
{
    // The folder is made again here because it may have been deleted since the constructor ran.
    owner_only::make_dir(m_dir);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!owner_only::write_atomically(QDir(m_dir).filePath(id + QStringLiteral(".json")), bundle.to_json(), false))
        throw std::runtime_error("the crash report could not be queued");
    return id;
}

std::vector<std::pair<QString, CrashBundle>> CrashOutbox::list_pending() const
{
    std::vector<std::pair<QString, CrashBundle>> pending;
    for (const QFileInfo& info : entries(m_dir)) {
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
        if (!doc.isObject())
            continue;
        if (std::optional<CrashBundle> bundle = CrashBundle::from_json(doc.object()))
            pending.emplace_back(info.completeBaseName(), *bundle);
    }
    return pending;
}

void CrashOutbox::mark_sent(const QString& report_id)
{
    QFile::remove(QDir(m_dir).filePath(report_id + QStringLiteral(".json")));
}

int CrashOutbox::prune(int max_count, double max_age_days, const QDateTime& now)
{
    // 14.0 days become -1209600000 ms. The 64-bit type matters from 25 days on, where the count no
    // longer fits in 32 bits.
    const QDateTime cutoff = now.addMSecs(qint64(-max_age_days * 86400.0 * 1000.0));
    QFileInfoList kept;
    int removed = 0;
    for (const QFileInfo& info : entries(m_dir)) {
        // An entry without a valid time has no age to judge, so it is neither removed nor counted
        // toward max_count.
        if (!info.lastModified().isValid())
            continue;
        if (info.lastModified() < cutoff) {
            if (QFile::remove(info.absoluteFilePath()))
                ++removed;
        } else {
            kept.append(info);
        }
    }
    // kept is oldest first, so the surplus sits at the front: with 23 kept and max_count 20,
    // indexes 0 to 2 go. With 5 kept the test 0 + 20 < 5 fails at once.
    for (qsizetype i = 0; i + max_count < kept.size(); ++i)
        if (QFile::remove(kept[i].absoluteFilePath()))
            ++removed;
    return removed;
}
