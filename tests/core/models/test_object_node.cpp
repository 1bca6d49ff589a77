/*
 * Pins down how create_node() turns a type name and metadata into a node, and the small rules the
 * object models share. Most tests build a NodeFields with fields(), create the node and compare
 * what it reports, often over a table of cases. The last two call the kind and row-store helpers
 * directly, without a node or a database.
 */
#include "core/models/node_factory.h"
#include "core/models/object_kinds.h"
#include "core/models/object_row_store.h"
#include "core/models/pdf_node.h"

#include <gtest/gtest.h>

namespace {

NodeFields fields(const QString& type, const QVariantMap& metadata = {})
{
    NodeFields f;
    f.object_id = QStringLiteral("obj_1");
    f.object_type = type;
    f.metadata = metadata;
    return f;
}

} // namespace

TEST(ObjectNode, PdfPagesAreRecognisedByTypeOrIdentity)
{
    struct Case
    {
        const char* type;
        QVariantMap metadata;
        bool pdf;
    };
    // The name matches anywhere and in any letter case, as "my pDf page" shows. The identity flag
    // alone is enough too, even for an "Image".
    const Case cases[] = {
        {"PDF", {}, true},
        {"my pDf page", {}, true},
        {"Highlight Box", {}, false},
        {"Image", {{"identity", QVariantMap{{"is_pdf_page", true}}}}, true},
    };
    for (const Case& c : cases) {
        const auto node = create_node({}, fields(QString::fromLatin1(c.type), c.metadata));
        EXPECT_EQ(node->is_pdf_page(), c.pdf) << c.type;
    }
    const auto bare = create_node({}, fields("PDF"));
    // The cast succeeds only if the factory built the PDFNode subclass, not just a node that
    // answers is_pdf_page().
    const auto* pdf = dynamic_cast<const PDFNode*>(bare.get());
    ASSERT_NE(pdf, nullptr);
    EXPECT_TRUE(pdf->file_path.isEmpty());
    EXPECT_FALSE(pdf->pdf_book_id.has_value());
    EXPECT_FALSE(pdf->pdf_page_id.has_value());
    EXPECT_EQ(pdf->page_number, 0);
}

TEST(ObjectNode, PdfFieldsComeFromIdentityWithFallbacks)
{
    struct Case
    {
        QVariantMap metadata;
        QString file;
        int page;
    };
    // The file comes from file_path in the identity, or else from source_document, which may sit
    // beside the identity or inside it. A page of -1 is kept as it is, while a null page reads as
    // 0.
    const Case cases[] = {
        {{{"identity", QVariantMap{{"page_num", -1}, {"file_path", "Exhibits/a.pdf"}}}}, "Exhibits/a.pdf", -1},
        {{{"identity", QVariantMap{{"page_num", 0}}}, {"source_document", "b.pdf"}}, "b.pdf", 0},
        {{{"identity", QVariantMap{{"page_num", QVariant()}, {"source_document", "c.pdf"}}}}, "c.pdf", 0},
        {{{"identity", QVariantMap{{"page_num", 4}, {"pdf_book_id", "pdf_book_x"}}}}, "", 4},
    };
    for (const Case& c : cases) {
        const auto node = create_node({}, fields("PDF", c.metadata));
        const auto* pdf = dynamic_cast<const PDFNode*>(node.get());
        ASSERT_NE(pdf, nullptr);
        EXPECT_EQ(pdf->file_path, c.file);
        EXPECT_EQ(pdf->page_number, c.page);
    }
}

// The first argument of create_node() counts only when the fields carry an empty type.
TEST(ObjectNode, FallbackTypeOnlyWhenNamedTypeIsEmpty)
{
    EXPECT_EQ(create_node(QStringLiteral("Line"), fields(""))->object_type, "Line");
    EXPECT_EQ(create_node(QStringLiteral("Line"), fields("Path"))->object_type, "Path");
}

TEST(ObjectNode, FriendlyNameFallsBackFromUserNameToElementNameToTitleCase)
{
    struct Case
    {
        const char* type;
        QVariantMap metadata;
        const char* expected;
    };
    // A user name is trimmed, and one of blanks only is passed over for the element name. With
    // neither, the type is title-cased, which also lowers later letters: "PDF" becomes "Pdf".
    const Case cases[] = {
        {"Callout", {{"identity", QVariantMap{{"user_name", "  Key quote "}}}}, "Key quote"},
        {"Callout", {{"identity", QVariantMap{{"user_name", "   "}, {"element_name", "Callout"}}}}, "Callout"},
        {"Highlight Box", {}, "Highlight Box"},
        {"PDF", {}, "Pdf"},
        {"text box", {}, "Text Box"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(create_node({}, fields(c.type, c.metadata))->friendly_name(), QString::fromUtf8(c.expected));
}

TEST(ObjectNode, NonMapMetadataIsKeptButReadsAsEmpty)
{
    NodeFields f = fields("Image");
    // The string must survive unchanged, so that metadata the node cannot interpret is not lost.
    f.metadata = QStringLiteral("not a document");
    const auto node = create_node({}, f);
    EXPECT_EQ(node->metadata.toString(), "not a document");
    EXPECT_TRUE(node->visuals().isEmpty());
    EXPECT_FALSE(node->is_internal());
}

TEST(ObjectKinds, ChildOnlyIsExactAndTypeOfLooksAtContainerLast)
{
    EXPECT_TRUE(is_child_only("Bates"));
    EXPECT_TRUE(is_child_only("ExhibitSticker"));
    EXPECT_FALSE(is_child_only("bates"));
    // The first non-empty argument wins, so "Line" beats "Callout"; with none there is no type at
    // all.
    EXPECT_EQ(type_of("", "", "", "Callout"), "Callout");
    EXPECT_EQ(type_of("Line", "Callout"), "Line");
    EXPECT_FALSE(type_of("", "").has_value());
}

TEST(ObjectRowStoreRules, AllowlistAndNoChangeComparison)
{
    const QVariantMap kept = filter_columns(
        {{"rel_x", 1.0}, {"object_id", "x"}, {"rel_x; DROP TABLE canvas_objects", 1}, {"metadata_json", "{}"}},
        OBJECT_WRITABLE_COLUMNS);
    // object_id is dropped because it names the row and is not writable, and the name carrying SQL
    // matches no allowed column. The keys come back sorted, as QVariantMap orders them.
    EXPECT_EQ(kept.keys(), (QStringList{"metadata_json", "rel_x"}));
    EXPECT_TRUE(row_values_equal(QVariant(qlonglong(3)), QVariant(3)));
    EXPECT_TRUE(row_values_equal(QVariant(1), QVariant(true)));
    // A typed null equals an untyped one, but null is not 0: replacing NULL with 0 is a change and
    // must be written.
    EXPECT_TRUE(row_values_equal(QVariant(QMetaType(QMetaType::QString)), QVariant()));
    EXPECT_FALSE(row_values_equal(QVariant(), QVariant(0)));
    EXPECT_FALSE(row_values_equal(QVariant(0.25), QVariant(0.5)));
}
