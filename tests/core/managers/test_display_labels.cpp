/*
 * Checks how registered objects get their display numbers and how labels are put together from
 * them. Objects are registered through the fixture's matrix, the number is read back from the
 * stored metadata, and the text comes from matrix->labels(). Numbers run per type within a scope,
 * which is a slide or a parent page. The cases cover deletion, reopening, moving to another
 * parent, page and exhibit wording, and rows that name each other as parents.
 */
#include "registry_fixture.h"

#include <stdexcept>

namespace {

// A missing section or key gives 0, which cannot be mistaken for a real number, as those start at
// 1.
int display_no(const QVariantMap& metadata) { return metadata["identity"].toMap()["display_no"].toInt(); }

} // namespace

TEST_F(RegistryFixture, DeletedNumbersStayTakenUntilTheCaseIsReopened)
{
    QList<TestRectItem*> lines;
    for (int i = 1; i <= 3; ++i) {
        auto* line = rect_item(QStringLiteral("line_%1").arg(i), "Line");
        matrix->register_clone(line->object_id(), line);
        lines.append(line);
    }
    EXPECT_EQ(display_no(stored_metadata("line_1")), 1);
    EXPECT_EQ(display_no(stored_metadata("line_3")), 3);
    EXPECT_EQ(matrix->labels().short_name("line_2"), "Line 2");

    // Index 1 is line_2, as the ids count from 1. Its number is not handed out again in this
    // session, so the next line becomes 4 although 2 is free.
    ASSERT_TRUE(matrix->unregister_object("line_2", lines[1]));
    matrix->register_clone("line_4", rect_item("line_4", "Line"));
    EXPECT_EQ(matrix->labels().short_name("line_4"), "Line 4");

    // Reopening the same case gives a new connection: the gap closes.
    disk.reopen();
    ASSERT_TRUE(db->has_project());
    matrix->register_clone("line_5", rect_item("line_5", "Line"));
    EXPECT_EQ(matrix->labels().short_name("line_5"), "Line 2");
}

TEST_F(RegistryFixture, NumbersCountPerScopeAndType)
{
    auto* page = page_item("pdf_p1");
    matrix->register_clone("pdf_p1", page);
    matrix->register_clone("callout_1", rect_item("callout_1", "Callout"));
    matrix->register_clone("line_s", rect_item("line_s", "Line"));
    matrix->register_clone("line_p", rect_item("line_p", "Line", QRectF(0, 0, 5, 5), page));
    EXPECT_EQ(display_no(stored_metadata("callout_1")), 1);
    EXPECT_EQ(display_no(stored_metadata("line_s")), 1) << "another type does not count";
    EXPECT_EQ(display_no(stored_metadata("line_p")), 1) << "a page is its own scope";

    auto& labels = matrix->labels();
    // An empty type gets no number at all, rather than a count of its own.
    EXPECT_FALSE(labels.number_for(std::nullopt, QStringLiteral("slide_a"), "").has_value());
    EXPECT_EQ(labels.label_for("nobody"), "");
    EXPECT_EQ(labels.short_name("nobody"), "");
    // Scope text is data, never SQL.
    EXPECT_EQ(labels.number_for(QStringLiteral("x' OR '1'='1"), std::nullopt, "Line"), 1);
    EXPECT_TRUE(labels.seed("slide_a' OR 1=1 --", "Line").isEmpty());
    // One entry, for line_s: line_p holds its own 1 under the page.
    EXPECT_EQ(labels.seed("slide_a", "Line"), QVariantList{1});
}

