#include "core/settings/snapshot_settings.h"

#include "core/settings/app_settings.h"

#include <QImageWriter>

namespace snapshot_settings {

namespace {

QList<SnapshotFormat> offered()
{
    return {
        {QStringLiteral("png"), QStringLiteral("png"), QByteArrayLiteral("png"), QStringLiteral("PNG"),
         QStringLiteral(QT_TRANSLATE_NOOP("QuillHarbor", "Lossless. The safe default for screen content and text.")),
         true, -1},
        {QStringLiteral("jpeg"), QStringLiteral("jpg"), QByteArrayLiteral("jpeg"), QStringLiteral("JPEG"),
         QStringLiteral(QT_TRANSLATE_NOOP(
             "QuillHarbor", "Much smaller, slightly lossy. Best for emailing a photograph-like capture.")),
         false, 92},
        {QStringLiteral("tiff"), QStringLiteral("tiff"), QByteArrayLiteral("tiff"), QStringLiteral("TIFF"),
         QStringLiteral(
             QT_TRANSLATE_NOOP("QuillHarbor", "Lossless and widely accepted by print shops and exhibit vendors.")),
         true, -1},
    };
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
    return formats.first();
}

SnapshotFormat stored_format()
{
    return format_for(app_settings()->value(QLatin1String(KEY_FORMAT), QStringLiteral("png")).toString());
}

int stored_dpi()
{
    bool ok = false;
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
