#pragma once

#include "core/engines/ocr/recognizer.h"

#include <QString>

#include <memory>

// libtesseract behind the recogniser interface. The engine is made on the
// worker thread at its first page (loading the module and the language model
// takes a while); words below MIN_SCORE confidence are dropped.
class TesseractRecognizer final : public ocr::Recognizer
{
public:
    static constexpr double MIN_SCORE = 0.3;

    explicit TesseractRecognizer(QString language = QStringLiteral("eng"), QString data_dir = {});
    ~TesseractRecognizer() override;

    QString engine_id() const override { return QStringLiteral("tesseract-") + language; }
    ocr::Words recognize(const QByteArray& png, double dpi, const std::atomic<bool>& cancel) override;
    ocr::Words recognize_image(const QImage& image, double dpi, const std::atomic<bool>& cancel) override;

    // The folder holding `<language>.traineddata`, or empty: checks the files
    // only, without loading the engine.
    static QString find_language_data(const QString& language, const QString& data_dir = {});

private:
    QString language;
    QString data_dir;
    std::unique_ptr<ocr::Recognizer> engine;
};
