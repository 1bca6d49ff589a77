#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

// The ids selected in the object registry. Changes are announced once per
// event-loop turn (changed), however many were made in it; the registry
// decides which ids may be selected.
class RegistrySelection : public QObject
{
    Q_OBJECT
public:
    explicit RegistrySelection(QObject* parent = nullptr);

    void add(const QString& object_id);
    // False when the id was not selected.
    bool remove(const QString& object_id);
    void clear();
    void assign(const QSet<QString>& ids);
    // Announces even when nothing was selected (a slide switch).
    void reset();
    // Without a notice: the id's object is gone, or the registry is purged.
    void drop(const QString& object_id) { ids.remove(object_id); }
    void drop_all() { ids.clear(); }

    bool contains(const QString& object_id) const { return ids.contains(object_id); }
    bool is_empty() const { return ids.isEmpty(); }
    QStringList list() const { return QStringList(ids.cbegin(), ids.cend()); }
    const QSet<QString>& set() const { return ids; }
    QTimer& timer() { return notice; }

signals:
    void changed(const QStringList& ids);

private:
    void mark_dirty() { notice.start(); }

    QSet<QString> ids;
    QTimer notice;
};
