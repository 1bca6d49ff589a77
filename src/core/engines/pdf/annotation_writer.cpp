/*
 * Puts highlights, rectangles and free text into a PDF as annotation dictionaries, and reads such
 * annotations back into the same specs. Writing opens the source bytes with QPDF, checks the page
 * indexes, then for each spec converts its rectangle to PDF space, draws an appearance stream and
 * appends the annotation to the page's /Annots before the document is serialised to memory. The
 * appearance is laid out in the size seen on screen, and a matrix turns it on rotated pages.
 * Numbers in arrays and content streams go through number(), and failures from QPDF leave as
 * WriteError.
 */
#include "core/engines/pdf/annotation_writer.h"

#include "core/engines/pdf/qpdf_page_space.h"

#include <QLocale>
#include <QRegularExpression>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace annotation_writer {

namespace {

// WinAnsiEncoding's codes 0x80..0x9F; 0 where the code has no glyph.
constexpr char16_t WIN_ANSI_HIGH[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The WinAnsi code of a character, or 0 when the font cannot show it.
unsigned char win_ansi(char32_t c)
{
    // A tab has no glyph in the font, so it is drawn as one space and does not count as unshown.
    if (c == U'\t')
        return ' ';
    // ASCII and Latin-1 keep their own value as the code. 0x7F and the other control characters
    // match no case here and end as 0.
    if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    // The position in the table gives the code: U+2019 stands at index 18, so it becomes 0x80 + 18
    // = 0x92. Empty slots are skipped so that they can never match a character.
    for (int i = 0; i < 32; ++i)
        if (WIN_ANSI_HIGH[i] != 0 && char32_t(WIN_ANSI_HIGH[i]) == c)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

// A PDF literal string's body: backslash and brackets escaped, bytes outside
// printable ASCII as octal escapes, so the content stream stays plain text.
QByteArray escape_literal(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + 8);
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (ch == '\\' || ch == '(' || ch == ')') {
            out += '\\';
            out += ch;
        } else if (b < 0x20 || b >= 0x7F) {
            // Room for a backslash, three octal digits and the terminating null. The digits are
            // padded to three because a shorter escape would swallow a digit that follows it in
            // the text: byte 0xE9 becomes \351.
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\%03o", unsigned(b));
            out += buf;
        } else {
            out += ch;
        }
    }
    return out;
}

std::string utf16_text_string(const QString& text)
{
    // The byte order mark tells PDF readers that the string is big-endian UTF-16 and not
    // PDFDocEncoding. Each code unit then goes out high byte first, so "A" adds 00 41, and a
    // character beyond U+FFFF keeps its two surrogates.
    std::string out("\xFE\xFF", 2);
    for (const QChar c : text) {
        out += char(c.unicode() >> 8);
        out += char(c.unicode() & 0xFF);
    }
    return out;
}

QPDFObjectHandle real_array(std::initializer_list<double> values)
{
    QPDFObjectHandle a = QPDFObjectHandle::newArray();
    // The values are passed as text already formatted by number(), so arrays and content streams
    // print a coordinate the same way.
    for (const double v : values)
        a.appendItem(QPDFObjectHandle::newReal(number(v).toStdString()));
    return a;
}

std::array<double, 3> color_bytes(const std::array<double, 3>& c)
{
    std::array<double, 3> out{};
    // Clamps to 0..1 and snaps to the nearest 1/255, rounding as hex_color does, so the drawn
    // colour and the hex form agree. With the default rounding mode, 0.5 gives 127.5, then 128,
    // which is 0.501961 here and "80" there.
    for (int i = 0; i < 3; ++i)
        out[size_t(i)] = std::nearbyint(std::clamp(c[size_t(i)], 0.0, 1.0) * 255.0) / 255.0;
    return out;
}

QPDFObjectHandle form_xobject(QPDF& pdf, double w, double h, QPDFObjectHandle resources, const QByteArray& content)
{
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, content.toStdString());
    // The handle refers to the stream's own dictionary, so the keys set below land in the stream
    // itself. The box starts at 0,0, so the content must be drawn from the lower-left corner with
    // y up, and whatever passes w or h is clipped.
    QPDFObjectHandle dict = stream.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dict.replaceKey("/FormType", QPDFObjectHandle::newInteger(1));
    dict.replaceKey("/BBox", real_array({0, 0, w, h}));
    dict.replaceKey("/Resources", resources);
    return stream;
}

