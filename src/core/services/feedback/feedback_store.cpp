/*
 * Keeps one feedback draft on disk as a JSON file plus numbered images, and rebuilds it from them.
 * The two are tied together by shot_name: the image at index i and entry i of the JSON list get
 * the same file name. save writes the images first and the JSON last, so new JSON is stored only
 * after every image it names. load is lenient about single members, skipping what it cannot use,
 * but a file that fails to parse or has a different version yields an empty draft.
 */
#include "core/services/feedback/feedback_store.h"

#include "config/config.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/diagnostics/json_writer.h"
#include "core/storage/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace feedback_store {
namespace {

Logger& logger()
{
    static Logger& instance = get_logger(QStringLiteral("core.services.feedback"));
    return instance;
}

// These two build the file names and also the wildcard remove_shots deletes by, so both uses have
// to change together.
const QString SHOT_PREFIX = QStringLiteral("shot-");
const QString SHOT_SUFFIX = QStringLiteral(".png");

QString shot_name(int index) { return SHOT_PREFIX + QString::number(index) + SHOT_SUFFIX; }

// Gives a key exactly as JsonWriter spells it, quotes and escapes included, so that load can find
// it in the raw bytes of the file.
QByteArray json_string(const QString& text)
{
    JsonWriter writer;
    writer.string(text);
    return writer.text();
}

// Keys in their documented order, every character outside ASCII escaped.
QByteArray draft_json(const feedback::FeedbackDraft& draft)
{
    JsonWriter w(JsonWriter::Style::Indented);
    w.begin_object();
    w.key(QStringLiteral("version"));
    w.number(SCHEMA_VERSION);
    w.key(QStringLiteral("ratings"));
    w.begin_object();
    // The order written here matters: load recovers the order of rating from the position of these
    // keys.
    for (const auto& [id, score] : draft.answered()) {
        w.key(id);
        w.number(score);
    }
    w.end_object();
    w.key(QStringLiteral("followups"));
    w.begin_object();
    // An answer of only spaces is left out; any other is stored untrimmed.
    for (const auto& [id, text] : draft.followups())
        if (!text.trimmed().isEmpty()) {
            w.key(id);
            w.string(text);
        }
    w.end_object();
    w.key(QStringLiteral("message"));
    w.string(draft.message());
    w.key(QStringLiteral("screenshots"));
    w.begin_array();
    const auto& shots = draft.screenshots();
    for (qsizetype i = 0; i < shots.size(); ++i) {
        w.begin_object();
        w.key(QStringLiteral("file"));
        w.string(shot_name(int(i)));
        w.key(QStringLiteral("from_previous_case"));
        w.boolean(shots[i].from_previous_case);
        w.end_object();
    }
    w.end_array();
    w.end_object();
    return w.text() + '\n';
}

// Deletes by pattern, not by the current draft's count. If three images were saved earlier and one
// is saved now, shot-1.png and shot-2.png would otherwise stay behind.
void remove_shots(const QDir& dir)
{
    const QStringList names = dir.entryList({SHOT_PREFIX + QLatin1Char('*') + SHOT_SUFFIX}, QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        QFile::remove(dir.filePath(name));
}

bool write_file(const QString& path, const QByteArray& bytes, QString* error)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves an earlier file at this path as it was.
    QSaveFile file(path);
    // A screenshot and the user's words: the user's alone.
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // Set before the first byte is written, so the content is never on disk under wider
    // permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// True, a non-zero number, or any non-empty value.
bool truthy(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble() != 0;
    case QJsonValue::String:
        return !value.toString().isEmpty();
    case QJsonValue::Array:
        return !value.toArray().isEmpty();
    case QJsonValue::Object:
        return !value.toObject().isEmpty();
    // Null and undefined end up here, so an entry without "from_previous_case" counts as false.
    default:
        return false;
    }
}

} // namespace

QString draft_dir() { return QDir(config::STATE_DIR()).filePath(QStringLiteral("feedback")); }

QString draft_path() { return QDir(draft_dir()).filePath(QStringLiteral("draft.json")); }

bool save(const feedback::FeedbackDraft& draft)
{
    if (!draft.has_content())
        return clear();
    const QByteArray json = draft_json(draft);
    QString error;
    if (!private_files::ensure_dir(draft_dir())) {
        error = QStringLiteral("cannot create the folder");
    } else {
        const QDir dir(draft_dir());
        remove_shots(dir);
        bool ok = true;
        const auto& shots = draft.screenshots();
        // Stops at the first failed image, which keeps its error text for the warning and leaves
        // the JSON unwritten.
        for (qsizetype i = 0; ok && i < shots.size(); ++i)
            ok = write_file(dir.filePath(shot_name(int(i))), shots[i].png, &error);
        if (ok && write_file(draft_path(), json, &error))
            return true;
    }
    logger().warning(QStringLiteral("could not save feedback draft — %1").arg(redact_text(error)));
    return false;
}

