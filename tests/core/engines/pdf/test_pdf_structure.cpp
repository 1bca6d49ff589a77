/*
 * Builds small PDFs in memory with qpdf, stores them in a temporary folder and checks the page
 * count, page sizes and source that are read back. The same document is often read by path, from
 * bytes and through a reader, and the routes have to agree. Input that can't be read must give an
 * unknown structure with no pages, unless the caller supplied a count. Two tests also start the
 * qpdf command, so it has to be on the PATH.
 */
#include "core/engines/pdf/pdf_structure.h"
#include "core/engines/pdf/pdf_structure_reader.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <thread>
#include <vector>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace {

// Builds a real PDF with qpdf: one page per dictionary text.
QByteArray make_pdf(const QList<const char*>& page_dicts)
{
    QPDF pdf;
    // Gives the document a catalog and an empty page tree, which the page helper needs before it
    // can add anything.
    pdf.emptyPDF();
    QPDFPageDocumentHelper pages(pdf);
    for (const char* dict : page_dicts) {
        // A page tree lists its pages by reference, so the parsed dictionary is made an indirect
        // object before it is added.
        QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(dict));
        // False appends the page at the end, which keeps page indexes in the order of the list.
        pages.addPage(QPDFPageObjectHelper(page), false);
    }
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    // The bytes are copied, so the result stays valid after the writer and its buffer are gone.
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

class PdfStructure : public ::testing::Test
{
protected:
    // Stores the bytes under the test's own folder and returns the full path. An existing file of
    // that name is truncated, which lets a loop reuse one name. The file is flushed and closed
    // when f goes out of scope, before the caller reads the path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // GoogleTest makes a new fixture for each test, so each has its own folder, removed when the
    // fixture is destroyed.
    QTemporaryDir m_dir;
};

const char* LETTER = "<< /Type /Page /MediaBox [0 0 612 792] >>";
// The crop box runs from 10 to 310 and from 20 to 420, so the expected size is 300 by 400, not 595
// by 842.
const char* A4_CROPPED = "<< /Type /Page /MediaBox [0 0 595 842] /CropBox [10 20 310 420] >>";

} // namespace

TEST_F(PdfStructure, ReadsEveryPageSizePreferringTheCropBox)
{
    const QString path = write("three.pdf",
                               make_pdf({LETTER, A4_CROPPED, "<< /Type /Page /MediaBox [0 0 200 100] >>"}));
    const DocStructure s = read_structure(path);
    EXPECT_TRUE(s.known());
    EXPECT_EQ(s.page_count(), 3);
    EXPECT_EQ(s.path(), path);
    EXPECT_EQ(s.source(), DocStructure::SOURCE_FILE);
    ASSERT_TRUE(s.has_geometry());
    EXPECT_EQ(s.page(0), PageGeometry(612, 792));
    EXPECT_EQ(s.page(1), PageGeometry(300, 400));
    EXPECT_DOUBLE_EQ(s.page(2)->aspect(), 2.0);
    // Valid indexes are 0 to 2; one past the end and a negative index both give an empty optional.
    EXPECT_FALSE(s.page(3).has_value());
    EXPECT_FALSE(s.page(-1).has_value());
}

