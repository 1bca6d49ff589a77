/*
 * Saves page rows through the store, then reads them back as page lists, document statuses and
 * done-page indices. One project stays open throughout, so each step builds on the rows left by
 * the one before.
 */
#include "core/storage/ocr_store.h"
#include "storage_fixture.h"

#include <gtest/gtest.h>

TEST(OcrStore, PagesVerdictsEnginesAndClearing)
{
    StorageFixture f;
    f.open_case();
    OcrStore& ocr = f.db().ocr();
    const QString doc = "Exhibits/a.pdf";
    // An empty batch must not reach the database, so the write counter stays at 0.
    ocr.ocr_save_pages({});
    EXPECT_EQ(f.writes, 0);
    ocr.ocr_save_pages({{doc, 2, "pending", "A", {}, 1.0, 10}});
    // Page 2 is already stored as pending, so this save must replace its row: three pages result,
    // not four. The batch runs 2, 0, 1, yet index 2 below must be page 2.
    ocr.ocr_save_pages({{doc, 2, "done", "A", "words-2", 2.0, 20},
                        {doc, 0, "done", "A", "w0", 2.0, 20},
                        {doc, 1, "done", "A", "w1", 2.0, 20}});
    QVariantList pages = ocr.ocr_get_pages(doc);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[2].toMap().value("status").toString(), QStringLiteral("done"));
    EXPECT_EQ(pages[2].toMap().value("words").toByteArray(), QByteArray("words-2"));
    EXPECT_EQ(pages[2].toMap().value("source_size").toLongLong(), 20);
    EXPECT_EQ(ocr.ocr_document_status(doc), QStringLiteral("done"));

    // One pending page among done ones turns the whole document "partial".
    ocr.ocr_save_pages({{doc, 2, "pending", "A", {}, 2.0, 20}});
    EXPECT_EQ(ocr.ocr_document_status(doc), QStringLiteral("partial"));
    EXPECT_EQ(ocr.ocr_done_page_indices(doc), (QList<qint64>{0, 1}));
    EXPECT_EQ(ocr.ocr_done_page_indices(doc, QString("A")), (QList<qint64>{0, 1}));
    EXPECT_TRUE(ocr.ocr_done_page_indices(doc, QString("B")).isEmpty());

    const QString text_doc = "Exhibits/t.pdf";
    ocr.ocr_save_pages({{text_doc, -1, "not_needed", "", {}, 0.0, 0}});
    EXPECT_EQ(ocr.ocr_document_status(text_doc), QStringLiteral("not_needed"));
    EXPECT_TRUE(ocr.ocr_get_pages(text_doc, QString("")).isEmpty());
    EXPECT_EQ(ocr.ocr_get_pages(text_doc).size(), 1);
    EXPECT_FALSE(ocr.ocr_document_status("unknown.pdf"));

    ocr.ocr_clear(doc);
    EXPECT_FALSE(ocr.ocr_document_status(doc));
    EXPECT_EQ(ocr.ocr_document_status(text_doc), QStringLiteral("not_needed"));
    // Reads through the same reference after closing must come back empty.
    f.db().close_project();
    EXPECT_FALSE(ocr.ocr_document_status(text_doc));
    EXPECT_TRUE(ocr.ocr_get_pages(text_doc).isEmpty());
}
