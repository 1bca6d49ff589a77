/*
 * Merges requests through two flags under one mutex, so three requests during one pass lead to a
 * single further pass.
 */
#include "core/diagnostics/background_pass.h"

#include <QThread>

BackgroundPass::BackgroundPass(QString thread_name, std::function<void()> pass, QObject* parent)
    : QObject(parent), m_thread_name(std::move(thread_name)), m_pass(std::move(pass))
{
}

bool BackgroundPass::running() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->running;
}

void BackgroundPass::request()
{
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->running) {
            m_state->again = true;
            return;
        }
        m_state->running = true;
    }
    // Captures the shared state and a copy of the function, not `this`, so the loop never touches
    // the owner.
    QThread* thread = QThread::create([state = m_state, pass = m_pass] {
        for (;;) {
            pass();
            // Testing `again` and clearing `running` under one lock means no request falls between
            // them.
            std::lock_guard lock(state->mutex);
            if (!state->again) {
                state->running = false;
                break;
            }
            state->again = false;
        }
    });
    thread->setObjectName(m_thread_name);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, &BackgroundPass::idle);
    thread->start();
}
