#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

class ShredService;

namespace trash_locations {

// The trash folders of `platform` ("win32", "darwin", anything else Linux).
QStringList trash_roots(const QString& platform, const QString& home, const QStringList& mounts = {});
// Every non-folder entry below each existing root, links included (never
// entered), in walk order.
QStringList list_trash_files(const QStringList& roots);

} // namespace trash_locations

// Shreds the files in the user's trash (and, on Windows, then empties the bin).
class RecycleBinService : public QObject
{
    Q_OBJECT
public:
    explicit RecycleBinService(QObject* parent = nullptr);
    static bool is_supported();
    static QString platform_key();

    struct Items
    {
        int count = 0;
        qint64 bytes = 0;
    };
    Items list_items(const std::optional<QStringList>& roots = std::nullopt) const;
    void secure_empty(const std::optional<QStringList>& roots = std::nullopt, bool run_blocking = false);

signals:
    void started();
    void finished(const QStringList& paths);

private:
    QStringList resolve(const std::optional<QStringList>& roots) const;
    void complete(const QStringList& kept, bool system_roots);

    QPointer<ShredService> m_shredder;
};
