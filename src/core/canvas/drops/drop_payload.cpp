/*
 * Turns the mime data of a drag into one Payload and builds the mime data for the program's own
 * drags. Decoding takes the first match in a fixed order: URLs, private formats, text, then image
 * data. The builders write UTF-8 under the private formats that decode reads back, so both sides
 * have to change together. The page path helpers split a case path into its file and a page index.
 */
#include "core/canvas/drops/drop_payload.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace drop_payload {
namespace {

QString text_of(const QMimeData* data, const char* mime)
{
    return QString::fromUtf8(data->data(QString::fromLatin1(mime)));
}

QMimeData* with(const char* mime, const QString& value)
{
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(mime), value.toUtf8());
    return data;
}

} // namespace

// Wider than decode: any text may enter here, while decode still gives Kind::None for a text that
// is neither a page path nor an existing path.
bool is_acceptable(const QMimeData* data)
{
    if (!data)
        return false;
    if (data->hasUrls() || data->hasImage() || data->hasText())
        return true;
    for (const char* mime : {DESIGNATION_CLIP_MIME, CALLOUT_MIME, TRANSCRIPT_SOURCE_MIME, FLAG_MIME, CASE_PATH_MIME}) {
        if (data->hasFormat(QString::fromLatin1(mime)))
            return true;
    }
    return false;
}

Payload decode(const QMimeData* data)
{
    Payload payload;
    if (!data)
        return payload;
    // URLs win over the other formats, so a drag that carries both URLs and text is read as files.
    if (data->hasUrls()) {
        payload.kind = Kind::Files;
        for (const QUrl& url : data->urls())
            payload.paths.append(url.isLocalFile() ? url.toLocalFile() : QString());
        return payload;
    }
    const struct
    {
        const char* mime;
        Kind kind;
    } privates[] = {
        {DESIGNATION_CLIP_MIME, Kind::DesignationClip},
        {CALLOUT_MIME, Kind::Callout},
        {TRANSCRIPT_SOURCE_MIME, Kind::TranscriptSource},
        {FLAG_MIME, Kind::Flag},
        {CASE_PATH_MIME, Kind::CasePath},
    };
    for (const auto& p : privates) {
        if (data->hasFormat(QString::fromLatin1(p.mime))) {
            payload.kind = p.kind;
            payload.value = text_of(data, p.mime);
            // The page suffix is not part of a file name, so a page path skips the existence
            // check. A refused path keeps its value; callers have to go by the kind.
            if (payload.kind == Kind::CasePath &&
                !(payload.value.contains(QStringLiteral("#page=")) || QFileInfo::exists(payload.value))) {
                payload.kind = Kind::None;
            }
            return payload;
        }
    }
    // Plain text acts only as a path: an existing file or folder, or a PDF
    // page path. The panels' own payloads travel in their private formats,
    // so a text from another program cannot stand for one of them.
    if (data->hasText()) {
        const QString text = data->text().trimmed();
        if (!text.isEmpty() && (text.contains(QStringLiteral("#page=")) || QFileInfo::exists(text))) {
            payload.kind = Kind::CasePath;
            payload.value = text;
        }
        return payload;
    }
    if (data->hasImage())
        payload.kind = Kind::ImageData;
    return payload;
}

QString preview_key(const Payload& payload)
{
    switch (payload.kind) {
    case Kind::DesignationClip:
    case Kind::Callout:
    case Kind::CasePath:
        return payload.value;
    default:
        return {};
    }
}

QMimeData* designation_clip(const QString& source_id, const QString& designation_id)
{
    return with(DESIGNATION_CLIP_MIME, source_id + QLatin1Char(':') + designation_id);
}
QMimeData* callout(const QString& object_id) { return with(CALLOUT_MIME, object_id); }
QMimeData* flag(const QString& object_id) { return with(FLAG_MIME, object_id); }
QMimeData* case_path(const QString& path) { return with(CASE_PATH_MIME, path); }

QPointF file_offset(int index) { return QPointF(20.0 * index, 20.0 * index); }

QString page_path_file(const QString& text)
{
    const int at = text.indexOf(QStringLiteral("#page="));
    return at < 0 ? text : text.left(at);
}

int page_path_index(const QString& text)
{
    const int at = text.indexOf(QStringLiteral("#page="));
    if (at < 0)
        return 0;
    bool ok = false;
    // The 6 is the length of "#page=". In "a.pdf#page=3" the mark is at 5, the number starts at
    // 11, and page 3 gives index 2; "#page=0" and "#page=x" give 0.
    const int page = text.mid(at + 6).toInt(&ok);
    return ok && page >= 1 ? page - 1 : 0;
}

bool is_pdf_text(const QString& text)
{
    return text.contains(QStringLiteral("#page=")) || text.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
}

} // namespace drop_payload