QPDFObjectHandle helvetica(QPDF& pdf)
{
    QPDFObjectHandle font = QPDFObjectHandle::newDictionary();
    font.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    font.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
    // Helvetica is one of the standard PDF fonts, so no font file is embedded. The encoding has to
    // stay the one win_ansi produces codes for, or accented letters and typographic quotes would
    // show as other glyphs.
    font.replaceKey("/BaseFont", QPDFObjectHandle::newName("/Helvetica"));
    font.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
    // Being an indirect object, the font can be referenced from many appearances without being
    // copied into each.
    return pdf.makeIndirectObject(font);
}

// A form turned counter-clockwise by the page's clockwise /Rotate, so it
// reads upright once the page is turned.
QPDFObjectHandle turn_matrix(int rotation)
{
    // No translation is needed, because a viewer fits the bounding box of the turned form onto
    // /Rect. At 90 a point (x, y) goes to (-y, x), so a 100 by 20 box covers x from -20 to 0 and y
    // from 0 to 100, which matches a /Rect 20 wide and 100 tall.
    switch (rotation) {
    case 90:
        return real_array({0, 1, -1, 0, 0, 0});
    case 180:
        return real_array({-1, 0, 0, -1, 0, 0});
    case 270:
        return real_array({0, -1, 1, 0, 0, 0});
    default:
        return real_array({1, 0, 0, 1, 0, 0});
    }
}

QByteArray rgb(const std::array<double, 3>& c) { return number(c[0]) + ' ' + number(c[1]) + ' ' + number(c[2]); }

void open_source(QPDF& pdf, const QByteArray& bytes)
{
    pdf.setSuppressWarnings(true);
    try {
        // QPDF reads objects from this buffer on demand and does not copy it, so the bytes must
        // outlive the QPDF object and stay unchanged until writing is done.
        pdf.processMemoryFile("source", bytes.constData(), size_t(bytes.size()));
    } catch (const std::exception& e) {
        throw WriteError(std::string("the PDF could not be read: ") + e.what());
    }
    // A file with an empty user password opens without an error, so encryption has to be tested
    // separately. One that needs a password already fails in the call above and is reported as
    // unreadable.
    if (pdf.isEncrypted())
        throw WriteError("the PDF is encrypted: remove its password first");
}

} // namespace

std::array<double, 4> flip_rect(const QRectF& pt_rect, const PageSpace& space)
{
    // PDF's y axis points up, so the smaller y, which QRectF calls top, is the lower edge and
    // takes the second place.
    const QRectF r = space.to_user(pt_rect);
    return {r.left(), r.top(), r.right(), r.bottom()};
}

std::array<double, 4> flip_rect(const QRectF& pt_rect, const QRectF& crop_box)
{
    return flip_rect(pt_rect, PageSpace(crop_box, 0));
}

std::array<double, 8> quad_points(const QRectF& pt_rect, const PageSpace& space)
{
    // The corners are taken one by one rather than from flip_rect, because on a turned page the
    // corner shown top-left is not the upper-left one in PDF space.
    const std::array<QPointF, 4> c = space.corners_to_user(pt_rect);
    return {c[0].x(), c[0].y(), c[1].x(), c[1].y(), c[2].x(), c[2].y(), c[3].x(), c[3].y()};
}

std::array<double, 8> quad_points(const std::array<double, 4>& r)
{
    // For (10, 20, 110, 40) this gives 10 40, 110 40, 10 20, 110 20: the upper edge first, then
    // the lower one, each from left to right.
    return {r[0], r[3], r[2], r[3], r[0], r[1], r[2], r[1]};
}

QString hex_color(const std::array<double, 3>& color)
{
    QString out;
    for (const double c : color)
        out += QStringLiteral("%1").arg(int(std::nearbyint(std::clamp(c, 0.0, 1.0) * 255.0)), 2, 16, QLatin1Char('0'));
    return out;
}

QByteArray number(double value)
{
    // Infinity and NaN have no PDF notation and would break the array or content stream they are
    // put in, so they become 0.
    if (!std::isfinite(value))
        value = 0.0;
    QByteArray text = QByteArray::number(value, 'g', 6);
    // Both very small and large values can come out with an exponent: 1234567 gives "1.23457e+06"
    // first and is redone as "1234567.000000", which the trimming below shortens to "1234567".
    // Tiny values keep six decimals, so 0.00001234 ends as "0.000012".
    if (text.contains('e')) // PDF has no exponent form
        text = QByteArray::number(value, 'f', 6);
    // Zeros are cut only after a decimal point, otherwise "100" would shrink to "1".
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    // A tiny negative value such as -0.0000001 has been trimmed to "-0" by now.
    if (text == "-0")
        text = "0";
    return text;
}

