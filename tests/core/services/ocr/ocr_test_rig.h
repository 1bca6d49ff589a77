#pragma once

// A service on a real case file, rendering real PDFs with Qt Pdf.
#include "core/services/ocr/ocr_service.h"
#include "core/services/pdf/pdf_document.h"

#include <QImage>

#include <atomic>
#include <memory>

// Pages rasterised through the program's own document class, counted.
struct CountingRender
{
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<QList<int>> pages = std::make_shared<QList<int>>();
    std::shared_ptr<QList<QSize>> sizes = std::make_shared<QList<QSize>>();

    OcrService::RenderPage function() const
    {
        auto count = calls;
        auto seen = pages;
        auto made = sizes;
        return [count, seen, made](const QString& path, int page, double dpi) -> QImage {
            ++*count;
            seen->append(page);
            std::shared_ptr<PdfDocument> doc = open_pdf(path);
            QImage image = doc ? doc->render_page_qimage(page, dpi, false) : QImage();
            made->append(image.size());
            return image;
        };
    }
};

// Finds one word per page, wherever it is; `block_from` pages wait for the
// cancel flag (a page still being read when the user switches cases), or,
// with `deaf`, for `release` alone (an engine that never checks the flag).
class FakeRecognizer : public ocr::Recognizer
{
public:
    explicit FakeRecognizer(QString id = QStringLiteral("fake-1"), int block_from = -1)
        : id(std::move(id)), block_from(block_from)
    {
    }
    QString engine_id() const override { return id; }
    ocr::Words recognize(const QByteArray&, double, const std::atomic<bool>&) override { return {}; }
    ocr::Words recognize_image(const QImage&, double, const std::atomic<bool>& cancel) override
    {
        const int page = calls++;
        if (block_from >= 0 && page >= block_from) {
            running = true;
            while (deaf ? !release.load() : !cancel.load())
                QThread::msleep(1); // a stand-in for an engine polling its cancel callback
            saw_cancel = cancel.load();
            running = false;
            return {};
        }
        return {ocr::Word{QStringLiteral("word%1").arg(page), 10, 10, 60, 30, 0.9}};
    }
    QString id;
    int block_from;
    std::atomic<int> calls{0};
    std::atomic<bool> saw_cancel{false};
    std::atomic<bool> deaf{false};
    std::atomic<bool> release{false};
    std::atomic<bool> running{false};
};
