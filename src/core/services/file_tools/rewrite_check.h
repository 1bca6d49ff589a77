#pragma once

#include <QString>

// Whether the scrubber can write a picture again without losing any of it.
namespace rewrite_check {

// Empty when the picture at `path` is one still picture that decodes whole.
// Else the refusal the user reads: an animation (APNG, GIF, WebP) or a file
// of several pictures would keep only its first, and a cut or corrupt one
// would come back whole-looking with a made-up rest. Throws
// std::runtime_error when the file cannot be read as a picture at all.
QString refusal(const QString& path);

} // namespace rewrite_check
