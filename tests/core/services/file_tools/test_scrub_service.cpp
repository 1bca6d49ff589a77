/*
 * Builds pictures, PDFs and Office packages with known names and texts inside, scrubs them in
 * place with ScrubService, and reads them back with other libraries and tools such as Exiv2, QPDF,
 * exiftool and qpdf. The fixtures live in temporary folders, and the helpers that write them
 * return the path so that calls can be nested. Refused input is compared byte for byte with a copy
 * taken before the scrub. The kill test starts this same test program again as a child, names the
 * folder through an environment variable and follows the child's progress on its standard output.
 */
#include "core/services/file_tools/scrub_service.h"

#include "form_pdf.h"
#include "test_files.h"
#include "wait.h"

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <iterator>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace {

// Exiv2 and QPDF are given narrow strings here, so the name is first encoded the way Qt encodes it
// for the file system.
std::string native(const QString& p) { return std::string(QFile::encodeName(p).constData()); }

// Left half red, right half blue: any turn or mirroring that moves the halves can be seen from one
// pixel on each side. At a width of 40, columns 0 to 19 are red.
QImage halves(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::blue);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            img.setPixel(x, y, qRgb(255, 0, 0));
    return img;
}

// Writes a 40 by 20 JPEG and then adds EXIF, GPS, XMP and a comment to it. The picture has to be
// saved first because Exiv2 opens an existing file.
QString tagged_jpeg(const QString& path, int orientation = 1)
{
    halves(40, 20).save(path, "JPEG", 95);
    auto image = Exiv2::ImageFactory::open(native(path));
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    exif["Exif.Image.Artist"] = "Ann Counsel";
    exif["Exif.Image.Software"] = "Camera 1.0";
    // The cast selects the 16-bit unsigned type, which is how EXIF stores the orientation.
    exif["Exif.Image.Orientation"] = uint16_t(orientation);
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    // Degrees, minutes and seconds as fractions: 51/1 30/1 0/1 is 51 degrees 30 minutes.
    exif["Exif.GPSInfo.GPSLatitude"] = "51/1 30/1 0/1";
    Exiv2::XmpData& xmp = image->xmpData();
    xmp["Xmp.dc.creator"] = "Ann Counsel";
    image->setComment("privileged");
    // Until this call the tags exist only in memory.
    image->writeMetadata();
    return path;
}

// Counts of entries by kind, plus the JPEG comment. metadata_of() fills it by position, so the
// order of the fields matters: swapping two counts would still compile.
struct ReadBack
{
    long exif = 0;
    long xmp = 0;
    long iptc = 0;
    std::string comment;
};

ReadBack metadata_of(const QString& path)
{
    auto image = Exiv2::ImageFactory::open(native(path));
    image->readMetadata();
    return {image->exifData().count(), image->xmpData().count(), image->iptcData().count(), image->comment()};
}

// Makes a two-page PDF that carries an author in three places: the info dictionary, the XMP stream
// and an annotation. QPDF loads objects from its input when they are needed, so the plain source
// and the result have to be different files.
QString tagged_pdf(const QString& path)
{
    const QString plain = path + QStringLiteral(".src");
    test_files::write_text_pdf(plain, 2);
    QPDF pdf;
    pdf.processFile(native(plain).c_str());
    QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
    info.replaceKey("/Author", QPDFObjectHandle::newString("Ann Counsel"));
    info.replaceKey("/Title", QPDFObjectHandle::newString("Privileged memo"));
    info.replaceKey("/Producer", QPDFObjectHandle::newString("Writer 2"));
    // The dictionary becomes an indirect object, as the PDF format asks of the trailer's /Info.
    pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(info));
    QPDFObjectHandle xmp = QPDFObjectHandle::newStream(&pdf, "<x:xmpmeta>Ann Counsel</x:xmpmeta>");
    xmp.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    pdf.getRoot().replaceKey("/Metadata", xmp);
    // /T holds the annotation's author and /Contents its text. An ordinary scrub leaves both; the
    // deep one is expected to take them.
    QPDFObjectHandle annot = QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] "
                                                     "/T (Bob Reviewer) /Contents (see me) >>");
    QPDFPageObjectHelper page = QPDFPageDocumentHelper(pdf).getAllPages().at(0);
    page.getObjectHandle().replaceKey("/Annots", QPDFObjectHandle::newArray({pdf.makeIndirectObject(annot)}));
    QPDFWriter writer(pdf, native(path).c_str());
    writer.write();
    // Removed only after write(), which may still read from it.
    QFile::remove(plain);
    return path;
}

