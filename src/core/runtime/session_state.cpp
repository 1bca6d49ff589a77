#include "core/runtime/session_state.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QThreadPool>

#include <functional>

namespace session_state {

namespace {

QString marker_path(const QString& dir) { return QDir(dir).filePath(QString::fromLatin1(SESSION_FILENAME)); }

// One JSON value as text: a quoted string or null.
QByteArray json_text(const std::optional<QString>& v)
{
    if (!v)
        return "null";
    return QJsonDocument(QJsonArray{*v}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}

std::optional<QString> opt_text(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    return std::nullopt;
}

} // namespace

double now_seconds() { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

namespace {

// Folders whose session the program's close has marked clean: a write still
// on its way from the closing window would mark the run unclean again.
QMutex closed_lock;
QSet<QString> closed_dirs;

bool is_closed(const QString& state_dir)
{
    const QMutexLocker hold(&closed_lock);
    return closed_dirs.contains(QDir::cleanPath(state_dir));
}

bool write_file(const QString& state_dir, const SessionState& s)
{
    if (!QDir().mkpath(state_dir))
        return false;
    // The marker names the open case: the user's alone.
    QFile::setPermissions(state_dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Keys in their documented order; QJsonObject would sort them.
    const QByteArray json = QByteArray("{") + "\"project_path\": " + json_text(s.project_path) +
        ", \"active_slide_id\": " + json_text(s.active_slide_id) +
        ", \"clean_shutdown\": " + (s.clean_shutdown ? "true" : "false") +
        ", \"updated_at\": " + QByteArray::number(s.updated_at, 'f', 6) +
        ", \"projector_active\": " + (s.projector_active ? "true" : "false") +
        ", \"projector_screen\": " + json_text(s.projector_screen) + "}";
    QSaveFile file(marker_path(state_dir));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(json) != json.size())
        return false;
    return file.commit();
}

bool write_now(const QString& state_dir, const SessionState& s)
{
    return is_closed(state_dir) || write_file(state_dir, s);
}

std::optional<SessionState> read_now(const QString& state_dir)
{
    QFile file(marker_path(state_dir));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    if (!o.contains(QLatin1String("clean_shutdown")) || !o.value(QLatin1String("updated_at")).isDouble())
        return std::nullopt;
    SessionState s;
    s.project_path = opt_text(o.value(QLatin1String("project_path")));
    s.active_slide_id = opt_text(o.value(QLatin1String("active_slide_id")));
    s.projector_screen = opt_text(o.value(QLatin1String("projector_screen")));
    s.projector_active = o.value(QLatin1String("projector_active")).toVariant().toBool();
    s.clean_shutdown = o.value(QLatin1String("clean_shutdown")).toVariant().toBool();
    s.updated_at = o.value(QLatin1String("updated_at")).toDouble();
    return s;
}

bool clear_now(const QString& state_dir)
{
    const QString path = marker_path(state_dir);
    return !QFile::exists(path) || QFile::remove(path);
}

bool update_now(const QString& state_dir, const SessionUpdate& f)
{
    if (is_closed(state_dir))
        return true;
    auto s = read_now(state_dir);
    if (!s)
        return true; // nothing meaningful is open: no file is created
    if (f.project_path)
        s->project_path = *f.project_path;
    if (f.active_slide_id)
        s->active_slide_id = *f.active_slide_id;
    if (f.projector_active)
        s->projector_active = *f.projector_active;
    if (f.projector_screen)
        s->projector_screen = *f.projector_screen;
    s->clean_shutdown = false;
    s->updated_at = now_seconds();
    return write_now(state_dir, *s);
}

// One thread writes the marker: the commit syncs it to disk, which on a
// loaded disk held the window thread for tens of milliseconds. One thread
// keeps the writes in order; every read and every write made at once
// waits for those handed over before it.
QThreadPool& writer()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

void hand_over(std::function<bool()> work, std::function<void(bool)> done)
{
    writer().start([work = std::move(work), done = std::move(done)] {
        const bool ok = work();
        if (done)
            done(ok);
    });
}

} // namespace

void wait_for_writes() { writer().waitForDone(); }

bool write_session(const QString& state_dir, const SessionState& s)
{
    // A whole marker written on purpose, not a window's late news.
    wait_for_writes();
    return write_file(state_dir, s);
}

void write_session_later(const QString& state_dir, const SessionState& s, std::function<void(bool)> done)
{
    hand_over([state_dir, s] { return write_now(state_dir, s); }, std::move(done));
}

void update_session_later(const QString& state_dir, const SessionUpdate& f, std::function<void(bool)> done)
{
    hand_over([state_dir, f] { return update_now(state_dir, f); }, std::move(done));
}

void clear_session_later(const QString& state_dir, std::function<void(bool)> done)
{
    hand_over([state_dir] { return clear_now(state_dir); }, std::move(done));
}

std::optional<SessionState> read_session(const QString& state_dir)
{
    wait_for_writes();
    return read_now(state_dir);
}

bool mark_clean(const QString& state_dir)
{
    auto s = read_session(state_dir);
    if (!s)
        return true;
    s->clean_shutdown = true;
    return write_now(state_dir, *s);
}

bool close_session(const QString& state_dir)
{
    wait_for_writes();
    {
        const QMutexLocker hold(&closed_lock);
        closed_dirs.insert(QDir::cleanPath(state_dir));
    }
    auto s = read_now(state_dir);
    if (!s)
        return true;
    s->clean_shutdown = true;
    return write_file(state_dir, *s);
}

bool update_session(const QString& state_dir, const SessionUpdate& f)
{
    wait_for_writes();
    return update_now(state_dir, f);
}

bool clear_session(const QString& state_dir)
{
    // A write still handed over would bring the marker back afterwards.
    wait_for_writes();
    return clear_now(state_dir);
}

bool needs_recovery(const QString& state_dir)
{
    const auto s = read_session(state_dir);
    return s && !s->clean_shutdown && s->project_path && !s->project_path->isEmpty();
}

std::optional<SessionState> recover(const QString& state_dir)
{
    if (!needs_recovery(state_dir))
        return std::nullopt;
    return read_session(state_dir);
}

} // namespace session_state
