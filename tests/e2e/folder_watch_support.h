#pragma once

// Looks at the disk over and over, on a thread of its own, while the window
// works: what a writer shows under its final names between its first byte and
// its last is what a crash at that moment would leave behind.
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace user {

class FolderWatch
{
public:
    // One look: the problems it found, each a sentence; none when all is well.
    using Look = std::function<QStringList()>;

    explicit FolderWatch(Look look)
        : m_look(std::move(look)), m_thread([this] {
              while (!m_stop.load()) {
                  const QStringList found = m_look();
                  std::lock_guard<std::mutex> lock(m_mutex);
                  for (const QString& problem : found)
                      m_problems.insert(problem);
                  ++m_looks;
              }
          })
    {
    }
    ~FolderWatch() { stop(); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Stops looking; every distinct problem seen, sorted.
    QStringList stop()
    {
        m_stop.store(true);
        if (m_thread.joinable())
            m_thread.join();
        std::lock_guard<std::mutex> lock(m_mutex);
        QStringList out(m_problems.cbegin(), m_problems.cend());
        out.sort();
        return out;
    }
    int looks()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_looks;
    }

private:
    Look m_look;
    std::atomic_bool m_stop{false};
    std::mutex m_mutex;
    QSet<QString> m_problems;
    int m_looks = 0;
    std::thread m_thread; // last: starts once the rest is made
};

} // namespace user
