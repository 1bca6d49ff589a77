#include "core/engines/file_tools/office_parts.h"

#include <gtest/gtest.h>

using namespace office_parts;

namespace {

QString text(const QByteArray& b) { return QString::fromUtf8(b); }

const QByteArray W_NS = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                        "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" "
                        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"w14\"";

} // namespace

TEST(OfficeParts, SettingsLoseRevisionIdsOnly)
{
    const QByteArray in =
        "<w:settings><w:zoom w:percent=\"100\"/><w:rsids>\n<w:rsidRoot w:val=\"00A1\"/>\n"
        "<w:rsid w:val=\"00B2\"/></w:rsids><w:rsidRoot w:val=\"00C3\"/><w:defaultTabStop/></w:settings>";
    EXPECT_EQ(scrub_settings(in),
              QByteArray("<w:settings><w:zoom w:percent=\"100\"/><w:defaultTabStop/></w:settings>"));
}

TEST(OfficeParts, RelsLoseLocalPathsOnly)
{
    const QByteArray in = "<Relationships><Relationship Id=\"a\" Target=\"file:///C:/Users/someone/template.dotx\"/>"
                          "<Relationship Id=\"b\" Target=\"C:\\Templates\\letter.dotx\"/>"
                          "<Relationship Id=\"c\" Target=\"https://example.org/x\" TargetMode=\"External\"/>"
                          "</Relationships>";
    const QString out = text(scrub_rels(in));
    EXPECT_EQ(out.count(QStringLiteral("Target=\"\"")), 2);
    EXPECT_TRUE(out.contains(QStringLiteral("https://example.org/x")));
}

TEST(OfficeParts, DroppedPartsLeaveNoOverrideOrRelationship)
{
    const QSet<QString> dropped{QStringLiteral("docProps/thumbnail.jpeg"), QStringLiteral("word/comments.xml")};
    const QByteArray types =
        "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
        "<Override PartName=\"/docProps/thumbnail.jpeg\" ContentType=\"image/jpeg\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"x\"/></Types>";
    const QString t = text(drop_content_types(types, dropped));
    EXPECT_FALSE(t.contains(QStringLiteral("thumbnail")));
    EXPECT_TRUE(t.contains(QStringLiteral("Extension=\"jpeg\"")));
    EXPECT_TRUE(t.contains(QStringLiteral("/word/document.xml")));
    EXPECT_TRUE(
        t.contains(QStringLiteral("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">")));

    const QByteArray root_rels =
        "<Relationships xmlns=\"r\"><Relationship Id=\"1\" Target=\"/docProps/thumbnail.jpeg\"/>"
        "<Relationship Id=\"2\" Target=\"word/document.xml\"/></Relationships>";
    const QString r = text(drop_dangling_rels(root_rels, QString(), dropped));
    EXPECT_FALSE(r.contains(QStringLiteral("thumbnail")));
    EXPECT_TRUE(r.contains(QStringLiteral("Id=\"2\"")));

    const QByteArray doc_rels = "<Relationships xmlns=\"r\"><Relationship Id=\"c\" Target=\"comments.xml\"/>"
                                "<Relationship Id=\"e\" Target=\"comments.xml\" TargetMode=\"External\"/>"
                                "<Relationship Id=\"u\" Target=\"../word/./comments.xml\"/></Relationships>";
    const QString d = text(
        drop_dangling_rels(doc_rels, rels_owner_dir(QStringLiteral("word/_rels/document.xml.rels")), dropped));
    EXPECT_FALSE(d.contains(QStringLiteral("Id=\"c\"")));
    EXPECT_FALSE(d.contains(QStringLiteral("Id=\"u\"")));
    EXPECT_TRUE(d.contains(QStringLiteral("Id=\"e\"")));
    EXPECT_EQ(rels_owner_dir(QStringLiteral("_rels/.rels")), QString());
}

TEST(OfficeParts, AcceptRevisionsKeepsPrefixesAndNewText)
{
    const QByteArray doc = "<w:document " + W_NS +
        "><w:body><w:p><w:ins w:author=\"Ann\"><w:r><w:t>one</w:t></w:r><w:r><w:t>two</w:t></w:r>"
        "</w:ins><w:del w:author=\"Bob\"><w:r><w:delText>gone</w:delText></w:r></w:del>"
        "<w:r><w:rPr><w:b/><w:rPrChange w:author=\"Cy\"><w:rPr/></w:rPrChange></w:rPr>"
        "<w:t xml:space=\"preserve\">a &amp; b </w:t></w:r></w:p></w:body></w:document>";
    const QString out = text(accept_revisions(doc));
    EXPECT_TRUE(out.contains(QStringLiteral("<w:p><w:r><w:t>one</w:t></w:r><w:r><w:t>two</w:t></w:r>")));
    for (const char* gone : {"Ann", "Bob", "gone", "rPrChange", "w:ins", "w:del"})
        EXPECT_FALSE(out.contains(QString::fromLatin1(gone))) << gone;
    EXPECT_TRUE(out.contains(QStringLiteral("<w:rPr><w:b/></w:rPr>")));
    EXPECT_TRUE(out.contains(QStringLiteral("mc:Ignorable=\"w14\"")));
    EXPECT_TRUE(out.contains(QStringLiteral("xmlns:w14=")));
    EXPECT_TRUE(out.contains(QStringLiteral("a &amp; b ")));
}

TEST(OfficeParts, StripCommentsLeavesTheReferenceRun)
{
    const QByteArray doc = "<w:document " + W_NS +
        "><w:body><w:p><w:commentRangeStart w:id=\"0\"/><w:r><w:t>x</w:t></w:r>"
        "<w:commentRangeEnd w:id=\"0\"/><w:r><w:rPr><w:rStyle w:val=\"C\"/></w:rPr>"
        "<w:commentReference w:id=\"0\"/></w:r></w:p></w:body></w:document>";
    const QString out = text(strip_comments(doc));
    EXPECT_FALSE(out.contains(QStringLiteral("comment")));
    EXPECT_TRUE(out.contains(QStringLiteral("<w:r><w:rPr><w:rStyle w:val=\"C\"/></w:rPr></w:r>")));
}

TEST(OfficeParts, TreeOperationsRefuseEntitiesAndMalformedXml)
{
    const QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>"
                            "<d>&b;</d>";
    EXPECT_THROW(accept_revisions(bomb), OfficeXmlError);
    EXPECT_THROW(strip_comments("<a><b></a>"), OfficeXmlError);
    EXPECT_THROW(drop_content_types("", {}), OfficeXmlError);
    // Text surgery never fails on bad bytes: they are dropped.
    EXPECT_EQ(scrub_rels(QByteArray("<a>\xff</a>")), QByteArray("<a></a>"));
}
