#include "core/services/ocr/tesseract_recognizer.h"

#include "core/engines/ocr/ocr_geometry.h"
#include "core/engines/ocr/word_sanitize.h"

#include <QDir>
#include <QFileInfo>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <stdexcept>

namespace {

bool cancelled(void* flag, int) { return static_cast<const std::atomic<bool>*>(flag)->load(); }

} // namespace

TesseractRecognizer::TesseractRecognizer(QString lang, QString dir)
    : language(std::move(lang)), data_dir(std::move(dir))
{
}

TesseractRecognizer::~TesseractRecognizer()
{
    if (api)
        api->End();
}

QString TesseractRecognizer::find_language_data(const QString& language, const QString& data_dir)
{
    QStringList folders;
    if (!data_dir.isEmpty())
        folders << data_dir;
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    if (!prefix.isEmpty())
        folders << prefix << prefix + QStringLiteral("/tessdata");
    folders << QStringLiteral("/usr/share/tesseract-ocr/5/tessdata")
            << QStringLiteral("/usr/share/tesseract-ocr/4.00/tessdata") << QStringLiteral("/usr/share/tessdata")
            << QStringLiteral("/usr/local/share/tessdata");
    for (const QString& folder : folders) {
        const QFileInfo data(QDir(folder).filePath(language + QStringLiteral(".traineddata")));
        if (data.isFile() && data.isReadable() && data.size() > 0)
            return data.absolutePath();
    }
    return {};
}

ocr::Words TesseractRecognizer::recognize(const QByteArray& png, double dpi, const std::atomic<bool>& cancel)
{
    QImage image;
    if (!image.loadFromData(png, "PNG"))
        throw std::runtime_error("the page image could not be decoded");
    return recognize_image(image, dpi, cancel);
}

ocr::Words TesseractRecognizer::recognize_image(const QImage& source, double dpi, const std::atomic<bool>& cancel)
{
    if (source.isNull())
        throw std::runtime_error("empty page image");
    if (!api) {
        const QString folder = find_language_data(language, data_dir);
        if (folder.isEmpty())
            throw std::runtime_error("no language data for " + language.toStdString());
        auto made = std::make_unique<tesseract::TessBaseAPI>();
        if (made->Init(QFile::encodeName(folder).constData(), language.toUtf8().constData(),
                       tesseract::OEM_LSTM_ONLY) != 0)
            throw std::runtime_error("the engine could not load its language data");
        made->SetVariable("debug_file", "/dev/null");
        api = std::move(made);
    }
    const QImage gray = source.convertToFormat(QImage::Format_Grayscale8);
    api->SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
    api->SetSourceResolution(int(dpi + 0.5));
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &cancelled;
    monitor.cancel_this = const_cast<std::atomic<bool>*>(&cancel);
    if (api->Recognize(&monitor) != 0) {
        api->Clear();
        if (cancel.load())
            return {};
        throw std::runtime_error("recognition failed");
    }
    ocr::Words words;
    std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
    if (it) {
        do {
            if (it->Empty(tesseract::RIL_WORD))
                continue;
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
            int left = 0, top = 0, right = 0, bottom = 0;
            if (!text || !it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
                continue;
            words.append(ocr::word_from_pixels(QString::fromUtf8(text.get()), left, top, right, bottom, dpi,
                                               it->Confidence(tesseract::RIL_WORD) / 100.0));
        } while (it->Next(tesseract::RIL_WORD));
    }
    api->Clear();
    return ocr::sanitize_words(words, 0.0, 0.0, MIN_SCORE);
}
