#pragma once

#include "core/engines/snapshot/formats.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What a snapshot captures: the window the user works in, a dragged region
// of the frozen desktop, or the screen the application is on.
enum class SnapshotMode { Window, Region, Fullscreen };

// Stored as "window", "region", "fullscreen"; anything else reads as Window.
QString to_string(SnapshotMode mode);
SnapshotMode snapshot_mode_from_string(const QString& text);
// The menu order.
inline constexpr SnapshotMode SNAPSHOT_MODES[] = {SnapshotMode::Region, SnapshotMode::Window, SnapshotMode::Fullscreen};
// The usage action counted for a capture of that mode ("snapshot.window").
QString snapshot_action_id(SnapshotMode mode);

enum class SnapshotRefusal { NoTarget, EmptyTarget, Render, Unwritable, NoScreen };

// The stable English code carried by `refused` ("no_target", ...).
QString refusal_code(SnapshotRefusal refusal);
// What the user reads for a code, translated; a code it does not know is
// "The snapshot could not be taken."
QString refusal_text(const QString& code);

// What the service is handed by the shell, built once.
// What window mode captures: the widget, its kind ("canvas", "panel" or
// "window") and a content-free name for the log (a dock's object name or a
// class name, never a title).
struct SnapshotTarget
{
    QWidget* widget = nullptr;
    QString kind = QStringLiteral("window");
    QString name;
};

struct SnapshotCollaborators
{
    // Window mode's target, resolved before anything else happens; no
    // widget when nothing capturable has focus.
    std::function<SnapshotTarget()> resolve_target;
    // Draws the widget at the scale and hands the picture to `done` (later,
    // when drawn across turns; a null image when it could not be drawn).
    std::function<void(QWidget*, double scale, std::function<void(const QImage&)> done)> render;
    // The whole screen holding the application; a null pixmap when none.
    std::function<QPixmap()> grab_screen;
    // The folder to write to, created; none when no candidate can be.
    std::function<std::optional<QString>()> ensure_dir;
    std::function<QDateTime()> clock;
    std::function<int()> dpi;
    std::function<qh::snapshot::SnapshotFormat()> format;
    std::function<bool()> copies_to_clipboard;
    std::function<void(const QImage&)> copy_to_clipboard;
    // Counts a capture under its action id; failures are the recorder's.
    std::function<void(const QString& action)> record_usage;
};

// Turns a snapshot request into a file in the snapshot folder. Every capture
// ends in exactly one `captured` (the written path) or one `refused` (a
// refusal code); nothing throws into the caller. Settings are read afresh
// at each capture.
class SnapshotService : public QObject
{
    Q_OBJECT

public:
    explicit SnapshotService(SnapshotCollaborators collaborators, QObject* parent = nullptr);

    void capture_window();
    void capture_window(const SnapshotTarget& target);
    void capture_fullscreen();
    void capture_region(const QPixmap& picture);
    // The one write path: scaled down for a low dpi when `resample` (a grab
    // is never enlarged), named, stamped with the dpi and written whole.
    void save_image(const QImage& image, std::optional<int> dpi = std::nullopt,
                    std::optional<qh::snapshot::SnapshotFormat> format = std::nullopt, bool resample = false);
    // Reports a refusal found outside the service as its own.
    void refuse(SnapshotRefusal refusal);

    // Writes `image` stamped with `dpi` to `path` as `format`, whole or not
    // at all. Any thread.
    static bool stamp_and_save(QImage image, const QString& path, int dpi,
                               const qh::snapshot::SnapshotFormat& format = qh::snapshot::PNG());

signals:
    void captured(const QString& path);
    void refused(const QString& code);

private:
    void count(SnapshotMode mode);
    void copy_to_clipboard(const QImage& image);

    SnapshotCollaborators m_with;
    // Files still being written: their names are taken.
    QSet<QString> m_writing;
};