feedback::FeedbackDraft load()
{
    feedback::FeedbackDraft draft;
    QFile file(draft_path());
    // No file simply means no draft, so nothing is logged.
    if (!file.exists())
        return draft;
    if (!file.open(QIODevice::ReadOnly)) {
        logger().warning(QStringLiteral("could not read feedback draft — %1").arg(redact_text(file.errorString())));
        return draft;
    }
    const QByteArray bytes = file.readAll();
    // The decoding is done only for its error state, which is checked below together with the
    // parser's.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(bytes);
    Q_UNUSED(decoded);
    QJsonParseError parsed{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parsed);
    if (utf8.hasError() || parsed.error != QJsonParseError::NoError) {
        const QString why = utf8.hasError() ? QStringLiteral("not UTF-8 text") : parsed.errorString();
        logger().warning(QStringLiteral("could not read feedback draft — %1").arg(redact_text(why)));
        return draft;
    }
    const QJsonObject root = doc.object();
    const QJsonValue version = root.value(QStringLiteral("version"));
    // The version must be a JSON number: 1 is accepted, the string "1" is not. A document that is
    // not an object gives an empty root and is discarded here too.
    if (!doc.isObject() || !version.isDouble() || version.toDouble() != SCHEMA_VERSION) {
        logger().info(QStringLiteral("discarding feedback draft written by another version"));
        return draft;
    }
    const QJsonValue ratings = root.value(QStringLiteral("ratings"));
    if (ratings.isObject()) {
        // In the file's order, which is the order they were first rated
        // (the parsed object has sorted its keys).
        const QJsonObject members = ratings.toObject();
        // Searching starts at the "ratings" key, so the same text earlier in the file cannot be
        // taken for a rating.
        const qsizetype from = bytes.indexOf("\"ratings\"");
        QList<std::pair<qsizetype, QString>> order;
        for (auto it = members.begin(); it != members.end(); ++it)
            order.append({bytes.indexOf(json_string(it.key()), from), it.key()});
        // Sorts by byte position. If "b" was rated before "a", the object lists a, b, but their
        // positions, say 75 and 60, put b first again. A key spelled with other escapes than the
        // writer's is not found, gets -1 and goes to the front.
        std::sort(order.begin(), order.end());
        for (const auto& [at, key] : order)
            if (const auto score = feedback::score_from_json(members.value(key)))
                draft.set_rating(key, *score);
    }
    const QJsonValue followups = root.value(QStringLiteral("followups"));
    if (followups.isObject()) {
        const QJsonObject members = followups.toObject();
        for (auto it = members.begin(); it != members.end(); ++it)
            if (it.value().isString())
                draft.set_followup(it.key(), it.value().toString());
    }
    const QJsonValue message = root.value(QStringLiteral("message"));
    if (message.isString())
        draft.set_message(message.toString());
    const QJsonValue shots = root.value(QStringLiteral("screenshots"));
    if (shots.isArray()) {
        const QDir dir(draft_dir());
        for (const QJsonValue& entry : shots.toArray()) {
            const QJsonObject shot = entry.toObject();
            const QJsonValue name = shot.value(QStringLiteral("file"));
            if (!entry.isObject() || !name.isString() || name.toString().isEmpty())
                continue;
            // Only the last component: the read never leaves the folder.
            const QString base = QFileInfo(name.toString().replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
            // A name ending in a slash leaves nothing after fileName(), and ".." comes through
            // unchanged; neither names a file in this folder. A name like "..\other\shot-0.png"
            // has been cut to "shot-0.png" by now.
            if (base.isEmpty() || base == QLatin1String("..") || base == QLatin1String("."))
                continue;
            QFile image(dir.filePath(base));
            // A missing or unreadable image costs only that screenshot; the rest of the draft
            // still loads.
            if (!image.open(QIODevice::ReadOnly))
                continue;
            const QByteArray png = image.readAll();
            draft.restore_screenshot({png, truthy(shot.value(QStringLiteral("from_previous_case")))});
        }
    }
    return draft;
}

bool clear()
{
    const QDir dir(draft_dir());
    // Nothing to delete counts as success, here and for a missing draft.json below, so clearing
    // twice is harmless.
    if (!dir.exists())
        return true;
    remove_shots(dir);
    QFile file(draft_path());
    if (!file.exists() || file.remove())
        return true;
    logger().warning(QStringLiteral("could not clear feedback draft — %1").arg(redact_text(file.errorString())));
    return false;
}

} // namespace feedback_store