TEST_F(PdfStructure, InheritedMediaBoxIsFound)
{
    // The box lives on the page tree node, as many producers write it.
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper(pdf).addPage(
        QPDFPageObjectHelper(pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page >>"))), false);
    // Set after adding: adding a page pushes inherited keys down to the pages.
    pdf.getRoot().getKey("/Pages").replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 400 500]"));
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    auto buf = writer.getBufferSharedPointer();
    const QByteArray bytes(reinterpret_cast<const char*>(buf->getBuffer()), qsizetype(buf->getSize()));
    // The page has no box of its own, so 400 by 500 can only come from its parent node.
    EXPECT_EQ(read_structure(write("inherit.pdf", bytes)).page(0), PageGeometry(400, 500));
}

TEST_F(PdfStructure, AFileIsReadWhenItsFirstKilobyteHoldsTheHeader)
{
    const QByteArray pdf = make_pdf({LETTER, A4_CROPPED});
    const QString plain = write("plain.pdf", pdf);
    // Files as qpdf itself writes them from the command line.
    const auto by_qpdf = [&](const char* name, const QStringList& options) {
        // The command takes the options, then the input, then the output. A file that can't be
        // opened comes back as empty bytes, which the loop below catches.
        const QString out = m_dir.filePath(QString::fromLatin1(name));
        EXPECT_EQ(QProcess::execute(QStringLiteral("qpdf"), options + QStringList{plain, out}), 0) << name;
        QFile f(out);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QByteArray no_dash = pdf;
    // Index 4 is the dash of "%PDF-". Writing to the copy detaches it, so pdf itself keeps its
    // header.
    no_dash[4] = ' ';
    struct Case
    {
        const char* name;
        QByteArray bytes;
        int pages;
    };
    // The limit is on where the header starts: after 1024 bytes of junk it is still found, after
    // 1100 it is not. A case with 0 pages expects the input to be refused altogether.
    const Case cases[] = {
        {"written by the qpdf library", pdf, 2},
        {"qpdf --linearize", by_qpdf("linear.pdf", {QStringLiteral("--linearize")}), 2},
        {"qpdf --qdf", by_qpdf("qdf.pdf", {QStringLiteral("--qdf")}), 2},
        {"qpdf object streams", by_qpdf("objstm.pdf", {QStringLiteral("--object-streams=generate")}), 2},
        {"qpdf version 2.0", by_qpdf("v2.pdf", {QStringLiteral("--force-version=2.0")}), 2},
        {"a junk line before the header", "junk\n" + pdf, 2},
        {"300 bytes of a mail gateway before it", QByteArray(300, 'x') + "\n" + pdf, 2},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + pdf, 2},
        {"UTF-16 byte-order mark", "\xFE\xFF" + pdf, 2},
        {"a blank line", "\n" + pdf, 2},
        {"a CR LF", "\r\n" + pdf, 2},
        {"a space", " " + pdf, 2},
        {"a tab", "\t" + pdf, 2},
        {"a NUL byte", QByteArray(1, '\0') + pdf, 2},
        // What the viewer reads (junk, marks and blank lines before the
        // header, as tools accept them), the structure reads with its pages.
        {"the header at 1024", QByteArray(1024, 'x') + pdf, 2},
        {"the header past the first kilobyte", QByteArray(1100, 'x') + pdf, 0},
        {"lower-case header", "%pdf-" + pdf.mid(5), 0},
        {"header without its dash", no_dash, 0},
        {"four bytes of header", "%PDF", 0},
        {"empty file", QByteArray(), 0},
        {"the header alone", "%PDF-", 0},
        {"cut after the version line", pdf.left(16), 0},
    };
    for (const Case& c : cases) {
        // Stops here if qpdf produced no output, so that a failed tool isn't mistaken for a
        // reading error.
        ASSERT_FALSE(c.pages > 0 && c.bytes.isEmpty()) << c.name << ": qpdf wrote nothing";
        const QString path = write(QStringLiteral("case.pdf"), c.bytes);
        const QString source = c.pages > 0 ? DocStructure::SOURCE_FILE : DocStructure::SOURCE_NONE;
        const DocStructure from_file = read_structure(path);
        EXPECT_EQ(from_file.page_count(), c.pages) << c.name;
        EXPECT_EQ(from_file.source(), source) << c.name;
        const DocStructure from_bytes = pdf_structure::read_structure_bytes(c.bytes, path);
        EXPECT_EQ(from_bytes.page_count(), c.pages) << c.name << " (bytes)";
        EXPECT_EQ(from_bytes.source(), source) << c.name << " (bytes)";
        if (c.pages > 0) {
            // Page 1 is the cropped one, so this shows that the sizes survive the junk too, not
            // just the count.
            EXPECT_EQ(from_file.page(1), PageGeometry(300, 400)) << c.name;
        }
    }
}

TEST_F(PdfStructure, UnreadableInputGivesUnknown)
{
    const QByteArray pdf = make_pdf({LETTER});
    struct Case
    {
        const char* name;
        QString path;
    };
    // The last two cases start with a valid header, so they get past a header check and have to
    // fail on the document behind it.
    const Case cases[] = {
        {"empty path", QString()},
        {"missing", m_dir.filePath("missing.pdf")},
        {"folder", m_dir.path()},
        {"text named pdf", write("text.pdf", "just some words\n")},
        {"header only", write("header.pdf", "%PDF-1.7\n")},
        {"damaged", write("damaged.pdf", pdf.left(40) + QByteArray(200, '\0'))},
    };
    for (const Case& c : cases) {
        const DocStructure s = read_structure(c.path);
        EXPECT_EQ(s.page_count(), 0) << c.name;
        EXPECT_FALSE(s.known()) << c.name;
        EXPECT_EQ(s.source(), DocStructure::SOURCE_NONE) << c.name;
    }
}

TEST_F(PdfStructure, ResolveUsesWhatTheCallerKnows)
{
    const QString good = write("good.pdf", make_pdf({LETTER, LETTER}));
    const QString bad = write("bad.pdf", "not a pdf");
    struct Case
    {
        const char* name;
        QString path;
        std::optional<int> count;
        bool need;
        std::optional<PageGeometry> geometry;
        int want_count;
        // Counts the geometries held, which can differ from the page count: 5000 known pages with
        // one known geometry give 1.
        int want_pages;
        QString want_source;
    };
    // The bad file can't supply a count, so any count in its rows comes from the caller. With the
    // good file, a requested geometry makes the file win, turning the caller's 7 into 2, and a
    // count of 0 leads to reading the file.
    const Case cases[] = {
        {"count and geometry", bad, 5000, false, PageGeometry(612, 792), 5000, 1, DocStructure::SOURCE_KNOWN},
        {"count only", bad, 3, false, std::nullopt, 3, 0, DocStructure::SOURCE_KNOWN},
        {"geometry wanted, file unreadable", bad, 3, true, std::nullopt, 3, 0, DocStructure::SOURCE_KNOWN},
        {"geometry wanted, file readable", good, 7, true, std::nullopt, 2, 2, DocStructure::SOURCE_FILE},
        {"zero count is no count", good, 0, false, std::nullopt, 2, 2, DocStructure::SOURCE_FILE},
        {"nothing known, unreadable", bad, std::nullopt, false, std::nullopt, 0, 0, DocStructure::SOURCE_NONE},
    };
    for (const Case& c : cases) {
        const DocStructure s = resolve_structure(c.path, c.count, c.need, c.geometry);
        EXPECT_EQ(s.page_count(), c.want_count) << c.name;
        EXPECT_EQ(s.pages().size(), c.want_pages) << c.name;
        EXPECT_EQ(s.source(), c.want_source) << c.name;
    }
    const DocStructure known = resolve_structure(bad, 5000, false, PageGeometry(612, 792));
    // The caller's geometry stands for page 0 alone; it isn't spread over the other 4999 pages.
    EXPECT_FALSE(known.page(1).has_value());
    // A height of zero gives 0.0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(PageGeometry(10, 0).aspect(), 0.0);
}

TEST_F(PdfStructure, ReaderSeesEmbeddedAnnotations)
{
    const QByteArray bytes = make_pdf({
        LETTER,
        "<< /Type /Page /MediaBox [0 0 612 792] /Annots [<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] >>] >>",
        "<< /Type /Page /MediaBox [0 0 612 792] /Annots [] >>",
    });
    // Both ways of opening run through the same checks; only page 1 has an annotation, and indexes
    // outside the document answer false.
    for (const auto& reader :
         {PdfStructureReader::open_bytes(bytes), PdfStructureReader::open_path(write("annots.pdf", bytes))}) {
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->page_count(), 3);
        EXPECT_FALSE(reader->page_has_annotations(0));
        EXPECT_TRUE(reader->page_has_annotations(1));
        EXPECT_FALSE(reader->page_has_annotations(2)); // empty array
        EXPECT_FALSE(reader->page_has_annotations(3));
        EXPECT_FALSE(reader->page_has_annotations(-1));
    }
    EXPECT_FALSE(PdfStructureReader::open_bytes("garbage"));
    EXPECT_FALSE(PdfStructureReader::open_path(m_dir.filePath("none.pdf")));
}

