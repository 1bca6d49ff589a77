// Background loading through the real main window: the documents a user
// brings into a case are worked off the preload queue while the window is
// idle, so their pages are waiting in the render cache when asked for.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/lifecycle/preload_service.h"
#include "core/runtime/app_context.h"
#include "core/services/pdf/page_render_service.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace user;

namespace {

bool page_cached(const QString& path, int page)
{
    PDFManager* pdf = context().pdf_manager;
    if (!pdf)
        return false;
    const double dpi = pdf->default_dpi();
    const bool show = pdf->annotations_shown(page, {}, path);
    return !pdf->render_service()->cached(PageRenderKey::of(path, page, dpi, show)).isNull();
}

} // namespace

// A five-page exhibit dropped on the canvas is queued around the page shown;
// left alone, the window works the whole queue off: nothing is pending, the
// exhibit's loading task reads 100 and its later pages are in the cache.
TEST(PreloadJourney, ADroppedExhibitsPagesAreLoadedInTheBackground)
{
    QTemporaryDir files;
    StartedCase started(QStringLiteral("Harrow Mills"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 5.pdf"), 5);
    ASSERT_TRUE(drop_on_canvas(w, view, {pdf}));
    ASSERT_TRUE(wait_for([&] { return rendered_page(view) != nullptr; }));
    PreloadService* preload = context().preload_service;
    ASSERT_NE(preload, nullptr);
    EXPECT_TRUE(wait_for([&] { return preload->pending() == 0 && !preload->is_pumping(); }, 20000))
        << preload->pending() << " units still pending";
    EXPECT_EQ(preload->failed(), 0);
    for (int page = 1; page < 5; ++page)
        EXPECT_TRUE(wait_for([&] { return page_cached(pdf, page); })) << "page " << page << " waits in the cache";
}