QByteArray freetext_content(const QString& text, double fs, const std::array<double, 3>& color, double h, int* unshown)
{
    // The two-character break comes first in the pattern, so a Windows line end counts as one
    // break and not as two with an empty line between.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n|\u2028|\u2029"));
    const QStringList lines = text.split(breaks);
    QByteArray out;
    int missing = 0;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray encoded;
        // Walking code points instead of UTF-16 units makes a character outside the basic plane
        // count once in missing and draw a single question mark.
        for (const char32_t c : lines.at(i).toUcs4()) {
            const unsigned char code = win_ansi(c);
            if (code == 0) {
                ++missing;
                encoded += '?';
            } else {
                encoded += char(code);
            }
        }
        // The first baseline lies one font size plus one point below the top of the box, and each
        // further line is fs + 2 lower. With h = 50 and fs = 12 the lines sit at 37, 23 and 9.
        // Text is not wrapped, and lines that fall below 0 are still emitted but lie outside the
        // form's box.
        const double baseline = h - fs - 1 - i * (fs + 2);
        // Each line has its own BT and ET, which resets the text position, so Td is measured from
        // the form's origin and not from the previous line.
        out += "BT /F1 " + number(fs) + " Tf " + rgb(color) + " rg 2 " + number(baseline) + " Td (" +
            escape_literal(encoded) + ") Tj ET ";
    }
    if (unshown)
        *unshown = missing;
    return out;
}