QString pdf_text(const QString& path)
{
    QProcess p;
    // The dash sends the text to standard output instead of a file. Comparing it before and after
    // a scrub shows that the readable content is unchanged.
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What exiftool, an independent reader, still finds: group:tag names outside
// the file's own facts (file system, JFIF header, exiftool's derived values).
QStringList exiftool_tags(const QString& path)
{
    QProcess p;
    // -j prints JSON, -G1 puts the group before each name, as in IFD0:Artist, and -a keeps tags
    // that occur twice.
    p.start(QStringLiteral("exiftool"), {QStringLiteral("-j"), QStringLiteral("-G1"), QStringLiteral("-a"), path});
    if (!p.waitForFinished(30000))
        return {QStringLiteral("exiftool did not finish")};
    const QJsonArray all = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    QStringList tags;
    // A failure comes back as a list with one message in it, never as an empty list. Otherwise a
    // tool that did not work would look like a file without tags.
    if (all.isEmpty())
        return {QStringLiteral("exiftool read nothing")};
    const QJsonObject found = all.first().toObject();
    for (auto it = found.begin(); it != found.end(); ++it) {
        // The part before the first colon. SourceFile has no colon, so section() returns the whole
        // key and the comparison below still matches it.
        const QString group = it.key().section(QLatin1Char(':'), 0, 0);
        if (group == QLatin1String("SourceFile") || group == QLatin1String("ExifTool") ||
            group == QLatin1String("System") || group == QLatin1String("File") || group == QLatin1String("JFIF") ||
            group == QLatin1String("Composite"))
            continue;
        tags.append(it.key());
    }
    return tags;
}

using Entries = QList<QPair<QString, QByteArray>>;

// Stores the entries in the given order and under exactly the given names, so a test can also
// build a package with a name such as "../evil.xml".
QString make_zip(const QString& path, const Entries& entries)
{
    QuaZip zip(path);
    zip.open(QuaZip::mdCreate);
    for (const auto& e : entries) {
        QuaZipFile f(&zip);
        f.open(QIODevice::WriteOnly, QuaZipNewInfo(e.first));
        f.write(e.second);
        // A zip is written one entry at a time, so this one has to be closed before the next is
        // opened. zip.close() then writes the directory, without which the package cannot be read.
        f.close();
    }
    zip.close();
    return path;
}

// Returns names and unpacked bytes in package order, or an empty list when the package cannot be
// opened.
Entries unzip(const QString& path)
{
    Entries out;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return out;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile f(&zip);
        f.open(QIODevice::ReadOnly);
        out.append({zip.getCurrentFileName(), f.readAll()});
    }
    return out;
}

// First entry of that name. A missing entry and an entry without content both give an empty array.
QByteArray entry(const Entries& e, const char* name)
{
    for (const auto& p : e)
        if (p.first == QLatin1String(name))
            return p.second;
    return {};
}

// Declares the prefix w. It is spliced into each WordprocessingML root below, since an undeclared
// prefix would be an error to a namespace-aware parser.
const QByteArray W = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// A small Word package; a non-empty `body` replaces the whole of word/document.xml and nothing
// else. The default body puts "Visible text" in a tracked insertion and "withdrawn offer" in a
// tracked deletion, so a correct scrub keeps the first and drops the second.
Entries word_document(const QByteArray& body = {})
{
    const QByteArray doc = body.isEmpty() ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document " + W +
            "><w:body><w:p><w:commentRangeStart w:id=\"0\"/>"
            "<w:ins w:author=\"Ann Counsel\"><w:r><w:t>Visible text</w:t></w:r></w:ins>"
            "<w:del w:author=\"Bob\"><w:r><w:delText>withdrawn offer</w:delText></w:r></w:del>"
            "<w:commentRangeEnd w:id=\"0\"/><w:r><w:commentReference w:id=\"0\"/></w:r>"
            "</w:p></w:body></w:document>"
                                          : body;
    // The comments part and the thumbnail are each named twice more, in the content types and in a
    // relationship. Removing a part therefore also means removing its references. The external
    // template link carries a local user path, and the settings carry revision ids beside a
    // harmless zoom element.
    return {
        {QStringLiteral("[Content_Types].xml"),
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/word/comments.xml\" ContentType=\"c\"/>"
         "<Override PartName=\"/docProps/thumbnail.jpeg\" ContentType=\"image/jpeg\"/></Types>"},
        {QStringLiteral("_rels/.rels"),
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"r1\" Type=\"d\" Target=\"word/document.xml\"/>"
         "<Relationship Id=\"r2\" Type=\"t\" Target=\"docProps/thumbnail.jpeg\"/></Relationships>"},
        {QStringLiteral("docProps/core.xml"),
         "<?xml version=\"1.0\"?><cp:coreProperties xmlns:cp=\"c\" xmlns:dc=\"d\"><dc:creator>Ann Counsel</dc:creator>"
         "<cp:lastModifiedBy>Bob Reviewer</cp:lastModifiedBy></cp:coreProperties>"},
        {QStringLiteral("docProps/app.xml"),
         "<?xml version=\"1.0\"?><Properties><Company>Firm LLP</Company></Properties>"},
        {QStringLiteral("docProps/thumbnail.jpeg"), "JPEGDATA"},
        {QStringLiteral("word/document.xml"), doc},
        {QStringLiteral("word/_rels/document.xml.rels"),
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"c1\" Type=\"c\" Target=\"comments.xml\"/>"
         "<Relationship Id=\"t1\" Type=\"t\" Target=\"file:///C:/Users/ann/template.dotx\" TargetMode=\"External\"/>"
         "</Relationships>"},
        {QStringLiteral("word/comments.xml"), "<w:comments " + W + "><w:comment w:author=\"Bob\"/></w:comments>"},
        {QStringLiteral("word/settings.xml"),
         "<w:settings " + W + "><w:rsids><w:rsidRoot w:val=\"00AB\"/></w:rsids><w:zoom/></w:settings>"},
    };
}

} // namespace

