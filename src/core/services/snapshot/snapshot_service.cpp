/*
 * Takes a picture of a widget, the screen or a region and turns it into an image file, with an
 * optional clipboard copy. The capture methods check their input, count the use and pass the
 * picture to save_image(), which scales it, reserves a free name and hands the encoding to a pool
 * thread. The result comes back to the application's thread as a queued call, where the name is
 * released and the outcome is signalled. Rendering and writing can both outlive the service, so
 * their callbacks hold a QPointer to it and test that before use.
 */
#include "core/services/snapshot/snapshot_service.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/snapshot/naming.h"
#include "core/engines/snapshot/scaling.h"
#include "core/runtime/translation.h"
#include "core/storage/part_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>

#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("core.services.snapshot"));

namespace snap = qh::snapshot;

} // namespace

QString to_string(SnapshotMode mode)
{
    switch (mode) {
    case SnapshotMode::Region:
        return QStringLiteral("region");
    case SnapshotMode::Fullscreen:
        return QStringLiteral("fullscreen");
    case SnapshotMode::Window:
        break;
    }
    return QStringLiteral("window");
}

SnapshotMode snapshot_mode_from_string(const QString& text)
{
    // Compares against to_string() instead of a second table, so the two directions cannot drift
    // apart. The match is exact and case-sensitive.
    for (SnapshotMode mode : SNAPSHOT_MODES)
        if (to_string(mode) == text)
            return mode;
    return SnapshotMode::Window;
}

QString snapshot_action_id(SnapshotMode mode) { return QStringLiteral("snapshot.") + to_string(mode); }

QString refusal_code(SnapshotRefusal refusal)
{
    switch (refusal) {
    case SnapshotRefusal::NoTarget:
        return QStringLiteral("no_target");
    case SnapshotRefusal::EmptyTarget:
        return QStringLiteral("empty_target");
    case SnapshotRefusal::Render:
        return QStringLiteral("render");
    case SnapshotRefusal::Unwritable:
        return QStringLiteral("unwritable");
    case SnapshotRefusal::NoScreen:
        return QStringLiteral("no_screen");
    }
    // Reached only by a value outside the enumeration; the switch has no default, so a compiler
    // can warn when a new refusal is left out.
    return QStringLiteral("render");
}

// Matches the codes of refusal_code() by text, so a new or renamed code must be changed in both
// functions.
QString refusal_text(const QString& code)
{
    if (code == QLatin1String("no_target"))
        return qh::tr("Click the canvas or a panel first, then take the snapshot.");
    if (code == QLatin1String("empty_target"))
        return qh::tr("There is nothing on screen to capture there.");
    if (code == QLatin1String("render"))
        return qh::tr("The snapshot could not be drawn. Try a lower resolution in Preferences ▸ Snapshots.");
    if (code == QLatin1String("unwritable"))
        return qh::tr("The snapshot could not be saved. Check the folder in Preferences ▸ Snapshots.");
    if (code == QLatin1String("no_screen"))
        return qh::tr("The screen could not be captured. Another application may be blocking screen capture.");
    return qh::tr("The snapshot could not be taken.");
}

SnapshotService::SnapshotService(SnapshotCollaborators collaborators, QObject* parent)
    : QObject(parent), m_with(std::move(collaborators))
{
}

void SnapshotService::refuse(SnapshotRefusal refusal)
{
    const QString code = refusal_code(refusal);
    logger.info(QStringLiteral("snapshot refused: %1").arg(code));
    emit refused(code);
}

// Called once the input has passed its checks but before the file is written, so a capture that
// fails later is still counted.
void SnapshotService::count(SnapshotMode mode)
{
    // Counting never costs the capture.
    try {
        if (m_with.record_usage)
            m_with.record_usage(snapshot_action_id(mode));
    } catch (const std::exception&) {
        logger.debug(QStringLiteral("snapshot: could not record the capture"));
    }
}

void SnapshotService::capture_window()
{
    // Without a resolver the default target has a null widget and ends as no_target, the same as
    // when nothing capturable has focus.
    const SnapshotTarget target = m_with.resolve_target ? m_with.resolve_target() : SnapshotTarget{};
    if (!target.widget) {
        logger.info(QStringLiteral("snapshot: nothing capturable is focused"));
        refuse(SnapshotRefusal::NoTarget);
        return;
    }
    capture_window(target);
}

