#pragma once

#include "core/engines/ocr/word.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>

#include <atomic>

namespace ocr {

inline constexpr const char* NULL_ENGINE_ID = "null";

// What every recognition engine offers. `recognize` runs on the OCR worker
// thread with plain bytes and keeps nothing of the GUI thread; it returns the
// page's words in points (converted with word_from_pixels at `dpi`), in
// reading order. A page without text is an empty list; a real failure
// throws. `cancel` is raised by the GUI thread to stop a page mid-way: the
// engine polls it and returns early (what it returns is then dropped).
class Recognizer
{
public:
    virtual ~Recognizer() = default;
    virtual QString engine_id() const = 0;
    virtual Words recognize(const QByteArray& png, double dpi, const std::atomic<bool>& cancel) = 0;
    // The same for a raster already in memory; engines that read pixels
    // override it to skip the PNG round trip.
    virtual Words recognize_image(const QImage& image, double dpi, const std::atomic<bool>& cancel)
    {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG", 100);
        return recognize(png, dpi, cancel);
    }
};

// Used when no engine is available: finds no text.
class NullRecognizer final : public Recognizer
{
public:
    QString engine_id() const override { return QString::fromLatin1(NULL_ENGINE_ID); }
    Words recognize(const QByteArray&, double, const std::atomic<bool>&) override { return {}; }
    Words recognize_image(const QImage&, double, const std::atomic<bool>&) override { return {}; }
};

// Whether an engine id is the null recogniser's (empty counts too): its pages
// are never stored.
bool is_null_engine(const QString& engine_id);

} // namespace ocr