TEST(ScrubService, JpegLosesExifGpsXmpAndCommentAndInspectsClean)
{
    QTemporaryDir dir;
    const QString path = tagged_jpeg(dir.filePath(QStringLiteral("photo.jpg")));
    ScrubService service;
    const InspectionReport before = service.inspect(path);
    EXPECT_EQ(before.type, QStringLiteral("image"));
    // Only the position counts as sensitive here. The artist is merely listed among the fields,
    // under its decimal EXIF tag number.
    EXPECT_EQ(before.sensitive, QStringList{QStringLiteral("GPS")});
    EXPECT_TRUE(before.fields.contains(QStringLiteral("315"))); // Artist

    // The first flag asks for a backup and the second for the deep scrub, as the PDF test below
    // shows. The file is rewritten under its own name.
    const auto results = service.scrub_files({path}, false, false, true);
    ASSERT_TRUE(results[0].ok) << results[0].error.toStdString();
    EXPECT_EQ(results[0].removed, QStringLiteral("EXIF/metadata"));
    const ReadBack after = metadata_of(path);
    EXPECT_EQ(after.exif, 0);
    EXPECT_EQ(after.xmp, 0);
    EXPECT_EQ(after.comment, "");
    // Searching the raw bytes also finds a name that is left in a place Exiv2 does not report.
    EXPECT_FALSE(test_files::read_all(path).contains("Ann Counsel"));
    // A control: if exiftool saw nothing in a tagged file either, the empty list in the next check
    // would prove nothing.
    EXPECT_FALSE(exiftool_tags(tagged_jpeg(dir.filePath(QStringLiteral("control.jpg")))).isEmpty())
        << "the reader sees the tags of an unscrubbed copy";
    EXPECT_EQ(exiftool_tags(path), QStringList{}) << "exiftool finds no EXIF, GPS, XMP or comment";
    EXPECT_EQ(QImage(path).size(), QSize(40, 20));
    EXPECT_TRUE(service.inspect(path).sensitive.isEmpty());
    // The working copy has to be gone after a successful scrub. Hidden files are included in the
    // search.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.scrub.tmp")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST(ScrubService, DroppedOrientationTurnsThePixelsFirst)
{
    QTemporaryDir dir;
    const QString path = tagged_jpeg(dir.filePath(QStringLiteral("turned.jpg")), 6);
    ScrubService service;
    ASSERT_TRUE(service.scrub_files({path}, false, false, true)[0].ok);
    EXPECT_EQ(metadata_of(path).exif, 0);
    // Orientation 6 shows the picture turned a quarter clockwise: the red
    // left half now sits on top.
    const QImage shown(path);
    ASSERT_EQ(shown.size(), QSize(20, 40));
    // The 40 by 20 picture now stands 20 by 40, so y 5 lies in the upper half and y 35 in the
    // lower. The limit of 200 leaves room for JPEG loss.
    EXPECT_GT(qRed(shown.pixel(10, 5)), 200);
    EXPECT_GT(qBlue(shown.pixel(10, 35)), 200);
}

TEST(ScrubService, PngKeepsItsPixelsAndLosesItsText)
{
    QTemporaryDir dir;
    // The content decides the format, not the suffix: the result has to be a PNG still, although
    // the name says JPEG.
    const QString path = dir.filePath(QStringLiteral("chart.jpeg")); // PNG data under a JPEG name
    QImage img = halves(16, 8);
    img.setText(QStringLiteral("Author"), QStringLiteral("Ann Counsel"));
    ASSERT_TRUE(img.save(path, "PNG"));
    ScrubService service;
    ASSERT_TRUE(service.scrub_files({path}, false, false, true)[0].ok);
    const QImage back(path);
    EXPECT_TRUE(test_files::read_all(path).startsWith("\x89PNG"));
    EXPECT_TRUE(back.textKeys().isEmpty());
    // QImage also compares the pixel format, and a PNG may load in another one than it was saved
    // from, so both sides are converted first. PNG is lossless, which allows an exact comparison.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), img.convertToFormat(QImage::Format_RGB32));
}

TEST(ScrubService, PdfKeepsOnlyTheProducerAndItsText)
{
    QTemporaryDir dir;
    const QString path = tagged_pdf(dir.filePath(QStringLiteral("memo.pdf")));
    // Taken before the scrub, as the file is replaced in place and nothing else holds the expected
    // text.
    const QString text = pdf_text(path);
    ScrubService service;
    const InspectionReport before = service.inspect(path);
    // The order is part of the expectation. The title is present in the file but is not reported
    // as sensitive.
    EXPECT_EQ(
        before.sensitive,
        (QStringList{QStringLiteral("author"), QStringLiteral("producer"), QStringLiteral("annotation_authors")}));

    const auto results = service.scrub_files({path}, true, false, true);
    ASSERT_TRUE(results[0].ok) << results[0].error.toStdString();
    EXPECT_EQ(results[0].removed, QStringLiteral("PDF info+XMP"));
    QPDF pdf;
    pdf.processFile(native(path).c_str());
    // Exactly one key may remain, so author and title are both covered by this comparison. The
    // producer's value is not checked.
    EXPECT_EQ(pdf.getTrailer().getKey("/Info").getKeys(), std::set<std::string>{"/Producer"});
    EXPECT_FALSE(pdf.getRoot().hasKey("/Metadata"));
    EXPECT_EQ(pdf_text(path), text);
    // The backup holds the old bytes beside it.
    EXPECT_TRUE(test_files::read_all(dir.filePath(QStringLiteral("memo.orig.pdf"))).contains("Privileged memo"));

    // Deep: annotation authors and texts go too; an existing backup survives.
    const auto deep = service.scrub_files({path}, true, true, true);
    ASSERT_TRUE(deep[0].ok) << deep[0].error.toStdString();
    EXPECT_EQ(deep[0].removed, QStringLiteral("PDF deep"));
    // The second scrub finds memo.orig.pdf taken and writes its backup to "memo.orig (2).pdf".
    // Overwriting the first would lose the only copy that still has the title, as the file itself
    // was already scrubbed once.
    EXPECT_TRUE(test_files::read_all(dir.filePath(QStringLiteral("memo.orig.pdf"))).contains("Privileged memo"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("memo.orig (2).pdf"))));
    EXPECT_FALSE(service.inspect(path).fields.contains(QStringLiteral("annotation_authors")));
    // Even the deep scrub leaves the page text alone; what it takes from this file is the
    // annotation's data.
    EXPECT_EQ(pdf_text(path), text);
}

