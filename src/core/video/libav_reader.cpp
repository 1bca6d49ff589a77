/*
 * Opens local files for picture and sound decoding through an engine module loaded on demand. Both
 * readers take the same path: the file name is checked and turned into a URL, the module's
 * function table is fetched, and a new decoder is made and opened. A reader holds a decoder only
 * after a successful open; without one, its other calls give empty results. Error texts from the
 * module are redacted before they are handed on.
 */
#include "core/video/libav_reader.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/engine_module.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <mutex>
#include <optional>

namespace {

Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("core.video.libav"));
    return l;
}

void log_av_line(const char* line) { log().debug(redact_text(QString::fromUtf8(line).trimmed())); }

// The libav module, loaded at the first reader; null when it is missing.
const LibavModuleApi* libav_module(QString* error)
{
    // A table without create_decoder is refused. The sound entry is checked in
    // LibavAudioReader::open() instead, so a module lacking it can still give pictures.
    return engine_module::table<LibavModuleApi>(LIBAV_MODULE_NAME, LIBAV_MODULE_ENTRY, LIBAV_MODULE_ABI, "video", error,
                                                [](const LibavModuleApi& found) {
                                                    if (!found.create_decoder)
                                                        return false;
                                                    if (found.set_log_sink)
                                                        found.set_log_sink(&log_av_line);
                                                    return true;
                                                });
}

void set_error(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// The file: URL the engine opens, for a local file only: no URL, no "-"
// for standard input; none, with the reason, for anything else.
std::optional<QByteArray> local_file_url(const QString& path, QString* error)
{
    const QFileInfo info(path);
    // isFile() is also false for folders and missing paths, so those are refused here too.
    if (path.isEmpty() || path == QLatin1String("-") || path.contains(QLatin1String("://")) || !info.isFile()) {
        set_error(error, QStringLiteral("not a local file: %1").arg(redact_path(path)));
        return std::nullopt;
    }
    // The path is made absolute and cleaned, and is not percent-encoded: "clips/../a.mp4" under
    // /srv becomes "file:/srv/a.mp4".
    return "file:" + QDir::cleanPath(info.absoluteFilePath()).toUtf8();
}

} // namespace

LibavReader::LibavReader() = default;

LibavReader::~LibavReader() = default;

bool LibavReader::open(const QString& path, QString* error)
{
    // Closing first means a failed open leaves the reader closed rather than still on the previous
    // file.
    close();
    const std::optional<QByteArray> url = local_file_url(path, error);
    if (!url)
        return false;
    QString reason;
    const LibavModuleApi* api = libav_module(&reason);
    if (!api) {
        set_error(error, QStringLiteral("the video engine could not be loaded: %1").arg(redact_text(reason)));
        return false;
    }
    m_decoder.reset(api->create_decoder());
    if (!m_decoder || !m_decoder->open(*url, &reason)) {
        set_error(error, redact_text(reason));
        m_decoder.reset();
        return false;
    }
    return true;
}

void LibavReader::close() { m_decoder.reset(); }

bool LibavReader::is_open() const { return m_decoder && m_decoder->is_open(); }

const MediaFacts& LibavReader::facts() const
{
    // Static, so a closed reader has something lasting to refer to. Do not keep a reference from
    // an open reader past close() or another open(), which drop its decoder.
    static const MediaFacts none;
    return m_decoder ? m_decoder->facts() : none;
}

std::optional<DecodedFrame> LibavReader::next()
{
    if (!is_open())
        return std::nullopt;
    return m_decoder->next();
}

std::optional<DecodedFrame> LibavReader::seek(qint64 ms)
{
    if (!is_open())
        return std::nullopt;
    // LibavPlayerWorker shows the frame returned here and then calls next(), so it counts on
    // next() going on from the one after.
    return m_decoder->seek(ms);
}

std::optional<MediaFacts> LibavReader::probe(const QString& path, QString* error)
{
    LibavReader reader;
    if (!reader.open(path, error))
        return std::nullopt;
    // Copied into the result before the local reader and its decoder are destroyed.
    return reader.facts();
}

// Each call opens the file, seeks and closes again, so a run of pictures from one file is cheaper
// through a reader kept open.
QImage LibavReader::frame_image(const QString& path, qint64 ms)
{
    LibavReader reader;
    if (!reader.open(path))
        return {};
    const std::optional<DecodedFrame> f = reader.seek(ms);
    return f ? f->frame.toImage() : QImage();
}

LibavAudioReader::LibavAudioReader() = default;

LibavAudioReader::~LibavAudioReader() = default;

bool LibavAudioReader::open(const QString& path, int sample_rate, int channels, QString* error)
{
    close();
    const std::optional<QByteArray> url = local_file_url(path, error);
    if (!url)
        return false;
    QString reason;
    const LibavModuleApi* api = libav_module(&reason);
    if (!api || !api->create_audio_decoder) {
        set_error(error, QStringLiteral("the video engine could not be loaded: %1").arg(redact_text(reason)));
        return false;
    }
    m_decoder.reset(api->create_audio_decoder());
    if (!m_decoder || !m_decoder->open(*url, sample_rate, channels, &reason)) {
        set_error(error, redact_text(reason));
        m_decoder.reset();
        return false;
    }
    // Set only on success and left alone by close(), so they describe the last sound opened, not
    // whether one is open now.
    m_rate = sample_rate;
    m_channels = channels;
    return true;
}

void LibavAudioReader::close() { m_decoder.reset(); }

bool LibavAudioReader::is_open() const { return m_decoder && m_decoder->is_open(); }

// is_open() is tested first, so a closed reader answers false without touching the null decoder.
bool LibavAudioReader::seek(qint64 ms) { return is_open() && m_decoder->seek(ms); }

std::optional<DecodedAudio> LibavAudioReader::next()
{
    if (!is_open())
        return std::nullopt;
    return m_decoder->next();
}
