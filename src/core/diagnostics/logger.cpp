/*
 * Writes log lines to one of two streams, chosen by how the logger was obtained: product loggers
 * use standard output with level and name, module loggers use standard error with the bare
 * message. Both kinds pass through the same threshold check and then one writer, whose mutex is
 * shared by all loggers. Loggers are created on first request and kept, so callers may hold the
 * returned reference for the whole run.
 */
#include "core/diagnostics/logger.h"

#include "config/env_switches.h"

#include <QHash>
#include <QMutex>

#include <cstdio>

namespace {

// A function-local static is built on first use, so code that logs during static initialisation
// finds it ready.
QMutex& write_mutex()
{
    static QMutex mutex;
    return mutex;
}

LogSink& sink()
{
    static LogSink s = nullptr;
    return s;
}

void write_line(FILE* stream, const QByteArray& line)
{
    QMutexLocker lock(&write_mutex());
    // Only product lines go to the sink; module loggers still reach standard error. The sink runs
    // with the mutex held and must not log itself, because the mutex is not recursive.
    if (stream == stdout && sink()) {
        sink()(line);
        return;
    }
    std::fwrite(line.constData(), 1, size_t(line.size()), stream);
    // Flushed per line, so that a line already logged is not left in the buffer if the process
    // dies right after.
    std::fflush(stream);
}

} // namespace

bool debug_logging_enabled()
{
    static const bool on = env_switches::quillharbor_debug();
    return on;
}

Logger::Logger(QString name, bool in_product_tree) : m_name(std::move(name)), m_in_product_tree(in_product_tree) {}

bool Logger::is_enabled_for(Level level) const
{
    // Info (20) is below Warning (30) and is dropped here, while a product logger drops only Debug
    // (10), and only with debug logging off.
    if (!m_in_product_tree)
        return level >= Level::Warning;
    return level >= (debug_logging_enabled() ? Level::Debug : Level::Info);
}

QString Logger::level_name(Level level)
{
    switch (level) {
    case Level::Debug:
        return QStringLiteral("DEBUG");
    case Level::Info:
        return QStringLiteral("INFO");
    case Level::Warning:
        return QStringLiteral("WARNING");
    case Level::Error:
        return QStringLiteral("ERROR");
    case Level::Critical:
        return QStringLiteral("CRITICAL");
    }
    return QStringLiteral("INFO");
}

void Logger::exception(const QString& message, const QString& trace) const
{
    // The trace follows on the next lines at every threshold.
    log(Level::Error, message, trace);
}

void Logger::log(Level level, const QString& message, const QString& trace) const
{
    if (!is_enabled_for(level))
        return;
    QString text = m_in_product_tree ? level_name(level) + QLatin1Char(' ') + m_name + QStringLiteral(": ") + message
                                     : message;
    if (!trace.isEmpty())
        text += QLatin1Char('\n') + trace;
    text += QLatin1Char('\n');
    // Whole lines under one lock, so threads never interleave within a line.
    write_line(m_in_product_tree ? stdout : stderr, text.toUtf8());
}

Logger& get_logger(const QString& name)
{
    static QMutex mutex;
    // Never destroyed: a line logged while statics are torn down still finds
    // its logger, and every logger stays reachable to the end.
    static auto* const loggers = new QHash<QString, Logger*>;
    // "core.x" and "quillharbor.core.x" thus lead to the same logger. The test is a plain prefix
    // without a dot, so "quillharborx" is also left unchanged.
    const QString full = name.startsWith(QLatin1String("quillharbor")) ? name : QStringLiteral("quillharbor.") + name;
    QMutexLocker lock(&mutex);
    // operator[] inserts a null pointer for a new name. slot refers into the table and is valid
    // only under the lock, as another insert may move it; the Logger it points to does not move.
    Logger*& slot = (*loggers)[full];
    if (!slot)
        slot = new Logger(full, true); // lives for the process, like the log tree
    return *slot;
}

Logger& get_module_logger(const QString& name)
{
    static QMutex mutex;
    // A separate table from get_logger's, so the same name asked for through both functions gives
    // two different loggers.
    static auto* const loggers = new QHash<QString, Logger*>;
    QMutexLocker lock(&mutex);
    Logger*& slot = (*loggers)[name];
    if (!slot)
        slot = new Logger(name, false);
    return *slot;
}

void set_log_sink_for_tests(LogSink s)
{
    QMutexLocker lock(&write_mutex());
    sink() = s;
}