TEST(ScrubService, ADeepScrubEmptiesEveryFieldValueAndItsDefault)
{
    // The value stands on the widget itself, or on the field between the
    // form's top and its widget; either way with a default a reset restores.
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "nested field" : "field on its widget");
        QTemporaryDir dir;
        const QString path = form_pdf::write_qpdf(dir.filePath(QStringLiteral("statement.pdf")), true, nested);
        ASSERT_FALSE(path.isEmpty()) << "qpdf --generate-appearances";
        // Rewrites the current file with its streams unpacked and no object streams, so that a
        // plain byte search reaches every object. It runs qpdf anew at each call, which is why it
        // serves both before and after the scrub.
        const auto expanded = [&] {
            QProcess qpdf;
            qpdf.start(QStringLiteral("qpdf"),
                       {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), path,
                        QStringLiteral("-")});
            qpdf.waitForFinished(60000);
            return qpdf.readAllStandardOutput();
        };
        // Also shows that the search works: the name has to be found before the scrub for its
        // absence afterwards to mean anything.
        ASSERT_GE(expanded().count("Jane Witness"), 3) << "value, default and appearance";
        ScrubService service;
        const auto results = service.scrub_files({path}, false, true, true);
        ASSERT_TRUE(results[0].ok) << results[0].error.toStdString();
        const QByteArray after = expanded();
        EXPECT_FALSE(after.contains("Jane Witness")) << after.constData();
        // The default has to go as a key, not just be emptied, since resetting the form would
        // bring its value back.
        EXPECT_FALSE(after.contains("/DV")) << after.constData();
        EXPECT_TRUE(after.contains("/Widget")) << "the fields stay, empty";
    }
}

TEST(ScrubService, DocxLosesAuthorsRevisionsCommentsAndThumbnail)
{
    QTemporaryDir dir;
    const QString path = make_zip(dir.filePath(QStringLiteral("brief.docx")), word_document());
    ScrubService service;
    // Collected from several parts: the creator and last editor from core.xml, the company from
    // app.xml, and the comments and tracked changes from the word folder.
    EXPECT_EQ(service.inspect(path).sensitive,
              (QStringList{QStringLiteral("creator"), QStringLiteral("company"), QStringLiteral("lastModifiedBy"),
                           QStringLiteral("has_comments"), QStringLiteral("has_tracked_changes")}));
    const auto results = service.scrub_files({path}, false, true, true);
    ASSERT_TRUE(results[0].ok) << results[0].error.toStdString();
    EXPECT_EQ(results[0].removed, QStringLiteral("Office deep"));

    const Entries out = unzip(path);
    QStringList names;
    // All parts joined, so the search below also catches a dangling reference, such as
    // "comments.xml" left in the content types or in a relationship.
    QByteArray all;
    for (const auto& e : out) {
        names.append(e.first);
        all += e.second;
    }
    EXPECT_FALSE(names.contains(QStringLiteral("word/comments.xml")));
    EXPECT_FALSE(names.contains(QStringLiteral("docProps/thumbnail.jpeg")));
    for (const char* gone : {"Ann Counsel", "Bob", "Firm LLP", "withdrawn offer", "rsid", "thumbnail", "comments.xml",
                             "C:/Users", "commentReference"})
        EXPECT_FALSE(all.contains(gone)) << gone;
    // The inserted run stays as ordinary text, although the author of the insertion is gone.
    EXPECT_TRUE(entry(out, "word/document.xml").contains("<w:t>Visible text</w:t>"));
    // The properties part is kept with its root element and only loses its content, so references
    // to it still resolve.
    EXPECT_TRUE(entry(out, "docProps/core.xml").contains("<cp:coreProperties"));
    EXPECT_TRUE(service.inspect(path).fields.isEmpty());
}

