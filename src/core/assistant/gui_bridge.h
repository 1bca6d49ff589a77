#pragma once

#include <QJsonValue>
#include <QPointer>

#include <functional>
#include <memory>
#include <stdexcept>

class QObject;

// A failed GUI call: refused, timed out, or the job's own error.
class GuiBridgeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Carries a job from another thread onto the GUI thread and waits for its
// answer. A job that timed out before it began never runs; one that had begun
// runs to its end and its answer is dropped.
class GuiBridge
{
public:
    static constexpr int DEFAULT_TIMEOUT_MS = 5000;
    using Job = std::function<QJsonValue()>;

    // Throws GuiBridgeError without an application object.
    GuiBridge();
    ~GuiBridge();
    GuiBridge(const GuiBridge&) = delete;
    GuiBridge& operator=(const GuiBridge&) = delete;

    // Runs `job` on the GUI thread; its result, or GuiBridgeError with its
    // error, the time-out, or the refusal to wait on the GUI thread itself.
    QJsonValue call(Job job, int timeout_ms = DEFAULT_TIMEOUT_MS) const;

private:
    QPointer<QObject> m_dispatcher; // lives on the GUI thread
};
