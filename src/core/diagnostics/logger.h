#pragma once

#include <QString>

// The product's one logging API. Every file takes its logger once:
//     static Logger& log = get_logger("core.storage.project_database");
// and passes paths through redact_path and foreign text through redact_text.
class Logger
{
public:
    enum class Level { Debug = 10, Info = 20, Warning = 30, Error = 40, Critical = 50 };

    const QString& name() const { return m_name; }
    bool is_enabled_for(Level level) const;

    void debug(const QString& message) const { log(Level::Debug, message); }
    void info(const QString& message) const { log(Level::Info, message); }
    void warning(const QString& message) const { log(Level::Warning, message); }
    void error(const QString& message) const { log(Level::Error, message); }
    void critical(const QString& message) const { log(Level::Critical, message); }

    // An error with its trace; the trace is written only in debug runs.
    void exception(const QString& message, const QString& trace = {}) const;

    void log(Level level, const QString& message, const QString& trace = {}) const;

    static QString level_name(Level level);

private:
    friend Logger& get_logger(const QString& name);
    friend Logger& get_module_logger(const QString& name);
    Logger(QString name, bool in_product_tree);

    QString m_name;
    bool m_in_product_tree;
};

// A logger under "quillharbor" (names not starting with it are prefixed).
Logger& get_logger(const QString& name);

// A logger outside the product tree: WARNING and above go to standard error as
// the bare message; lower levels are dropped. Used by crash capture, uploads,
// the update check and the entry module.
Logger& get_module_logger(const QString& name);

// Whether QUILLHARBOR_DEBUG switched debug logging on (read once).
bool debug_logging_enabled();

// Redirects product log lines (tests); an empty function restores stdout.
using LogSink = void (*)(const QByteArray& line);
void set_log_sink_for_tests(LogSink sink);