// Every kind reports its own word for what went, with and without the deep
// option; Excel and PowerPoint packages say "Office deep" like Word.
TEST(ScrubService, EachKindReportsWhatWentWithAndWithoutTheDeepOption)
{
    QTemporaryDir dir;
    // The same package without its word folder stands in for every Excel and PowerPoint file. Only
    // the file name tells these fixtures apart.
    const auto without_word = [] {
        Entries e = word_document();
        e.removeIf([](const auto& entry) { return entry.first.startsWith(QStringLiteral("word/")); });
        return e;
    };
    // One row: the fixture to build, whether the scrub is deep, and the exact wording expected in
    // the result.
    struct Case
    {
        QString name;
        bool deep;
        QString removed;
    };
    // Pictures report the same wording with and without the deep option; PDF and Office files
    // change theirs.
    const std::vector<Case> cases = {
        {QStringLiteral("photo.jpg"), false, QStringLiteral("EXIF/metadata")},
        {QStringLiteral("photo.jpg"), true, QStringLiteral("EXIF/metadata")},
        {QStringLiteral("chart.png"), true, QStringLiteral("EXIF/metadata")},
        {QStringLiteral("memo.pdf"), false, QStringLiteral("PDF info+XMP")},
        {QStringLiteral("memo.pdf"), true, QStringLiteral("PDF deep")},
        {QStringLiteral("brief.docx"), false, QStringLiteral("Office metadata")},
        {QStringLiteral("brief.docx"), true, QStringLiteral("Office deep")},
        {QStringLiteral("book.xlsx"), false, QStringLiteral("Office metadata")},
        {QStringLiteral("book.xlsx"), true, QStringLiteral("Office deep")},
        {QStringLiteral("book.xlsm"), true, QStringLiteral("Office deep")},
        {QStringLiteral("deck.pptx"), true, QStringLiteral("Office deep")},
        {QStringLiteral("deck.pptm"), true, QStringLiteral("Office deep")},
    };
    ScrubService service;
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.name);
        // Names repeat in the table, and the earlier round has already scrubbed its file, so each
        // round starts from a newly made one.
        QFile::remove(path);
        if (c.name.endsWith(QStringLiteral(".jpg")))
            tagged_jpeg(path);
        else if (c.name.endsWith(QStringLiteral(".png")))
            ASSERT_TRUE(halves(16, 8).save(path, "PNG"));
        else if (c.name.endsWith(QStringLiteral(".pdf")))
            tagged_pdf(path);
        else if (c.name.endsWith(QStringLiteral(".docx")))
            make_zip(path, word_document());
        else
            make_zip(path, without_word());
        const auto results = service.scrub_files({path}, false, c.deep, true);
        ASSERT_EQ(results.size(), 1);
        EXPECT_TRUE(results[0].ok) << c.name.toStdString() << ": " << results[0].error.toStdString();
        EXPECT_EQ(results[0].removed, c.removed) << c.name.toStdString() << (c.deep ? " deep" : "");
    }
}

