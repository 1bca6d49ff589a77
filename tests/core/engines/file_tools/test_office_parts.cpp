/*
 * Covers the functions that clean single XML parts of an Office package: settings, relationships,
 * content types and the document body. Two styles of work show in the results. Settings are edited
 * as text and tolerate bad bytes, whereas the other operations need well-formed XML and throw
 * OfficeXmlError otherwise. Dropping a part takes two steps, since both the content types and the
 * relationships may name it. Expected output is compared as text or, for relationships, read back
 * with a separate parser.
 */
#include "core/engines/file_tools/office_parts.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>

using namespace office_parts;

namespace {

QString text(const QByteArray& b) { return QString::fromUtf8(b); }

// mc:Ignorable names the prefix w14 inside an attribute value, so the declaration of w14 has to
// survive a rewrite even though no element uses it. A serializer that drops seemingly unused
// namespaces would leave Ignorable pointing at an undeclared prefix.
const QByteArray W_NS = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                        "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" "
                        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"w14\"";

const QString RELS_NS = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");

// One relationship as a parser sees it, with entities decoded. A missing attribute and an empty
// one both read as an empty string here. The namespace is kept to show that rewriting has not
// moved the element out of its default namespace.
struct Rel
{
    QString target;
    QString type;
    QString mode;
    QString ns;
};

// Reads a relationships part back with a real parser, keyed by Id.
std::map<QString, Rel> read_rels(const QByteArray& xml)
{
    std::map<QString, Rel> out;
    QXmlStreamReader r(xml);
    // The first start element is the root, which is entered by going on with the loop. Each child
    // must then be skipped to its end tag, because readNextStartElement() returns false at an end
    // tag and the loop would stop after the first relationship.
    while (r.readNextStartElement()) {
        if (r.name() == QLatin1String("Relationships"))
            continue;
        const QXmlStreamAttributes a = r.attributes();
        out[a.value(QLatin1String("Id")).toString()] = {a.value(QLatin1String("Target")).toString(),
                                                        a.value(QLatin1String("Type")).toString(),
                                                        a.value(QLatin1String("TargetMode")).toString(),
                                                        r.namespaceUri().toString()};
        r.skipCurrentElement();
    }
    // Broken XML also ends the loop, and without this check it would look like a part with fewer
    // relationships.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

} // namespace

// The rsids block goes with its children and the line breaks inside it, and a rsidRoot standing
// outside the block goes too. The neighbours stay byte for byte.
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
    // Local targets are emptied while their relationships stay, so an Id used elsewhere in the
    // package still resolves to an entry.
    EXPECT_EQ(out.count(QStringLiteral("Target=\"\"")), 2);
    EXPECT_TRUE(out.contains(QStringLiteral("https://example.org/x")));
}

