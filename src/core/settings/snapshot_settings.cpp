/*
 * Offers the image formats that can be written here and keeps the snapshot choices in the settings
 * store. The engine's table is reshaped, filtered by what Qt's image writer supports, and then
 * searched by key, so a stored format passes the same filter as a requested one.
 */
#include "core/settings/snapshot_settings.h"

#include "core/settings/app_settings.h"
#include "core/engines/snapshot/formats.h"

#include <QImageWriter>

namespace snapshot_settings {

namespace {

// The engine's table, in the shape the Preferences page reads.
QList<SnapshotFormat> offered()
{
    QList<SnapshotFormat> out;
    // mid(1) drops the extension's leading character, so ".png" becomes "png". A format without a
    // quality value gets -1.
    for (const qh::snapshot::SnapshotFormat& format : qh::snapshot::FORMATS())
        out << SnapshotFormat{format.key,  format.extension.mid(1), format.qt_format.toLower(), format.label,
                              format.note, format.lossless,         format.quality.value_or(-1)};
    return out;
}

void write(const char* key, const QVariant& value)
{
    auto settings = app_settings();
    settings->setValue(QLatin1String(key), value);
    settings->sync();
}

} // namespace

QList<SnapshotFormat> available_formats()
{
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    QList<SnapshotFormat> out;
    for (const SnapshotFormat& format : offered())
        if (format.key == QLatin1String("png") || writable.contains(format.writer))
            out << format;
    return out;
}

SnapshotFormat format_for(const QString& key)
{
    const QString wanted = key.trimmed().toLower();
    const QList<SnapshotFormat> formats = available_formats();
    for (const SnapshotFormat& format : formats)
        if (format.key == wanted)
            return format;
    // first() needs a non-empty list, which the png exemption in available_formats() provides for.
    return formats.first();
}

SnapshotFormat stored_format()
{
    return format_for(app_settings()->value(QLatin1String(KEY_FORMAT), QStringLiteral("png")).toString());
}

int stored_dpi()
{
    bool ok = false;
    // A failed toInt gives 0, which is also DPI_SCREEN, so only the flag tells them apart. A
    // stored 150 parses but is no choice, giving 300.
    const int dpi = app_settings()->value(QLatin1String(KEY_DPI), DEFAULT_DPI).toInt(&ok);
    if (!ok)
        return DEFAULT_DPI;
    for (int choice : DPI_CHOICES)
        if (choice == dpi)
            return dpi;
    return DEFAULT_DPI;
}

bool stored_copies_to_clipboard() { return app_settings()->value(QLatin1String(KEY_CLIPBOARD), true).toBool(); }

void set_format(const QString& key) { write(KEY_FORMAT, key); }
void set_dpi(int dpi) { write(KEY_DPI, dpi); }
void set_copies_to_clipboard(bool on) { write(KEY_CLIPBOARD, on); }

} // namespace snapshot_settings
