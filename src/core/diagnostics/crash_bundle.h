#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// One crash report: already scrubbed and cut to size, so what the user
// previews is what is sent. Keys are written in the order of the fields.
struct CrashBundle
{
    struct Platform
    {
        QJsonValue os, compiler, qt, media_backend, screens;
        bool operator==(const Platform&) const = default;
    };
    struct Crash
    {
        QString kind;
        bool restore_fired = false;
        QString signature;
        bool operator==(const Crash&) const = default;
    };
    struct Logs
    {
        QString error_log, faulthandler, app_log_tail;
        bool operator==(const Logs&) const = default;
    };

    int schema = 1;
    QString install_id;
    QString app_version;
    Platform platform;
    QJsonObject flags;
    Crash crash;
    QString email;
    QStringList recent_actions;
    Logs logs;

    // The text the uploader posts and the size cap measures.
    QByteArray to_json() const;
    // The same, indented two spaces, for the preview.
    QByteArray to_indented_json() const;
    // None for a record without the keys of a report.
    static std::optional<CrashBundle> from_json(const QJsonObject& object);

    bool operator==(const CrashBundle&) const = default;
};

// What the start-up code knows about where the program runs.
struct CrashEnvironment
{
    QString os;
    QString compiler;
    QString qt;
    QString media_backend;
    int screens = 0;
    QJsonObject flags;
};

namespace crash_bundle {

inline constexpr qsizetype MAX_BYTES = 262144;
// The crash kind: caught by the C++ runtime or a fatal signal of it.
inline constexpr const char* KIND = "native";

struct AssembleInput
{
    QString install_id;
    QString app_version;
    CrashEnvironment env;
    CrashBundle::Crash crash;
    QString app_log_tail;
    QString case_dir;
    // The case's and its documents' names, scrubbed where they appear as
    // words (see names_in_case).
    QStringList case_names;
    QStringList recent_actions;
    qsizetype max_bytes = MAX_BYTES;
    // Empty: the user's home folder.
    QString home;
};

// Reads the tails of the crash folder's two logs (nothing else), scrubs every
// free text and halves the longest log until the JSON text fits.
CrashBundle assemble(const QString& crash_dir, const AssembleInput& input);

// The names a report must not carry for the case of `project_path`: the
// project file's name, the name of every folder of the case's path and the
// base names of the files below it (at most MAX_CASE_NAMES; links are not followed, nothing
// is opened).
inline constexpr qsizetype MAX_CASE_NAMES = 5000;
QStringList names_in_case(const QString& project_path);

// The last `max_chars` characters of a UTF-8 file; empty when it cannot be read.
QString read_tail(const QString& path, qsizetype max_chars);

} // namespace crash_bundle
