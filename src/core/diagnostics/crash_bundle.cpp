/*
 * Builds a crash report from the crash folder's logs and the caller's input, and converts it to
 * and from JSON. Assembly reads the log tails, derives a signature from the raw error log if none
 * was given, scrubs the texts and then shortens the logs until the compact JSON fits. Both text
 * forms come from one writing function, and from_json reads the same keys back. The names
 * collected from a case folder can be passed in as input for the scrubbing.
 */
#include "core/diagnostics/crash_bundle.h"

#include "core/diagnostics/crash_capture.h"
#include "core/engines/diagnostics/crash_redactor.h"
#include "core/engines/diagnostics/crash_signature.h"
#include "core/engines/diagnostics/json_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

namespace {

// The order of the calls is the order of the keys, and both layouts share it. A new field has to
// be added here and in from_json, or it is lost on a round trip.
void write_bundle(JsonWriter& w, const CrashBundle& b)
{
    w.begin_object();
    w.key(QStringLiteral("schema"));
    w.number(b.schema);
    w.key(QStringLiteral("install_id"));
    w.string(b.install_id);
    w.key(QStringLiteral("app_version"));
    w.string(b.app_version);
    w.key(QStringLiteral("platform"));
    w.begin_object();
    w.key(QStringLiteral("os"));
    w.value(b.platform.os);
    w.key(QStringLiteral("compiler"));
    w.value(b.platform.compiler);
    w.key(QStringLiteral("qt"));
    w.value(b.platform.qt);
    w.key(QStringLiteral("media_backend"));
    w.value(b.platform.media_backend);
    w.key(QStringLiteral("screens"));
    w.value(b.platform.screens);
    w.end_object();
    w.key(QStringLiteral("flags"));
    w.value(b.flags);
    w.key(QStringLiteral("crash"));
    w.begin_object();
    w.key(QStringLiteral("kind"));
    w.string(b.crash.kind);
    w.key(QStringLiteral("restore_fired"));
    w.boolean(b.crash.restore_fired);
    w.key(QStringLiteral("signature"));
    w.string(b.crash.signature);
    w.end_object();
    w.key(QStringLiteral("email"));
    w.string(b.email);
    w.key(QStringLiteral("recent_actions"));
    w.begin_array();
    for (const QString& action : b.recent_actions)
        w.string(action);
    w.end_array();
    w.key(QStringLiteral("logs"));
    w.begin_object();
    w.key(QStringLiteral("error_log"));
    w.string(b.logs.error_log);
    w.key(QStringLiteral("faulthandler"));
    w.string(b.logs.faulthandler);
    w.key(QStringLiteral("app_log_tail"));
    w.string(b.logs.app_log_tail);
    w.end_object();
    w.end_object();
}

// An absent key reads as Undefined, which does not compare equal to Null. Mapping it to Null makes
// the result equal to a bundle whose platform value was never set.
QJsonValue or_null(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isUndefined() ? QJsonValue(QJsonValue::Null) : v;
}

} // namespace

QByteArray CrashBundle::to_json() const
{
    JsonWriter w;
    write_bundle(w, *this);
    return w.text();
}

QByteArray CrashBundle::to_indented_json() const
{
    JsonWriter w(JsonWriter::Style::Indented);
    write_bundle(w, *this);
    return w.text();
}

std::optional<CrashBundle> CrashBundle::from_json(const QJsonObject& o)
{
    // A missing or non-numeric schema reads as 0 and is refused like any other number than 1. Keys
    // not tested here are optional and fall back to empty values.
    if (o.value(QLatin1String("schema")).toInt() != 1 || !o.value(QLatin1String("crash")).isObject() ||
        !o.value(QLatin1String("logs")).isObject())
        return std::nullopt;
    CrashBundle b;
    b.install_id = o.value(QLatin1String("install_id")).toString();
    b.app_version = o.value(QLatin1String("app_version")).toString();
    const QJsonObject platform = o.value(QLatin1String("platform")).toObject();
    b.platform = {or_null(platform, "os"), or_null(platform, "compiler"), or_null(platform, "qt"),
                  or_null(platform, "media_backend"), or_null(platform, "screens")};
    b.flags = o.value(QLatin1String("flags")).toObject();
    const QJsonObject crash = o.value(QLatin1String("crash")).toObject();
    b.crash = {crash.value(QLatin1String("kind")).toString(), crash.value(QLatin1String("restore_fired")).toBool(),
               crash.value(QLatin1String("signature")).toString()};
    b.email = o.value(QLatin1String("email")).toString();
    for (const QJsonValue& action : o.value(QLatin1String("recent_actions")).toArray())
        b.recent_actions << action.toString();
    const QJsonObject logs = o.value(QLatin1String("logs")).toObject();
    b.logs = {logs.value(QLatin1String("error_log")).toString(), logs.value(QLatin1String("faulthandler")).toString(),
              logs.value(QLatin1String("app_log_tail")).toString()};
    return b;
}

