/*
 * Keeps a short list of action ids in memory and mirrors it to a JSON file that can be read back
 * later. Each non-empty add trims the list first and then writes it. A new run must call rotate
 * before its first add, which would otherwise overwrite the older trail.
 */
#include "core/diagnostics/breadcrumbs.h"

#include "core/diagnostics/owner_only.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

// A cap below one is raised to one, so the newest id is kept.
Breadcrumbs::Breadcrumbs(int maxlen, QString path) : m_maxlen(qMax(1, maxlen)), m_path(std::move(path)) {}

void Breadcrumbs::add(const QString& action_id) { add_all(QStringList{action_id}); }

void Breadcrumbs::add_all(const QStringList& action_ids)
{
    if (action_ids.isEmpty())
        return;
    m_items.append(action_ids);
    // With a cap of 10, adding 5 ids to 8 drops the 3 oldest.
    while (m_items.size() > m_maxlen)
        m_items.removeFirst();
    if (!m_path.isEmpty())
        write();
}

void Breadcrumbs::write() const
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const QByteArray text = QJsonDocument(QJsonArray::fromStringList(m_items)).toJson(QJsonDocument::Compact);
    owner_only::write_atomically(m_path, text);
}

namespace breadcrumbs {

QVariantList read_persisted(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    return doc.isArray() ? doc.array().toVariantList() : QVariantList{};
}

void rotate(const QString& crash_dir)
{
    const QDir dir(crash_dir);
    const QString live = dir.filePath(QLatin1String(LIVE_FILE));
    if (!QFileInfo::exists(live))
        return;
    const QString previous = dir.filePath(QLatin1String(PREVIOUS_FILE));
    // QFile::rename does not overwrite an existing file, so the old target has to go first.
    QFile::remove(previous);
    QFile::rename(live, previous);
}

} // namespace breadcrumbs