TEST_F(PdfStructure, TurnedPagesReportTheSizeTheyAreShownAt)
{
    // qpdf turns the pages as a user would; the sizes come back turned.
    const QString upright = write("upright.pdf", make_pdf({A4_CROPPED, LETTER, LETTER, LETTER}));
    const QString turned = m_dir.filePath("turned.pdf");
    // The command counts pages from 1 while page() counts from 0, so "+90:1" turns page(0). The
    // fourth page isn't named and serves as the unturned control.
    ASSERT_EQ(QProcess::execute(QStringLiteral("qpdf"),
                                {QStringLiteral("--rotate=+90:1"), QStringLiteral("--rotate=+180:2"),
                                 QStringLiteral("--rotate=-90:3"), upright, turned}),
              0);
    const DocStructure s = read_structure(turned);
    ASSERT_EQ(s.page_count(), 4);
    EXPECT_EQ(s.page(0), PageGeometry(400, 300)) << "a cropped page turned a quarter";
    EXPECT_EQ(s.page(1), PageGeometry(612, 792)) << "a half turn keeps the size";
    EXPECT_EQ(s.page(2), PageGeometry(792, 612));
    EXPECT_EQ(s.page(3), PageGeometry(612, 792));
}

TEST_F(PdfStructure, ADamagedPageTreeGetsOneAnswer)
{
    // Three pages, then a node whose kid is the root again: qpdf stops at
    // the loop, keeping the pages it found before it.
    const QByteArray body = "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                            "2 0 obj << /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R] /Count 3 >> endobj\n"
                            "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj\n"
                            "4 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj\n"
                            "5 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj\n"
                            "6 0 obj << /Type /Pages /Parent 2 0 R /Kids [2 0 R] /Count 0 >> endobj\n";
    // There is no cross-reference table, so qpdf has to rebuild one by scanning for the objects.
    const QByteArray bytes = "%PDF-1.7\n" + body + "trailer << /Root 1 0 R >>\n%%EOF\n";
    const QString path = write("loop.pdf", bytes);
    // No fixed count is expected, only that the structure and both readers give the same one.
    const int structure = read_structure(path).page_count();
    for (const auto& reader : {PdfStructureReader::open_bytes(bytes), PdfStructureReader::open_path(path)}) {
        // A reader that didn't open counts as 0 pages, which matches an unknown structure.
        const int first = reader ? reader->page_count() : 0;
        // Asked a second time because meeting the loop once must not change the later answer.
        const int second = reader ? reader->page_count() : 0;
        EXPECT_EQ(first, second);
        EXPECT_EQ(first, structure) << "the structure and the reader agree";
        if (reader) {
            // The count is also the first index past the last page, so the answer has to be false.
            EXPECT_FALSE(reader->page_has_annotations(first));
        }
    }
}

TEST_F(PdfStructure, ReadsOnWorkerThreadsAtOnce)
{
    const QString path = write("shared.pdf", make_pdf({LETTER, A4_CROPPED, LETTER}));
    // Four threads add to this, so it is atomic. Failed reads simply leave the total short.
    std::atomic<int> right{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < 10; ++i) {
                const DocStructure s = read_structure(path);
                if (s.page_count() == 3 && s.page(1) == PageGeometry(300, 400))
                    ++right;
            }
        });
    }
    // The workers hold references to path and right, so they must be joined before either goes out
    // of scope and before the total is read.
    for (std::thread& w : workers)
        w.join();
    // Four threads with ten reads each make 40; a single wrong count or size gives less.
    EXPECT_EQ(right.load(), 40);
}