void SnapshotService::capture_window(const SnapshotTarget& chosen)
{
    QWidget* target = chosen.widget;
    if (!target) {
        refuse(SnapshotRefusal::NoTarget);
        return;
    }
    if (target->width() <= 0 || target->height() <= 0) {
        refuse(SnapshotRefusal::EmptyTarget);
        return;
    }
    count(SnapshotMode::Window);
    const int dpi = m_with.dpi ? m_with.dpi() : snap::DPI_SCREEN;
    // Stays at 1.0 when scale_for_dpi() throws for the configured dpi: an unusable setting costs
    // the scaling, not the capture.
    double scale = 1.0;
    try {
        scale = snap::scale_for_dpi(dpi);
    } catch (const std::exception&) {
    }
    // Copied out of the target now, because the render callback may run later, when the widget and
    // the caller's target may be gone.
    const QString kind = chosen.kind;
    const QString name = chosen.name.isEmpty() ? QString::fromLatin1(target->metaObject()->className()) : chosen.name;
    if (!m_with.render) {
        refuse(SnapshotRefusal::Render);
        return;
    }
    QPointer<SnapshotService> guard(this);
    m_with.render(target, scale, [guard, dpi, kind, name](const QImage& image) {
        if (!guard)
            return;
        if (image.isNull()) {
            logger.warning(QStringLiteral("snapshot render failed: %1").arg(QStringLiteral("empty picture")));
            guard->refuse(SnapshotRefusal::Render);
            return;
        }
        logger.info(QStringLiteral("snapshot: captured the %1 (%2)").arg(kind, name));
        // The render already has the wanted size.
        guard->save_image(image, dpi, std::nullopt, false);
    });
}

void SnapshotService::capture_fullscreen()
{
    const QPixmap grab = m_with.grab_screen ? m_with.grab_screen() : QPixmap();
    if (grab.isNull()) {
        logger.warning(QStringLiteral("could not grab the screen: %1").arg(QStringLiteral("empty grab")));
        refuse(SnapshotRefusal::Render);
        return;
    }
    count(SnapshotMode::Fullscreen);
    // With no dpi given, save_image() reads the setting itself. A grab comes in screen pixels, so
    // it is resampled there, unlike a window render that was drawn at its final scale.
    save_image(grab.toImage(), std::nullopt, std::nullopt, true);
}

void SnapshotService::capture_region(const QPixmap& picture)
{
    if (picture.isNull()) {
        refuse(SnapshotRefusal::Render);
        return;
    }
    count(SnapshotMode::Region);
    save_image(picture.toImage(), std::nullopt, std::nullopt, true);
}

