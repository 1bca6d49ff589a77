#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Hold counts and idle order of open documents, without the documents. A key
// is either live (held at least once) or idle (open, unheld), never both.
class DocumentLedger
{
public:
    // Throws std::invalid_argument("max_idle cannot be negative") for a negative cap.
    explicit DocumentLedger(int max_idle = 8);

    int acquire(const QString& key);
    // Remaining count; at 0 the key becomes the newest idle key. Releasing a
    // key nobody holds does nothing and returns 0.
    int release(const QString& key);
    int refcount(const QString& key) const { return m_counts.value(key, 0); }
    bool is_live(const QString& key) const { return m_counts.contains(key); }
    // The oldest idle keys beyond the cap, oldest first.
    QStringList to_evict() const;
    void drop(const QString& key);
    QStringList all_keys() const;
    QStringList live_keys() const { return m_counts.keys(); }
    void clear();
    int max_idle() const { return m_max_idle; }

private:
    int m_max_idle;
    QHash<QString, int> m_counts;
    QStringList m_idle; // oldest first
};
