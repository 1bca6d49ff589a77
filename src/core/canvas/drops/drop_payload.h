#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>

class QMimeData;

// What can be dropped on the canvas. The program's own drags carry private
// formats; from outside only file URLs count, so a plain text that names a
// path or looks like a command ("designation_clip:...") never acts.
namespace drop_payload {

inline constexpr const char* FLAG_TYPE_MIME = "application/x-quillharbor-flag-type";
inline constexpr const char* DESIGNATION_CLIP_MIME = "application/x-quillharbor-designation-clip";
inline constexpr const char* CALLOUT_MIME = "application/x-quillharbor-callout";
inline constexpr const char* TRANSCRIPT_SOURCE_MIME = "application/x-quillharbor-transcript-source";
inline constexpr const char* FLAG_MIME = "application/x-quillharbor-flag";
inline constexpr const char* CASE_PATH_MIME = "application/x-quillharbor-case-path";

enum class Kind {
    None,
    Files,
    DesignationClip,
    Callout,
    TranscriptSource,
    Flag,
    CasePath,
    ImageData,
};

struct Payload
{
    Kind kind = Kind::None;
    // Files: the URL list's local paths in list order, an empty entry for a
    // URL that is not a local file (it keeps its place in the offsets).
    QStringList paths{};
    // The payload's own value: an id, "source:designation", a case path.
    QString value{};
};

// Whether a drag may enter at all (URLs, an image, text or a private format).
bool is_acceptable(const QMimeData* data);
Payload decode(const QMimeData* data);

// The drag text for sizing a preview: the private payload's value, empty for
// file URLs and outside text.
QString preview_key(const Payload& payload);

// Builders for the program's drag sources.
QMimeData* designation_clip(const QString& source_id, const QString& designation_id);
QMimeData* callout(const QString& object_id);
QMimeData* flag(const QString& object_id);
QMimeData* case_path(const QString& path);

// Where the i-th file of a drop lands (counted from 0).
QPointF file_offset(int index);

// A case path "file.pdf#page=3": the file part and the page index from 0
// (0 when absent or not a number).
QString page_path_file(const QString& text);
int page_path_index(const QString& text);
bool is_pdf_text(const QString& text);

} // namespace drop_payload
