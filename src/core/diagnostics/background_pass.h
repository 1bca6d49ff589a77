#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

// Runs one pass of work on a thread of its own name, off the GUI thread.
// One pass at a time: a request that arrives while a pass runs is served by
// one more pass right after it. The thread is never waited for at exit.
class BackgroundPass : public QObject
{
    Q_OBJECT

public:
    BackgroundPass(QString thread_name, std::function<void()> pass, QObject* parent = nullptr);

    void request();
    bool running() const;

signals:
    // After the last pass of a run (queued to the owner's thread).
    void idle();

private:
    struct State
    {
        std::mutex mutex;
        bool running = false;
        bool again = false;
    };

    QString m_thread_name;
    std::function<void()> m_pass;
    // Shared with the thread, which may outlive this object at exit.
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
