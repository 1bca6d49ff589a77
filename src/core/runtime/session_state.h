#pragma once

#include <QString>

#include <functional>
#include <optional>

// The session marker: what is open while the program runs, so that an unclean
// end can be told from a clean one at the next start. Free of the databases;
// every function takes the state folder.
struct SessionState
{
    std::optional<QString> project_path;
    std::optional<QString> active_slide_id;
    bool clean_shutdown = false;
    double updated_at = 0.0;
    bool projector_active = false;
    std::optional<QString> projector_screen;

    bool operator==(const SessionState&) const = default;
};

// Fields that update_session may merge over an existing record.
struct SessionUpdate
{
    std::optional<std::optional<QString>> project_path = {};
    std::optional<std::optional<QString>> active_slide_id = {};
    std::optional<bool> projector_active = {};
    std::optional<std::optional<QString>> projector_screen = {};
};

namespace session_state {

inline constexpr const char* SESSION_FILENAME = "session.json";

double now_seconds();
// Writes atomically (temporary file in the same folder, then replace);
// returns false on a file-system error, leaving any previous file as it was.
bool write_session(const QString& state_dir, const SessionState& state);
// None when missing, unreadable, not an object, or lacking/invalid
// clean_shutdown or updated_at: a damaged marker is no marker.
std::optional<SessionState> read_session(const QString& state_dir);
bool mark_clean(const QString& state_dir);
// The program's close: marks the session clean, and every later update or
// handed-over write to the folder's marker in this process is dropped,
// however late it comes (write_session still writes).
bool close_session(const QString& state_dir);
bool update_session(const QString& state_dir, const SessionUpdate& fields);
bool clear_session(const QString& state_dir);
// The same writes handed to the marker's writer thread, in the order given;
// `done` is told the outcome on that thread. Every function above waits for
// them first, so a read sees the last write handed over.
void write_session_later(const QString& state_dir, const SessionState& state, std::function<void(bool)> done = {});
void update_session_later(const QString& state_dir, const SessionUpdate& fields, std::function<void(bool)> done = {});
void clear_session_later(const QString& state_dir, std::function<void(bool)> done = {});
void wait_for_writes();
bool needs_recovery(const QString& state_dir);
std::optional<SessionState> recover(const QString& state_dir);

} // namespace session_state
