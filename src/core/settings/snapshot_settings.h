#pragma once

#include <QList>
#include <QString>

// How snapshots are written: format, resolution and the clipboard copy, kept
// in the settings store. The folder may name the user, so it lives in the
// global database's preferences instead (`snapshot/dir`).
namespace snapshot_settings {

inline constexpr const char* KEY_FORMAT = "snapshot/format";
inline constexpr const char* KEY_DPI = "snapshot/dpi";
inline constexpr const char* KEY_CLIPBOARD = "snapshot/clipboard";
inline constexpr const char* KEY_DIR = "snapshot/dir";

// 0 is the screen's own resolution.
inline constexpr int DPI_SCREEN = 0;
inline constexpr int DEFAULT_DPI = 300;
inline constexpr int DPI_CHOICES[] = {DPI_SCREEN, 40, 72, 300, 600};

struct SnapshotFormat
{
    QString key; // "png", "jpeg", "tiff"
    QString extension;
    QByteArray writer;
    QString label;
    QString note; // untranslated; shown through tr
    bool lossless = true;
    int jpeg_quality = -1;
};

// PNG, JPEG and TIFF, those this build's image writer supports; PNG always.
QList<SnapshotFormat> available_formats();
// The format of a key (trimmed, lower-cased); PNG for anything unknown or
// not writable here.
SnapshotFormat format_for(const QString& key);

SnapshotFormat stored_format();
// 300 when absent, unreadable or not one of DPI_CHOICES.
int stored_dpi();
// True when absent.
bool stored_copies_to_clipboard();

void set_format(const QString& key);
void set_dpi(int dpi);
void set_copies_to_clipboard(bool on);

} // namespace snapshot_settings