TEST(ScrubService, BadInputGetsAnErrorRowAndStaysByteForByte)
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    // Kept in another folder, so that a scrub that followed the link would change a file outside
    // the one being worked on. Its bytes are compared at the end.
    const QString target = tagged_jpeg(outside.filePath(QStringLiteral("target.jpg")));
    const QByteArray target_bytes = test_files::read_all(target);
    const QString link = dir.filePath(QStringLiteral("link.jpg"));
    QFile::link(target, link);
    // A link that leads nowhere and a link to a folder both count as "not a file"; only a link to
    // a real file gets the symlink message.
    const QString broken = dir.filePath(QStringLiteral("broken-link.jpg"));
    QFile::link(outside.filePath(QStringLiteral("gone.jpg")), broken);
    const QString folder_link = dir.filePath(QStringLiteral("folder-link.jpg"));
    QFile::link(outside.path(), folder_link);

    // The document type declares an entity and the body uses it. The text is short, so the refusal
    // concerns the construct and not the size.
    Entries entity = word_document("<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaa\">]><w:document " + W +
                                   ">&a;</w:document>");
    Entries escaping = word_document();
    escaping.append({QStringLiteral("../evil.xml"), "x"});
    Entries many;
    // The condition is <=, so the package holds one entry more than the limit allows.
    for (int i = 0; i <= ScrubService::MAX_ZIP_ENTRIES; ++i)
        many.append({QStringLiteral("p/%1").arg(i), {}});
    Entries huge = word_document();
    // One byte over the limit for a single entry. A run of zeros packs very small, so the size of
    // the package on disk gives no hint of it.
    huge.append({QStringLiteral("word/media/blank.bin"), QByteArray(ScrubService::MAX_ENTRY_BYTES + 1, '\0')});

    QProcess qpdf;
    const QString plain = test_files::write_text_pdf(dir.filePath(QStringLiteral("plain.pdf.src")), 1);
    const QString locked = dir.filePath(QStringLiteral("locked.pdf"));
    // Encrypts with a user password, an owner password and a 256-bit key. The scrubber is given no
    // password.
    qpdf.start(QStringLiteral("qpdf"),
               {QStringLiteral("--encrypt"), QStringLiteral("u"), QStringLiteral("o"), QStringLiteral("256"),
                QStringLiteral("--"), plain, locked});
    qpdf.waitForFinished();
    // Read before the plain file is removed; its first half becomes cut.pdf below.
    const QByteArray whole = test_files::read_all(plain);
    QFile::remove(plain);

    struct Case
    {
        QString path;
        QString error; // empty: any message will do, but not ok
    };
    // The suffix ends the "unsupported" message, so README, which has none, gives a message that
    // ends in a space. The damaged JPEG passes its length of 18 because the literal contains zero
    // bytes, at which a plain C string would end. That literal is split before "Exif" because the
    // E would otherwise be read as part of the hex escape.
    const std::vector<Case> cases = {
        {link, QStringLiteral("skipped: symlink")},
        {broken, QStringLiteral("not a file")},
        {folder_link, QStringLiteral("not a file")},
        {dir.path(), QStringLiteral("not a file")},
        {test_files::write_bytes(dir.filePath(QStringLiteral("photo.bmp")), "BM"),
         QStringLiteral("skipped: unsupported .bmp")},
        {test_files::write_bytes(dir.filePath(QStringLiteral("README")), "x"), QStringLiteral("skipped: unsupported ")},
        {test_files::write_bytes(dir.filePath(QStringLiteral("fake.docx")), "not a zip"),
         QStringLiteral("skipped: not a valid OOXML file")},
        {make_zip(dir.filePath(QStringLiteral("entity.docx")), entity), {}},
        {make_zip(dir.filePath(QStringLiteral("escape.docx")), escaping),
         QStringLiteral("skipped: package entry with an unsafe name")},
        {make_zip(dir.filePath(QStringLiteral("many.pptx")), many),
         QStringLiteral("skipped: package holds too many entries")},
        {make_zip(dir.filePath(QStringLiteral("huge.docx")), huge),
         QStringLiteral("skipped: package too large when unpacked")},
        {test_files::write_bytes(dir.filePath(QStringLiteral("cut.pdf")), whole.left(whole.size() / 2)), {}},
        {locked, QStringLiteral("skipped: encrypted PDF")},
        {test_files::write_bytes(dir.filePath(QStringLiteral("broken.jpg")),
                                 QByteArray("\xff\xd8\xff\xe1\x00\x10"
                                            "Exif\0\0MM\0*\xff\xff",
                                            18) +
                                     QByteArray(40, '\x01')),
         {}},
    };
    QHash<QString, QByteArray> before;
    QStringList paths;
    for (const Case& c : cases) {
        paths.append(c.path);
        // Folders and broken links have no bytes to compare. isFile() follows links, so link.jpg
        // is included and read through to its target.
        if (QFileInfo(c.path).isFile())
            before.insert(c.path, test_files::read_all(c.path));
    }
    ScrubService service;
    const auto results = service.scrub_files(paths, false, true, true);
    // One result for each path, in the order given, which lets the loop pair them by index. A
    // refusal in the middle does not end the batch.
    ASSERT_EQ(results.size(), qsizetype(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_FALSE(results[qsizetype(i)].ok) << c.path.toStdString();
        EXPECT_FALSE(results[qsizetype(i)].error.isEmpty()) << c.path.toStdString();
        if (!c.error.isEmpty()) {
            EXPECT_EQ(results[qsizetype(i)].error, c.error) << c.path.toStdString();
        }
        if (before.contains(c.path)) {
            EXPECT_EQ(test_files::read_all(c.path), before.value(c.path)) << c.path.toStdString();
        }
    }
    EXPECT_EQ(test_files::read_all(target), target_bytes);
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.scrub.tmp")}, QDir::Files | QDir::Hidden).isEmpty());
    // Inspecting a damaged package reports the type "error" instead of throwing.
    EXPECT_EQ(service.inspect(dir.filePath(QStringLiteral("fake.docx"))).type, QStringLiteral("error"));
}