TEST(OfficeParts, RelsLoseLocalTargetsHoweverTheyAreWritten)
{
    struct Row
    {
        const char* name;
        const char* attributes; // of the relationship with Id "x"
        const char* target_after;
    };
    // XML lets one value be written in many ways, and a plain search for Target=" would miss most
    // of these rows. In the escaped row &#102; is the letter f, so the value only shows itself as
    // a file URL once decoded. The web link is expected with a bare & because read_rels() decodes
    // &amp;.
    const Row rows[] = {
        {"double quotes", R"(Target="file:///C:/Users/ann/letter.dotx")", ""},
        {"single quotes", R"(Target='file:///C:/Users/ann/letter.dotx')", ""},
        {"blanks around =", R"(Target = "file:///home/ann/brief.docx")", ""},
        {"external file URL", R"(TargetMode="External" Target='FILE:///home/ann/brief.docx')", ""},
        {"drive, back slashes", "Target\t=\t'C:\\Users\\ann\\letter.dotx'", ""},
        {"drive, forward slashes", R"(Target="d:/Matters/2024/notes.xlsx")", ""},
        {"UNC share", R"(TargetMode="External" Target='\\fileserver\matters\memo.docx')", ""},
        {"escaped characters", R"(Target="&#102;ile:///C:/Users/ann/a.dotx")", ""},
        {"web link stays", R"(TargetMode="External" Target='https://example.org/a?b=1&amp;c=2')",
         "https://example.org/a?b=1&c=2"},
        {"part inside the package stays", R"(Target = 'media/image1.png')", "media/image1.png"},
    };
    for (const Row& row : rows) {
        const QByteArray in = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                         "<Relationships xmlns=\"") +
            RELS_NS.toUtf8() + "\"><Relationship Id=\"x\" Type=\"t/x\" " + row.attributes +
            "/><Relationship Id=\"keep\" Type=\"t/styles\" Target=\"styles.xml\"/></Relationships>";
        QByteArray out;
        ASSERT_NO_THROW(out = scrub_rels(in)) << row.name;
        EXPECT_TRUE(out.startsWith("<?xml ")) << row.name;
        const auto rels = read_rels(out);
        ASSERT_EQ(rels.size(), 2u) << row.name << "\n" << out.toStdString();
        const Rel& x = rels.at(QStringLiteral("x"));
        EXPECT_EQ(x.target, QString::fromUtf8(row.target_after)) << row.name;
        EXPECT_EQ(x.type, QStringLiteral("t/x")) << row.name;
        EXPECT_EQ(x.ns, RELS_NS) << row.name;
        // TargetMode must be there afterwards exactly when the row supplied it, so emptying a
        // target neither removes nor invents a mode.
        EXPECT_EQ(x.mode.isEmpty(), !QByteArray(row.attributes).contains("TargetMode")) << row.name;
        EXPECT_EQ(rels.at(QStringLiteral("keep")).target, QStringLiteral("styles.xml")) << row.name;
    }
}

TEST(OfficeParts, MalformedRelsAreRefusedNotHalfCleaned)
{
    // In turn: an element that is never closed, a value without quotes and a byte that is not
    // valid UTF-8. Returning any of them partly edited could let a local path through, hence the
    // exception.
    const QByteArray bad[] = {
        QByteArray("<Relationships><Relationship Target='file:///C:/a.dotx'></Relationships>"),
        QByteArray("<Relationships><Relationship Target=file:///C:/a.dotx/></Relationships>"),
        QByteArray("<Relationships><Relationship Target='C:\\a\xff.dotx'/></Relationships>"),
    };
    for (const QByteArray& part : bad)
        EXPECT_THROW(scrub_rels(part), OfficeXmlError) << part.toStdString();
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
    // A Default entry speaks for a file extension, not for one part, so it stays even when the
    // thumbnail with that extension is dropped. Overrides write part names with a leading slash,
    // which the names in the dropped set lack.
    EXPECT_TRUE(t.contains(QStringLiteral("Extension=\"jpeg\"")));
    EXPECT_TRUE(t.contains(QStringLiteral("/word/document.xml")));
    EXPECT_TRUE(
        t.contains(QStringLiteral("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">")));

    const QByteArray root_rels =
        "<Relationships xmlns=\"r\"><Relationship Id=\"1\" Target=\"/docProps/thumbnail.jpeg\"/>"
        "<Relationship Id=\"2\" Target=\"word/document.xml\"/></Relationships>";
    // The empty folder stands for the package root, where the root relationships start. A target
    // with a leading slash is counted from the root as well, so /docProps/thumbnail.jpeg matches
    // the dropped docProps/thumbnail.jpeg.
    const QString r = text(drop_dangling_rels(root_rels, QString(), dropped));
    EXPECT_FALSE(r.contains(QStringLiteral("thumbnail")));
    EXPECT_TRUE(r.contains(QStringLiteral("Id=\"2\"")));

    const QByteArray doc_rels = "<Relationships xmlns=\"r\"><Relationship Id=\"c\" Target=\"comments.xml\"/>"
                                "<Relationship Id=\"e\" Target=\"comments.xml\" TargetMode=\"External\"/>"
                                "<Relationship Id=\"u\" Target=\"../word/./comments.xml\"/></Relationships>";
    const QString d = text(
        drop_dangling_rels(doc_rels, rels_owner_dir(QStringLiteral("word/_rels/document.xml.rels")), dropped));
    // Targets are resolved against the folder of the owning part before they are compared. From
    // the word folder, comments.xml and ../word/./comments.xml both lead to word/comments.xml. The
    // External one has the same text but names something outside the package, so it stays.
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
    // Accepting an insertion removes only the w:ins wrapper: both runs move up into the paragraph
    // in their old order.
    EXPECT_TRUE(out.contains(QStringLiteral("<w:p><w:r><w:t>one</w:t></w:r><w:r><w:t>two</w:t></w:r>")));
    // A deletion goes with its content, and the record of a format change goes while the current
    // format, here bold, stays. The search for w:del also catches a leftover w:delText.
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
    // One search covers the range start, the range end and the reference, as all three element
    // names contain this word.
    EXPECT_FALSE(out.contains(QStringLiteral("comment")));
    EXPECT_TRUE(out.contains(QStringLiteral("<w:r><w:rPr><w:rStyle w:val=\"C\"/></w:rPr></w:r>")));
}

TEST(OfficeParts, TreeOperationsRefuseEntitiesAndMalformedXml)
{
    const QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>"
                            "<d>&b;</d>";
    // Fully expanded, b is a mere 30 characters, so the refusal cannot depend on the size reached:
    // the entity declarations are enough.
    EXPECT_THROW(accept_revisions(bomb), OfficeXmlError);
    EXPECT_THROW(strip_comments("<a><b></a>"), OfficeXmlError);
    EXPECT_THROW(drop_content_types("", {}), OfficeXmlError);
    // Settings are text surgery, which never fails on bad bytes: they are dropped.
    EXPECT_EQ(scrub_settings(QByteArray("<a>\xff</a>")), QByteArray("<a></a>"));
    EXPECT_THROW(scrub_rels(QByteArray("<a>\xff</a>")), OfficeXmlError);
}
