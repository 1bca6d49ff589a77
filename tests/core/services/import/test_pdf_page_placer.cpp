/*
 * Runs a table of page sizes through placers::pdf_page and checks the returned ObjectRecord, whose
 * scale and size are held apart, so the tests multiply them to find where the page lands.
 */
#include "core/services/import/placers/pdf_page_placer.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char* name;
    QSizeF page;
    // Width the other page shows at on the stage, not its own page width: 306 for a 612 wide page
    // gives scale 0.5. With nullopt the page is fitted instead.
    std::optional<double> document_width;
    double scale;
};

// Where the page lands and at what scale: fitted into 85 % of the stage,
// or at the width another page of its document shows at, and always
// centred on the drop point.
TEST(PdfPagePlacer, FitsOrMatchesItsDocumentAndCentresOnTheDrop)
{
    // The fit takes the smaller ratio and never enlarges: Letter could grow to 918 / 792, about
    // 1.16, but stays at 1.0.
    const Case cases[] = {
        {"a Letter page fits as it is", {612, 792}, std::nullopt, 1.0},
        {"a tall plan is fitted by its height", {1224, 1584}, std::nullopt, 0.85 * 1080 / 1584},
        {"a wide sheet is fitted by its width", {3000, 800}, std::nullopt, 0.85 * 1920 / 3000},
        {"a page of a document on the slide takes its width", {612, 792}, 306.0, 0.5},
        {"that width wins over the fit", {1224, 1584}, 612.0, 0.5},
    };
    for (const Case& c : cases) {
        placers::Landing landing;
        landing.drop = {700, 500};
        landing.canvas = {1920, 1080};
        landing.slide = SlideId(QStringLiteral("slide-9"));
        landing.case_folder = QStringLiteral("/cases/Alder");
        landing.z = 4;
        const ObjectRecord r = placers::pdf_page(QStringLiteral("/cases/Alder/Exhibits/Plan.pdf"), 2, c.page, landing,
                                                 c.document_width);
        SCOPED_TRACE(c.name);
        const QVariantMap transform = r.section(MetadataSection::Transform);
        EXPECT_NEAR(transform.value(QStringLiteral("scale")).toDouble(), c.scale, 1e-9);
        // rel_pos is the top left corner, so half the scaled size leads to the centre: the Letter
        // page sits at (394, 104) for a drop at (700, 500).
        const QPointF centre = r.transform.rel_pos +
            QPointF(c.page.width() * c.scale / 2, c.page.height() * c.scale / 2);
        EXPECT_NEAR(centre.x(), 700, 1e-9);
        EXPECT_NEAR(centre.y(), 500, 1e-9);
        // The stored size stays unscaled; applying the scale to it as well would shrink the page
        // twice.
        EXPECT_EQ(r.transform.rel_size, c.page);
        EXPECT_EQ(transform.value(QStringLiteral("width")).toDouble(), c.page.width());
        EXPECT_EQ(r.transform.z, 4);
        EXPECT_EQ(r.kind, QStringLiteral("PDF"));
        EXPECT_EQ(r.slide, SlideId(QStringLiteral("slide-9")));
        EXPECT_TRUE(r.parent.isEmpty());
        // The slide id is held both in the record and in its metadata, and the two must agree.
        EXPECT_EQ(r.other_metadata.value(QStringLiteral("slide_id")).toString(), QStringLiteral("slide-9"));
        const QVariantMap identity = r.section(MetadataSection::Identity);
        EXPECT_EQ(identity.value(QStringLiteral("page_num")).toInt(), 2);
        // Inside the case: stored relative to its folder.
        EXPECT_EQ(identity.value(QStringLiteral("file_path")).toString(), QStringLiteral("Exhibits/Plan.pdf"));
    }
}

} // namespace