WriteResult write_annotations(const QByteArray& source_pdf, const PageSpecs& specs)
{
    WriteResult result;
    try {
        QPDF pdf;
        open_source(pdf, source_pdf);
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        const int page_count = int(pages.size());
        // All indexes are checked before the first page is touched, and the loop below relies on
        // this when it indexes pages without a test of its own.
        for (auto it = specs.cbegin(); it != specs.cend(); ++it)
            if (it.key() < 0 || it.key() >= page_count)
                throw WriteError("page index " + std::to_string(it.key()) + " out of range (0.." +
                                 std::to_string(page_count - 1) + ")");
        // Stays uninitialised until the first free text needs it. That one object then serves all
        // free text in the document, and a file that gets none carries no extra font.
        QPDFObjectHandle font;
        for (auto it = specs.cbegin(); it != specs.cend(); ++it) {
            QPDFPageObjectHelper& page = pages[size_t(it.key())];
            const PageSpace space = qpdf_page_space(page);
            QPDFObjectHandle page_dict = page.getObjectHandle();
            QPDFObjectHandle annots = page_dict.getKey("/Annots");
            // An existing array is kept and appended to, so earlier annotations stay and the new
            // ones come after them. A missing or malformed entry is replaced by a new array, and
            // annots still refers to the array now held by the page.
            if (!annots.isArray()) {
                annots = QPDFObjectHandle::newArray();
                page_dict.replaceKey("/Annots", annots);
            }
            for (const AnnotSpec& spec : it.value()) {
                const std::array<double, 4> r = flip_rect(spec.pt_rect, space);
                // The appearance is drawn upright on the page as shown: its
                // box has the shown size and its matrix undoes the turn.
                const double w = std::max(0.0, spec.pt_rect.width());
                const double h = std::max(0.0, spec.pt_rect.height());
                const std::array<double, 3> c = color_bytes(spec.color);
                QPDFObjectHandle annot = QPDFObjectHandle::newDictionary();
                annot.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
                annot.replaceKey("/Rect", real_array({r[0], r[1], r[2], r[3]}));
                annot.replaceKey("/F", QPDFObjectHandle::newInteger(4)); // printed
                annot.replaceKey("/P", page_dict);
                QPDFObjectHandle appearance;
                if (spec.kind == QLatin1String(KIND_HIGHLIGHT)) {
                    annot.replaceKey("/Subtype", QPDFObjectHandle::newName("/Highlight"));
                    // Corner order matters here, as the quad tells viewers which way the marked
                    // text runs.
                    const auto q = quad_points(spec.pt_rect, space);
                    annot.replaceKey("/QuadPoints", real_array({q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7]}));
                    annot.replaceKey("/C", real_array({c[0], c[1], c[2]}));
                    // The tint multiplies with the page, as a marker pen does.
                    QPDFObjectHandle gs = QPDFObjectHandle::newDictionary();
                    gs.replaceKey("/Type", QPDFObjectHandle::newName("/ExtGState"));
                    gs.replaceKey("/BM", QPDFObjectHandle::newName("/Multiply"));
                    QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
                    states.replaceKey("/GS0", gs);
                    QPDFObjectHandle res = QPDFObjectHandle::newDictionary();
                    res.replaceKey("/ExtGState", states);
                    // The name /GS0 must match the key in the resources above, since the stream
                    // finds its blend mode through it. A yellow 100 by 20 box gives "/GS0 gs 1 1 0
                    // rg 0 0 100 20 re f".
                    appearance = form_xobject(pdf, w, h, res,
                                              "/GS0 gs " + rgb(c) + " rg 0 0 " + number(w) + ' ' + number(h) + " re f");
                } else if (spec.kind == QLatin1String(KIND_RECT)) {
                    annot.replaceKey("/Subtype", QPDFObjectHandle::newName("/Square"));
                    annot.replaceKey("/C", real_array({spec.color[0], spec.color[1], spec.color[2]}));
                    QPDFObjectHandle bs = QPDFObjectHandle::newDictionary();
                    bs.replaceKey("/W", QPDFObjectHandle::newInteger(qlonglong(std::nearbyint(spec.border))));
                    annot.replaceKey("/BS", bs);
                    // A stroke is centred on its path, so the path is inset by half the border, or
                    // the form's box would clip the outer half. For a 100 by 20 box and border 2
                    // the path is 1 1 98 18. A border wider than the box leaves a path of size 0
                    // instead of a negative one.
                    const double b = std::max(0.0, spec.border);
                    appearance = form_xobject(pdf, w, h, QPDFObjectHandle::newDictionary(),
                                              number(b) + " w " + rgb(c) + " RG " + number(b / 2) + ' ' +
                                                  number(b / 2) + ' ' + number(std::max(0.0, w - b)) + ' ' +
                                                  number(std::max(0.0, h - b)) + " re S");
                } else if (spec.kind == QLatin1String(KIND_FREETEXT)) {
                    annot.replaceKey("/Subtype", QPDFObjectHandle::newName("/FreeText"));
                    // read_annotations takes the text from here and not from the appearance, so
                    // characters drawn as a question mark survive a round trip.
                    annot.replaceKey("/Contents", QPDFObjectHandle::newString(utf16_text_string(spec.text)));
                    // A size of zero, a negative one or NaN fails the comparison and falls back to
                    // 12.
                    const double fs = spec.fontsize > 0 ? spec.fontsize : 12.0;
                    const QByteArray colour = rgb(c);
                    annot.replaceKey(
                        "/DA",
                        QPDFObjectHandle::newString(("/F1 " + number(fs) + " Tf " + colour + " rg").toStdString()));
                    // /DA and /DS repeat size and colour for viewers that lay the text out again
                    // when it is edited, so both must agree with the appearance.
                    annot.replaceKey("/DS",
                                     QPDFObjectHandle::newString(("font: Helvetica " + number(fs) + "pt; color: #" +
                                                                  hex_color(spec.color).toLatin1())
                                                                     .toStdString()));
                    // The zero is written out because a missing border width means 1 in PDF, which
                    // would put a frame around the text.
                    QPDFObjectHandle border = QPDFObjectHandle::newDictionary();
                    border.replaceKey("/W", QPDFObjectHandle::newInteger(0));
                    annot.replaceKey("/BS", border);
                    if (!font.isInitialized())
                        font = helvetica(pdf);
                    QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
                    fonts.replaceKey("/F1", font);
                    QPDFObjectHandle res = QPDFObjectHandle::newDictionary();
                    res.replaceKey("/Font", fonts);
                    int missing = 0;
                    appearance = form_xobject(pdf, w, h, res, freetext_content(spec.text, fs, c, h, &missing));
                    // freetext_content overwrites its counter on each call, so the total over all
                    // annotations is kept here.
                    result.unshown_chars += missing;
                } else {
                    throw WriteError("unknown annot kind: '" + spec.kind.toStdString() + "'");
                }
                // The default form matrix is the identity, so an upright page needs no entry.
                if (space.rotation() != 0)
                    appearance.getDict().replaceKey("/Matrix", turn_matrix(space.rotation()));
                QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
                ap.replaceKey("/N", appearance);
                annot.replaceKey("/AP", ap);
                // PDF takes a missing /CA as fully opaque, so the key is left out for exactly 1.0.
                // Other values are clamped, so 1.7 is written as 1.
                if (spec.opacity != 1.0)
                    annot.replaceKey(
                        "/CA", QPDFObjectHandle::newReal(number(std::clamp(spec.opacity, 0.0, 1.0)).toStdString()));
                annots.appendItem(pdf.makeIndirectObject(annot));
                ++result.written;
            }
        }
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        // This constructor copies the bytes, so the result does not depend on the writer's buffer,
        // which goes away with this block.
        result.pdf = QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const WriteError&) {
        throw;
    } catch (const std::exception& e) {
        throw WriteError(std::string("the PDF could not be written: ") + e.what());
    }
    return result;
}