namespace {

// Runs an independent tool that makes or changes a fixture.
bool run_tool(const QString& program, const QStringList& args)
{
    // True only if the tool started, ended by itself within a minute and returned 0. Callers
    // assert this, so a missing tool fails at the fixture and not later at the scrub.
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Keeps the front part of the file and writes it back under the same name: a share of 0.6 leaves
// the first 600 of 1000 bytes.
QString cut_to(const QString& path, double share)
{
    const QByteArray whole = test_files::read_all(path);
    return test_files::write_bytes(path, whole.left(qsizetype(whole.size() * share)));
}

// Part files and temporary copies the scrubber may have left in `folder`.
QStringList leftovers(const QString& folder)
{
    // Without QDir::Hidden a working copy whose name starts with a dot would be overlooked.
    return QDir(folder).entryList({QStringLiteral("*.part"), QStringLiteral("*.scrub.tmp")},
                                  QDir::Files | QDir::Hidden);
}

} // namespace

// A picture whose rewrite would lose frames, pages or a damaged tail is
// refused with its reason, and every byte of it stays.
TEST(ScrubService, PicturesThatCannotBeRewrittenWholeAreRefused)
{
    QTemporaryDir dir;
    auto at = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    const QString plasma = QStringLiteral("plasma:fractal");
    // Half a second at 8 frames a second gives 4 frames, stored as an animated PNG.
    ASSERT_TRUE(
        run_tool(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                  QStringLiteral("-i"), QStringLiteral("testsrc=s=64x48:d=0.5:r=8"), QStringLiteral("-plays"),
                  QStringLiteral("0"), QStringLiteral("-f"), QStringLiteral("apng"), at("animated.png")}));
    ASSERT_TRUE(
        run_tool(QStringLiteral("convert"),
                 {QStringLiteral("-size"), QStringLiteral("32x32"), QStringLiteral("xc:red"), QStringLiteral("xc:blue"),
                  QStringLiteral("-loop"), QStringLiteral("0"), at("animated.webp")}));
    // The "gif:" prefix makes ImageMagick write a GIF in spite of the .png name, so the animation
    // can only be found from the content.
    ASSERT_TRUE(
        run_tool(QStringLiteral("convert"),
                 {QStringLiteral("-size"), QStringLiteral("32x32"), QStringLiteral("xc:red"), QStringLiteral("xc:blue"),
                  QStringLiteral("-loop"), QStringLiteral("0"), QStringLiteral("gif:") + at("gif_inside.png")}));
    ASSERT_TRUE(run_tool(QStringLiteral("convert"),
                         {QStringLiteral("-size"), QStringLiteral("32x32"), QStringLiteral("xc:red"),
                          QStringLiteral("xc:blue"), at("two_pages.tif")}));
    // Two equal kinds of picture, of which only the first is given an orientation. The damage has
    // to be noticed both when the pixels need turning and when they do not.
    for (const char* name : {"cut_turned.jpg", "cut.jpg"})
        ASSERT_TRUE(run_tool(QStringLiteral("convert"),
                             {QStringLiteral("-size"), QStringLiteral("300x200"), plasma, QStringLiteral("-quality"),
                              QStringLiteral("92"), at(name)}));
    // The tags are written while the file is still whole; the cut comes after. -n lets the
    // orientation be given as the number 6.
    ASSERT_TRUE(
        run_tool(QStringLiteral("exiftool"),
                 {QStringLiteral("-q"), QStringLiteral("-n"), QStringLiteral("-Orientation=6"),
                  QStringLiteral("-Artist=Ann Counsel"), QStringLiteral("-overwrite_original"), at("cut_turned.jpg")}));
    cut_to(at("cut_turned.jpg"), 0.6);
    cut_to(at("cut.jpg"), 0.6);

    const struct
    {
        const char* name;
        const char* refusal; // how the error begins
    } cases[] = {
        {"animated.png", "refused: animated picture"},   {"animated.webp", "refused: animated picture"},
        {"gif_inside.png", "refused: animated picture"}, {"two_pages.tif", "refused: more than one picture"},
        {"cut_turned.jpg", "refused: damaged picture"},  {"cut.jpg", "refused: damaged picture"},
    };
    QStringList paths;
    QHash<QString, QByteArray> before;
    for (const auto& c : cases) {
        paths << at(c.name);
        before.insert(at(c.name), test_files::read_all(at(c.name)));
    }
    ScrubService service;
    const auto results = service.scrub_files(paths, false, false, true);
    ASSERT_EQ(results.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_FALSE(results[i].ok);
        // Only the beginning is compared, so the message may go on with details.
        EXPECT_TRUE(results[i].error.startsWith(QLatin1String(cases[i].refusal))) << results[i].error.toStdString();
        EXPECT_EQ(test_files::read_all(paths[i]), before.value(paths[i]));
    }
    EXPECT_EQ(leftovers(dir.path()), QStringList{});
}

namespace {
// Set by the kill test for its child alone. In an ordinary run it is absent, and the child test
// skips itself.
const char* const SCRUB_CHILD_ENV = "SCRUB_TEST_KILLED_FOLDER";

// Sorted by name, p0.png to p9.png. The kill test relies on this order to know which picture the
// child reaches next.
QStringList pictures_in(const QString& folder)
{
    QStringList out;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name))
        out << QDir(folder).filePath(name);
    return out;
}

// Brings both images to one format and drops the colour space, so that only pixel values are left
// to differ.
QImage plain_pixels(const QImage& image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    out.setColorSpace(QColorSpace());
    return out;
}
} // namespace

