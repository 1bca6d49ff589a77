/*
 * Clears one static list and sends log lines to it until destruction removes the sink; captures
 * share that list, so keep one alive at a time.
 */
#pragma once

#include "core/diagnostics/logger.h"

#include <QByteArrayList>

// Collects product log lines while alive.
class LogCapture
{
public:
    LogCapture()
    {
        lines().clear();
        set_log_sink_for_tests(&LogCapture::sink);
    }
    ~LogCapture() { set_log_sink_for_tests(nullptr); }

    static QByteArrayList& lines()
    {
        static QByteArrayList collected;
        return collected;
    }
    QByteArray joined() const { return lines().join('\n'); }

private:
    static void sink(const QByteArray& line) { lines().append(line); }
};