PageSpecs read_annotations(const QByteArray& bytes)
{
    PageSpecs out;
    try {
        QPDF pdf;
        open_source(pdf, bytes);
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        for (size_t i = 0; i < pages.size(); ++i) {
            const PageSpace space = qpdf_page_space(pages[i]);
            QPDFObjectHandle annots = pages[i].getObjectHandle().getKey("/Annots");
            if (!annots.isArray())
                continue;
            QList<AnnotSpec> specs;
            for (QPDFObjectHandle annot : annots.aitems()) {
                if (!annot.isDictionary())
                    continue;
                const std::string subtype = annot.getKey("/Subtype").isName() ? annot.getKey("/Subtype").getName() : "";
                AnnotSpec spec;
                double llx = 0, lly = 0, urx = 0, ury = 0;
                if (subtype == "/Highlight") {
                    QPDFObjectHandle quads = annot.getKey("/QuadPoints");
                    // At least one coordinate pair is needed, because the minimum and maximum
                    // below are read through iterators that would point at nothing for empty
                    // lists.
                    if (!quads.isArray() || quads.getArrayNItems() < 2)
                        continue;
                    std::vector<double> xs, ys;
                    // Several quads, as in a highlight over more than one line, merge into one
                    // bounding box. An odd number at the end is ignored.
                    for (int k = 0; k + 1 < quads.getArrayNItems(); k += 2) {
                        xs.push_back(quads.getArrayItem(k).getNumericValue());
                        ys.push_back(quads.getArrayItem(k + 1).getNumericValue());
                    }
                    llx = *std::min_element(xs.begin(), xs.end());
                    urx = *std::max_element(xs.begin(), xs.end());
                    lly = *std::min_element(ys.begin(), ys.end());
                    ury = *std::max_element(ys.begin(), ys.end());
                    spec.kind = QString::fromLatin1(KIND_HIGHLIGHT);
                } else if (subtype == "/Square" || subtype == "/FreeText") {
                    QPDFObjectHandle rect = annot.getKey("/Rect");
                    if (!rect.isRectangle())
                        continue;
                    const QPDFObjectHandle::Rectangle r = rect.getArrayAsRectangle();
                    llx = std::min(r.llx, r.urx);
                    urx = std::max(r.llx, r.urx);
                    lly = std::min(r.lly, r.ury);
                    ury = std::max(r.lly, r.ury);
                    spec.kind = QString::fromLatin1(subtype == "/Square" ? KIND_RECT : KIND_FREETEXT);
                    if (subtype == "/FreeText" && annot.getKey("/Contents").isString())
                        spec.text = QString::fromStdString(annot.getKey("/Contents").getUTF8Value());
                } else {
                    continue;
                }
                QPDFObjectHandle c = annot.getKey("/C");
                // With no /C, or one of fewer than three components such as a grey value, the spec
                // keeps the default colour of AnnotSpec.
                if (c.isArray() && c.getArrayNItems() >= 3 && c.getArrayItem(0).isNumber())
                    spec.color = {c.getArrayItem(0).getNumericValue(), c.getArrayItem(1).getNumericValue(),
                                  c.getArrayItem(2).getNumericValue()};
                spec.pt_rect = space.to_shown(QRectF(QPointF(llx, lly), QPointF(urx, ury)));
                specs.append(spec);
            }
            if (!specs.isEmpty())
                out.insert(int(i), specs);
        }
    } catch (const WriteError&) {
        throw;
    } catch (const std::exception& e) {
        throw WriteError(std::string("the PDF could not be read: ") + e.what());
    }
    return out;
}

} // namespace annotation_writer