// The child half: runs only when started by the kill test below.
TEST(ScrubKill, ScrubberChild)
{
    const QString folder = qEnvironmentVariable(SCRUB_CHILD_ENV);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the child of EveryNameHoldsAWholeFileAfterAKill";
    ScrubService service;
    // Prints one line as each file is started; the parent reads these to time its kill.
    QObject::connect(&service, &ScrubService::file_started, [](const QString& path) {
        std::printf("S %s\n", QFile::encodeName(QFileInfo(path).fileName()).constData());
        // Output to a pipe is buffered, so without the flush the parent would learn of the lines
        // too late or, after a kill, not at all.
        std::fflush(stdout);
    });
    service.scrub_files(pictures_in(folder), false, false, true);
}

TEST(ScrubKill, EveryNameHoldsAWholeFileAfterAKill)
{
    QTemporaryDir dir;
    QHash<QString, QByteArray> original;
    QHash<QString, QImage> pixels;
    for (int i = 0; i < 10; ++i) {
        const QString path = dir.filePath(QStringLiteral("p%1.png").arg(i));
        // A large noisy picture takes a while to write, which gives the kill time to land inside
        // the rewrite. The comment marks the unscrubbed state: it must be gone from a picture that
        // was replaced.
        ASSERT_TRUE(run_tool(QStringLiteral("convert"),
                             {QStringLiteral("-size"), QStringLiteral("900x700"), QStringLiteral("plasma:fractal"),
                              QStringLiteral("-set"), QStringLiteral("comment"), QStringLiteral("Ann Counsel"), path}));
        original.insert(path, test_files::read_all(path));
        pixels.insert(path, plain_pixels(QImage(path)));
    }
    const QStringList paths = pictures_in(dir.path());
    ASSERT_EQ(paths.size(), 10);

    int leftover_after_kill = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(SCRUB_CHILD_ENV, dir.path());
        child.setProcessEnvironment(env);
        // Starts this same program again, limited to the child test, with the folder passed
        // through the environment.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ScrubKill.ScrubberChild")});
        ASSERT_TRUE(child.waitForStarted(30000));
        // Killed while it writes the round's file: once that file's
        // scrubbed copy has appeared beside it.
        const QStringList earlier = leftovers(dir.path());
        // Round 0 waits for "S p1.png" and round 5 for "S p6.png", so each kill hits another
        // picture and there are always some left to scrub behind it.
        const QByteArray awaited = "S p" + QByteArray::number(round + 1) + ".png";
        QByteArray seen;
        // Output is collected because one read may end in the middle of a line. The loop also ends
        // if the child stops, so a failed child cannot hang the test.
        while (!seen.contains(awaited) && child.state() == QProcess::Running) {
            child.waitForReadyRead(1000);
            seen += child.readAllStandardOutput();
        }
        // Compares with the list taken earlier in the round, since copies from former kills may
        // still lie in the folder and must not be taken for the new one.
        auto writing = [&] {
            for (const QString& name : leftovers(dir.path()))
                if (!earlier.contains(name))
                    return true;
            return false;
        };
        WAIT_TRUE(writing() || child.state() != QProcess::Running);
        // A child that ended by itself was never interrupted, so the round would show nothing; its
        // output is given to explain why.
        ASSERT_EQ(child.state(), QProcess::Running) << seen.toStdString();
        child.kill(); // SIGKILL
        ASSERT_TRUE(child.waitForFinished(30000));
        // QProcess reports an end by signal as a crash, which confirms that the kill ended the
        // child and not a normal exit.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        leftover_after_kill += int(leftovers(dir.path()).size());

        for (const QString& path : paths) {
            SCOPED_TRACE(path.toStdString());
            const QByteArray now = test_files::read_all(path);
            // Untouched bytes are one of the two allowed states. Anything else has to pass as a
            // completely scrubbed picture, so a half-written file under the real name fails below.
            if (now == original.value(path))
                continue;
            // Else the whole scrubbed picture: every pixel, no text.
            QImageReader reader(path);
            // Read through QImageReader because it can say why a picture did not load, which a
            // null QImage cannot.
            const QImage back = reader.read();
            ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
            EXPECT_TRUE(back.textKeys().isEmpty());
            EXPECT_EQ(plain_pixels(back), pixels.value(path));
        }
    }
    // A later run finds what the killed ones left and removes it.
    ScrubService service;
    // Just one picture is scrubbed, yet the copies left beside the others have to disappear too,
    // so the clean-up covers the folder and not only the file at hand.
    const auto last = service.scrub_files({paths.first()}, false, false, true);
    ASSERT_TRUE(last.first().ok) << last.first().error.toStdString();
    // The sum over six rounds: one copy found after each kill is enough to reach 6.
    EXPECT_GE(leftover_after_kill, 6) << "every kill left a copy being written";
    // Joined into one string, so that a failure prints the names that were left.
    EXPECT_EQ(leftovers(dir.path()).join(QLatin1Char(' ')).toStdString(), "");
}

#pragma GCC diagnostic pop
