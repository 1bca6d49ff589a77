#pragma once

// A print source key names what one printed page (or one cell of a sheet)
// shows: a PDF page, an image file, a slide or a transcript page. Keys are
// built on durable ids only, so a key keeps naming the same page after
// reordering, a paper change or a restart. Outside this file a key is
// opaque text.

#include <QString>

#include <array>
#include <optional>
#include <stdexcept>

namespace qh::printing {

enum class SourceKind {
    Page,
    Image,
    Slide,
    Transcript,
};

inline constexpr std::array<SourceKind, 4> KINDS = {SourceKind::Page, SourceKind::Image, SourceKind::Slide,
                                                    SourceKind::Transcript};

// "page", "image", "slide", "transcript".
QString to_string(SourceKind kind);
std::optional<SourceKind> source_kind_from_string(const QString& text);

inline constexpr QChar KEY_SEPARATOR = u':';

class SourceKeyError : public std::invalid_argument
{
public:
    explicit SourceKeyError(const QString& message);
};

struct SourceKey
{
    SourceKind kind = SourceKind::Page;
    QString ident;
    std::optional<int> page; // transcript keys only

    // The canonical key text ("transcript:src:7" for "transcript:src:007").
    QString text() const;
    friend bool operator==(const SourceKey&, const SourceKey&) = default;
};

// Each builder throws SourceKeyError for an empty id or one holding ":".
QString page_key(const QString& page_id);
QString image_key(const QString& image_id);
QString slide_key(const QString& slide_id);
// Checks the page (at least 1) before the source id.
QString transcript_key(const QString& source_id, int page);

// Throws SourceKeyError; never for a key a builder made.
SourceKey parse(const QString& key);
bool is_valid(const QString& key) noexcept;

} // namespace qh::printing
