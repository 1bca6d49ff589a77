#include "core/engines/ocr/ocr_geometry.h"
#include "core/engines/ocr/word_sanitize.h"
#include "core/engines/pdf/page_space.h"
#include "core/services/ocr/ocr_module_api.h"
#include "core/services/ocr/tesseract_recognizer.h"

#include <QFile>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <tuple>

// Tesseract and Poppler behind the module boundary: together they link about
// fifty libraries the program does not need until a page is read.

namespace {

bool cancelled(void* flag, int) { return static_cast<const std::atomic<bool>*>(flag)->load(); }

// One engine per worker; the language model is loaded at its first page.
class TesseractEngine final : public ocr::Recognizer
{
public:
    TesseractEngine(QString folder_value, QString language_value)
        : m_folder(std::move(folder_value)), m_language(std::move(language_value))
    {
    }
    ~TesseractEngine() override
    {
        if (m_api)
            m_api->End();
    }

    QString engine_id() const override { return QStringLiteral("tesseract-") + m_language; }

    ocr::Words recognize(const QByteArray& png, double dpi, const std::atomic<bool>& cancel) override
    {
        QImage image;
        if (!image.loadFromData(png, "PNG"))
            throw std::runtime_error("the page image could not be decoded");
        return recognize_image(image, dpi, cancel);
    }

    ocr::Words recognize_image(const QImage& source, double dpi, const std::atomic<bool>& cancel) override
    {
        if (source.isNull())
            throw std::runtime_error("empty page image");
        if (!m_api) {
            auto made = std::make_unique<tesseract::TessBaseAPI>();
            if (made->Init(QFile::encodeName(m_folder).constData(), m_language.toUtf8().constData(),
                           tesseract::OEM_LSTM_ONLY) != 0)
                throw std::runtime_error("the engine could not load its language data");
            made->SetVariable("debug_file", "/dev/null");
            made->SetPageSegMode(tesseract::PSM_AUTO);
            m_api = std::move(made);
        }
        const QImage gray = source.convertToFormat(QImage::Format_Grayscale8);
        // The tesseract command's own segmentation: it finds the blocks of
        // any layout, lines that run down a page put in sideways among them.
        // Only a page it reads badly (text turned the other way, or upside
        // down, reads as low-confidence junk) is read once more, turned half
        // round: lines that ran up the page then run down it, an upside-down
        // page stands upright, and the better reading is kept. That second
        // reading costs what the first does; orientation detection
        // (PSM_AUTO_OSD) costs half as much again on every page it reads,
        // and finds the same words at the same places.
        Pass pass = read(gray, dpi, false, cancel);
        if (!cancel.load() && !pass.reads_well()) {
            Pass turned = read(gray.mirrored(true, true), dpi, true, cancel);
            if (turned.mean_confidence() > pass.mean_confidence())
                pass = std::move(turned);
        }
        if (cancel.load())
            return {};
        return ocr::sanitize_words(pass.words, 0.0, 0.0, TesseractRecognizer::MIN_SCORE);
    }

private:
    struct Pass
    {
        ocr::Words words;
        double confidence_sum = 0;

        double mean_confidence() const { return words.isEmpty() ? 0.0 : confidence_sum / double(words.size()); }
        // Most of a page of real text reads at 0.8 and more (clean type at
        // 0.95); turned text read as if upright at 0.2 to 0.5, typewriter
        // lines turned the other way just over 0.5.
        bool reads_well() const { return mean_confidence() >= READS_WELL; }
    };
    static constexpr double READS_WELL = 0.6;