void SnapshotService::save_image(const QImage& source, std::optional<int> dpi_given,
                                 std::optional<snap::SnapshotFormat> format_given, bool resample)
{
    if (source.isNull()) {
        refuse(SnapshotRefusal::Render);
        return;
    }
    // A given dpi or format wins over the setting, and a missing collaborator falls back to
    // DPI_SCREEN and PNG.
    const int dpi = dpi_given.value_or(m_with.dpi ? m_with.dpi() : snap::DPI_SCREEN);
    const snap::SnapshotFormat format = format_given.value_or(m_with.format ? m_with.format() : snap::PNG());
    QImage image = source;
    // Size in output pixels: a ratio as well would make every reader scale twice.
    image.setDevicePixelRatio(1.0);
    if (resample) {
        double scale = 1.0;
        try {
            scale = snap::resample_scale(dpi);
        } catch (const std::exception&) {
        }
        // A scale of 0.5 turns 1920x1080 into 960x540. The cast truncates, so a strip one pixel
        // high would come out as 0 and lose the whole picture; the lower bound of 1 prevents that.
        // A scale of 1.0 or more leaves the grab as it is.
        if (scale < 1.0)
            image = image.scaled(std::max(1, int(image.width() * scale)), std::max(1, int(image.height() * scale)),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const std::optional<QString> folder = m_with.ensure_dir ? m_with.ensure_dir() : std::nullopt;
    if (!folder) {
        refuse(SnapshotRefusal::Unwritable);
        return;
    }
    const QDir dir(*folder);
    const QDateTime when = m_with.clock ? m_with.clock() : QDateTime::currentDateTime();
    // A name is taken when its file exists or is still being written. Of two captures in quick
    // succession, the second would not find the first's file on disk yet; m_writing makes it see
    // that name as taken.
    const QString name = snap::snapshot_filename(
        when,
        [&](const QString& candidate) {
            const QString path = dir.filePath(candidate);
            return QFileInfo::exists(path) || m_writing.contains(path);
        },
        format.extension);
    const QString path = dir.filePath(name);
    // Reserved before the job starts, and released in the queued call below. Both happen on the
    // GUI thread as long as save_image() is called there, so the set needs no lock.
    m_writing.insert(path);
    // A large PNG takes a second to encode: written off the GUI thread.
    QPointer<SnapshotService> guard(this);
    // Captures by value, and stamp_and_save() is static: the job uses no service state and
    // finishes the file even when the service is destroyed meanwhile.
    QThreadPool::globalInstance()->start([guard, image, path, dpi, format] {
        const bool written = stamp_and_save(image, path, dpi, format);
        // Posted to the application object because the guard may only be tested and used on the
        // service's thread; on the pool thread the service could vanish between the two.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, image, path, written] {
                if (!guard)
                    return;
                // Released on success and failure alike: a written file now blocks the name by
                // existing, and a failed one frees it for the next capture.
                guard->m_writing.remove(path);
                if (!written) {
                    logger.warning(QStringLiteral("could not write the snapshot: %1").arg(redact_path(path)));
                    guard->refuse(SnapshotRefusal::Unwritable);
                    return;
                }
                // Only a written file replaces what the user had on the
                // clipboard; a refusing clipboard never costs the file.
                guard->copy_to_clipboard(image);
                logger.info(QStringLiteral("snapshot saved: %1").arg(redact_path(path)));
                emit guard->captured(path);
            },
            Qt::QueuedConnection);
    });
}

void SnapshotService::copy_to_clipboard(const QImage& image)
{
    // The setting is asked here, after the write, so a change made while the file was being
    // encoded already counts.
    if (!m_with.copy_to_clipboard || !m_with.copies_to_clipboard || !m_with.copies_to_clipboard())
        return;
    try {
        m_with.copy_to_clipboard(image);
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("could not copy the snapshot to the clipboard: %1")
                         .arg(redact_text(QString::fromUtf8(e.what()))));
    }
}

// Takes the image by value because the stamp and the JPEG conversion alter it; the clipboard later
// receives the caller's unconverted picture.
bool SnapshotService::stamp_and_save(QImage image, const QString& path, int dpi, const snap::SnapshotFormat& format)
{
    if (image.isNull())
        return false;
    // Image files store density per metre, so 96 dpi is about 3780. Zero means dots_per_metre()
    // threw, and the image then keeps the density it came with.
    int per_metre = 0;
    try {
        per_metre = snap::dots_per_metre(dpi);
    } catch (const std::exception&) {
    }
    if (per_metre != 0) {
        image.setDotsPerMeterX(per_metre);
        image.setDotsPerMeterY(per_metre);
    }
    // JPEG carries no transparency.
    if (!format.lossless)
        image = image.convertToFormat(QImage::Format_RGB888);
    // The program's one part-file writer: the final name holds a whole file
    // or nothing, a name taken meanwhile is never replaced, and the parts of
    // a writer killed earlier are swept first.
    try {
        part_file::remove_stale(QFileInfo(path).absolutePath());
        part_file::PartWriter part(path);
        // The format is named explicitly, so the encoding does not hang on the part file's name.
        // Without a quality in the format, the writer's default applies.
        QImageWriter writer(&part.file(), format.qt_format);
        if (format.quality)
            writer.setQuality(*format.quality);
        if (!writer.write(image)) {
            part.discard();
            return false;
        }
        // The commit can still fail after a good encode, so its result is the answer. Exceptions
        // become false because this runs in a pool job, where one escaping would end the program.
        return part.commit();
    } catch (const std::exception&) {
        return false;
    }
}
