/*
 * Recognises page images through a Tesseract engine that is created only when the first image
 * arrives. That first call finds the folder with the language data, loads the module and asks it
 * for an engine; later calls go directly to the engine. Failures on the way are thrown as
 * std::runtime_error, and since engine is then still empty, the next page tries again.
 */
#include "core/services/ocr/tesseract_recognizer.h"

#include "core/services/ocr/ocr_module_api.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

TesseractRecognizer::TesseractRecognizer(QString lang, QString dir)
    : language(std::move(lang)), data_dir(std::move(dir))
{
}

TesseractRecognizer::~TesseractRecognizer() = default;

QString TesseractRecognizer::find_language_data(const QString& language, const QString& data_dir)
{
    // The order sets the priority: the caller's folder, then the environment, then the usual
    // system folders. The first one with a usable file wins.
    QStringList folders;
    if (!data_dir.isEmpty())
        folders << data_dir;
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    // The variable may name the tessdata folder itself or its parent, so both are tried.
    if (!prefix.isEmpty())
        folders << prefix << prefix + QStringLiteral("/tessdata");
    folders << QStringLiteral("/usr/share/tesseract-ocr/5/tessdata")
            << QStringLiteral("/usr/share/tesseract-ocr/4.00/tessdata") << QStringLiteral("/usr/share/tessdata")
            << QStringLiteral("/usr/local/share/tessdata");
    for (const QString& folder : folders) {
        const QFileInfo data(QDir(folder).filePath(language + QStringLiteral(".traineddata")));
        // An empty or unreadable file is passed over, so that a later folder can still supply the
        // language.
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
    if (!engine) {
        // Looked up before the module is loaded, so missing language data is reported without
        // loading its libraries.
        const QString folder = find_language_data(language, data_dir);
        if (folder.isEmpty())
            throw std::runtime_error("no language data for " + language.toStdString());
        QString reason;
        const OcrModuleApi* module = ocr_module(&reason);
        if (!module || !module->create_tesseract)
            throw std::runtime_error("the text recognition module could not be loaded: " + reason.toStdString());
        engine.reset(module->create_tesseract(folder, language));
    }
    return engine->recognize_image(source, dpi, cancel);
}