namespace crash_bundle {

QStringList names_in_case(const QString& project_path)
{
    if (project_path.isEmpty())
        return {};
    const QFileInfo project(project_path);
    // Only the last suffix is dropped: "Smith.v2.json" gives "Smith.v2".
    QStringList names = {project.completeBaseName()};
    // Every folder on the way to the case can name the matter or the client
    // (Clients/Margaret Roe/Smith), not only the case's own.
    names << QDir::cleanPath(project.absolutePath()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Breadth first: the documents in the buckets come before the deep
    // trees of derived files, should the cap be reached. Linked folders
    // lead out of the case and are not entered.
    QStringList folders = {project.absolutePath()};
    // Path names and duplicates count towards the cap, since duplicates are removed only at the
    // end; the result can therefore be shorter than the cap even when the walk stopped early.
    while (!folders.isEmpty() && names.size() < MAX_CASE_NAMES) {
        const QFileInfoList entries =
            QDir(folders.takeFirst()).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& entry : entries) {
            if (entry.isDir()) {
                if (!entry.isSymLink())
                    folders << entry.absoluteFilePath();
            } else if (const QString name = entry.completeBaseName(); !name.isEmpty()) {
                // Tested after each file too, so one large folder cannot run past the cap.
                names << name;
                if (names.size() >= MAX_CASE_NAMES)
                    break;
            }
        }
    }
    names.removeDuplicates();
    return names;
}

QString read_tail(const QString& path, qsizetype max_chars)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // At most four bytes a character: read no more than that of the end.
    const qint64 take = qMin<qint64>(file.size(), qint64(max_chars) * 4);
    // The seek may land inside a multi-byte character. Its leftover bytes decode to replacement
    // characters at the front, the part that is cut away first.
    file.seek(file.size() - take);
    const QString text = QString::fromUtf8(file.read(take));
    return text.size() > max_chars ? text.right(max_chars) : text;
}

CrashBundle assemble(const QString& crash_dir, const AssembleInput& in)
{
    const QDir dir(crash_dir);
    // Half the byte budget as a character count for each log: the default 262144 gives 131072
    // characters, for which read_tail reads at most 524288 bytes. This is only a first bound, as
    // scrubbing and JSON escaping change the size; the loop below measures the real text.
    const qsizetype limit = in.max_bytes / 2;
    const QString error_log = read_tail(dir.filePath(QLatin1String(crash_capture::ERROR_LOG)), limit);
    const QString fault_log = read_tail(dir.filePath(QLatin1String(crash_capture::FAULT_LOG)), limit);
    const QString home = in.home.isEmpty() ? QDir::homePath() : in.home;
    auto scrub = [&](const QString& text) { return crash_redactor::redact(text, home, in.case_dir, in.case_names); };

    CrashBundle b;
    b.install_id = in.install_id;
    b.app_version = in.app_version;
    b.platform = {in.env.os, in.env.compiler, in.env.qt, in.env.media_backend, in.env.screens};
    b.flags = in.env.flags;
    b.crash = in.crash;
    // A signature from the caller wins. Otherwise it is computed from the text before scrubbing,
    // so replaced names do not affect it.
    if (b.crash.signature.isEmpty())
        b.crash.signature = crash_signature(error_log);
    for (const QString& action : in.recent_actions)
        b.recent_actions << scrub(action);
    b.logs = {scrub(error_log), scrub(fault_log), scrub(in.app_log_tail)};

    // Halve the longest log (the first on a tie) until the text fits.
    while (b.to_json().size() > in.max_bytes) {
        // The strict comparison keeps the earlier log on a tie. With sizes 100, 100 and 40, the
        // error log is cut to 50 first, and the next round cuts the faulthandler text to 50.
        QString* longest = &b.logs.error_log;
        for (QString* log : {&b.logs.faulthandler, &b.logs.app_log_tail})
            if (log->size() > longest->size())
                longest = log;
        // Halving rounds down, so a log of one character becomes empty. Once all three are empty
        // nothing is left to cut, and the loop must end even if the other fields alone exceed the
        // limit.
        if (longest->isEmpty())
            break;
        longest->truncate(longest->size() / 2);
    }
    return b;
}

} // namespace crash_bundle