TEST_F(RegistryFixture, ReparentingRehomesOnlyACollidingNumber)
{
    auto* page_a = page_item("pdf_a");
    auto* page_b = page_item("pdf_b");
    matrix->register_clone("pdf_a", page_a);
    matrix->register_clone("pdf_b", page_b);
    matrix->register_clone("line_on_a", rect_item("line_on_a", "Line", QRectF(0, 0, 5, 5), page_a));
    matrix->register_clone("line_stage", rect_item("line_stage", "Line"));
    matrix->register_clone("line_stage2", rect_item("line_stage2", "Line"));
    ASSERT_EQ(display_no(stored_metadata("line_stage")), 1);
    ASSERT_EQ(display_no(stored_metadata("line_stage2")), 2);

    ASSERT_TRUE(matrix->update_node_parent("line_stage", QStringLiteral("pdf_a")));
    EXPECT_EQ(display_no(stored_metadata("line_stage")), 2) << "Line 1 was taken on page a";
    ASSERT_TRUE(matrix->update_node_parent("line_stage2", QStringLiteral("pdf_b")));
    EXPECT_EQ(display_no(stored_metadata("line_stage2")), 2) << "no collision, the number stays";
    // The new parent is written into the metadata as well, along with the number.
    EXPECT_EQ(stored_metadata("line_stage")["hierarchy"].toMap()["parent_id"].toString(), "pdf_a");
}

TEST_F(RegistryFixture, LabelsNameTheObjectAndItsPage)
{
    auto* page = page_item("pdf_p1");
    page->set_file_path(in_case("Exhibits/ex14.pdf"));
    matrix->register_clone("pdf_p1", page);
    matrix->register_clone("callout_1", rect_item("callout_1", "Callout", QRectF(0, 0, 5, 5), page));
    matrix->register_clone("callout_2", rect_item("callout_2", "Callout", QRectF(0, 0, 5, 5), page));
    auto& labels = matrix->labels();

    // page_num counts from 0 and the label from 1: after the update below to page_num 2 the text
    // reads p.3.
    EXPECT_EQ(labels.short_name("pdf_p1"), "p.2");
    EXPECT_EQ(labels.label_for("callout_2"), "Callout 2 \u2014 p.2");

    QString asked;
    labels.set_exhibit_number_lookup([&](const QString& absolute) {
        asked = absolute;
        return std::optional<QString>(QStringLiteral("14"));
    });
    // Only the page's row changes, yet the callout's label follows, because the page part is
    // worked out when the label is asked for.
    ASSERT_TRUE(matrix->update_metadata("pdf_p1", MetadataSection::Identity, QVariantMap{{"page_num", 2}}));
    EXPECT_EQ(labels.label_for("callout_2"), "Callout 2 \u2014 Ex. 14, p.3");
    EXPECT_EQ(asked, in_case("Exhibits/ex14.pdf"));

    // A lookup that throws must not break the label: the exhibit part is left out and the page
    // number stays. This one captures nothing, so it may stay installed after the local variable
    // asked is gone.
    labels.set_exhibit_number_lookup([](const QString&) -> std::optional<QString> { throw std::runtime_error("db"); });
    EXPECT_EQ(labels.short_name("pdf_p1"), "p.3");

    // A name of blanks counts as no name and the numbered label returns; a real name replaces it,
    // trimmed at both ends.
    ASSERT_TRUE(matrix->update_metadata("callout_2", MetadataSection::Identity, QVariantMap{{"user_name", "   "}}));
    EXPECT_EQ(labels.short_name("callout_2"), "Callout 2");
    ASSERT_TRUE(
        matrix->update_metadata("callout_2", MetadataSection::Identity, QVariantMap{{"user_name", " Key quote "}}));
    EXPECT_EQ(labels.short_name("callout_2"), "Key quote");
}

TEST_F(RegistryFixture, AStoredCycleEndsTheLabel)
{
    for (const auto& [id, parent] : std::vector<std::pair<QString, QString>>{{"a", "b"}, {"b", "a"}}) {
        const QVariantMap md{{"identity", QVariantMap{{"element_name", "Group"}, {"display_no", id == "a" ? 1 : 2}}}};
        // Written straight to the store, with no item registered, so the label has to come from
        // the rows alone.
        ASSERT_TRUE(store
                        ->update_object(id,
                                        {{"object_type", "Group"},
                                         {"parent_id", parent},
                                         {"metadata_json", IDRegistry::metadata_to_json(md)}})
                        .ok());
    }
    // From a the walk goes up to b, whose parent is a again. It stops there, so each group is
    // named once instead of looping for ever.
    EXPECT_EQ(matrix->labels().label_for("a"), "Group 1 \u2014 Group 2");
}