    // One recognition of the page, or of the page turned half round (its
    // words' boxes turned back onto the page as given); the words
    // unfiltered, in point space.
    Pass read(const QImage& gray, double dpi, bool half_turned, const std::atomic<bool>& cancel)
    {
        // Setting the image drops the last pass's layout, so a second pass
        // segments afresh.
        m_api->SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
        m_api->SetSourceResolution(int(dpi + 0.5));
        tesseract::ETEXT_DESC monitor;
        monitor.cancel = &cancelled;
        monitor.cancel_this = const_cast<std::atomic<bool>*>(&cancel);
        Pass pass;
        if (m_api->Recognize(&monitor) != 0) {
            m_api->Clear();
            if (cancel.load())
                return pass;
            throw std::runtime_error("recognition failed");
        }
        std::unique_ptr<tesseract::ResultIterator> it(m_api->GetIterator());
        if (it) {
            do {
                if (it->Empty(tesseract::RIL_WORD))
                    continue;
                std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
                int left = 0, top = 0, right = 0, bottom = 0;
                if (!text || !it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
                    continue;
                if (half_turned) {
                    const int width = gray.width();
                    const int height = gray.height();
                    std::tie(left, top, right, bottom) = std::tuple{width - right, height - bottom, width - left,
                                                                    height - top};
                }
                const double confidence = it->Confidence(tesseract::RIL_WORD) / 100.0;
                pass.words.append(
                    ocr::word_from_pixels(QString::fromUtf8(text.get()), left, top, right, bottom, dpi, confidence));
                pass.confidence_sum += confidence;
            } while (it->Next(tesseract::RIL_WORD));
        }
        m_api->Clear();
        return pass;
    }

    QString m_folder;
    QString m_language;
    std::unique_ptr<tesseract::TessBaseAPI> m_api;
};

void quiet(const std::string&, void*) {}

PageSpace space_of(const poppler::page& page)
{
    const poppler::rectf box = page.page_rect(poppler::crop_box);
    int rotation = 0;
    switch (page.orientation()) {
    case poppler::page::landscape:
        rotation = 90;
        break;
    case poppler::page::upside_down:
        rotation = 180;
        break;
    case poppler::page::seascape:
        rotation = 270;
        break;
    case poppler::page::portrait:
        break;
    }
    return PageSpace(QRectF(box.left(), box.top(), box.width(), box.height()), rotation);
}

class PopplerDocumentReader final : public OcrDocumentReader
{
public:
    explicit PopplerDocumentReader(std::unique_ptr<poppler::document> document) : doc(std::move(document)) {}

    int page_count() const override { return doc->pages(); }

    std::optional<QString> page_text(int index) const override
    {
        if (index < 0 || index >= doc->pages())
            return std::nullopt;
        std::unique_ptr<poppler::page> page(doc->create_page(index));
        if (!page)
            return std::nullopt;
        const poppler::byte_array utf8 = page->text().to_utf8();
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    }

    QSizeF page_size(int index) const override
    {
        if (index < 0 || index >= doc->pages())
            return {};
        std::unique_ptr<poppler::page> page(doc->create_page(index));
        if (!page)
            return {};
        return space_of(*page).shown_size();
    }

    std::optional<text_index::PageWords> page_words(int index) const override
    {
        if (index < 0 || index >= doc->pages())
            return std::nullopt;
        std::unique_ptr<poppler::page> page(doc->create_page(index));
        if (!page)
            return std::nullopt;
        // Poppler lays the text out on the page as it is shown (crop box,
        // turned), as the page's raster is: the boxes need no mapping.
        text_index::PageWords words;
        for (const poppler::text_box& box : page->text_list()) {
            const poppler::byte_array utf8 = box.text().to_utf8();
            text_index::TextWord word;
            word.text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
            const poppler::rectf r = box.bbox();
            word.box = QRectF(r.left(), r.top(), r.width(), r.height());
            word.space_after = box.has_space_after();
            word.upright = box.rotation() == 0;
            // One edge per UTF-16 unit; a character outside the BMP (two units) or a
            // script whose glyphs do not match its characters leaves the edges out.
            const qsizetype glyphs = word.text.toUcs4().size();
            if (word.upright && glyphs == word.text.size()) {
                for (qsizetype i = 0; i < glyphs; ++i) {
                    const poppler::rectf c = box.char_bbox(size_t(i));
                    if (c.width() <= 0 && c.height() <= 0) {
                        word.right_edges.clear(); // poppler has fewer glyphs than characters
                        break;
                    }
                    word.right_edges.append(c.right());
                }
            }
            words.append(std::move(word));
        }
        return words;
    }

private:
    std::unique_ptr<poppler::document> doc;
};

OcrDocumentReader* open_poppler(const QString& path)
{
    static std::once_flag silenced;
    // Damaged files are common in a case; their complaints belong in our log, not on stderr.
    std::call_once(silenced, [] { poppler::set_debug_error_function(&quiet, nullptr); });
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(QFile::encodeName(path).toStdString()));
    if (!doc || doc->is_locked())
        return nullptr;
    return new PopplerDocumentReader(std::move(doc));
}

} // namespace

extern "C" Q_DECL_EXPORT const OcrModuleApi* qh_ocr_module_api()
{
    static const OcrModuleApi api{
        OCR_MODULE_ABI,
        [](const QString& folder, const QString& language) -> ocr::Recognizer* {
            return new TesseractEngine(folder, language);
        },
        &open_poppler,
    };
    return &api;
}
