#pragma once

// Filled-in PDF forms made by tools a form's author would use, each with the
// appearance streams a viewer draws: a text field holding "Jane Witness" and
// a ticked box. One comes from reportlab (python3-reportlab), one is written
// by hand with NeedAppearances and given its text field's appearance by
// `qpdf --generate-appearances` (the box's states written as a form editor
// writes them). Both put the fields at the same places on a Letter page, so
// one set of boxes measures either; pdftoppm draws the reference.

#include "pdf_objects.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace form_pdf {

inline const QString VALUE = QStringLiteral("Jane Witness");

// Shown page points, top-left origin, on the upright 612 x 792 page.
inline QRectF value_box() { return {72, 156, 300, 36}; }
inline QRectF tick_box() { return {72, 236, 36, 36}; }

// A box of the upright page on the page turned clockwise by `degrees`
// (0 or 90), in the turned page's shown points.
inline QRectF turned(const QRectF& box, int degrees)
{
    if (degrees != 90)
        return box;
    return {792 - box.bottom(), box.left(), box.height(), box.width()};
}

inline bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

inline QString write_reportlab(const QString& path)
{
    static const char* const script = R"py(
import sys
from reportlab.pdfgen import canvas
from reportlab.lib.colors import black, white
c = canvas.Canvas(sys.argv[1], pagesize=(612, 792))
c.setFont("Helvetica", 14)
c.drawString(72, 700, "Witness statement")
c.acroForm.textfield(name="witness", value="Jane Witness", x=72, y=600, width=300, height=36,
                     fontName="Helvetica", fontSize=20, borderColor=black, fillColor=white,
                     textColor=black, forceBorder=True)
c.acroForm.checkbox(name="sworn", checked=True, x=72, y=520, size=36, buttonStyle="check",
                    borderColor=black, fillColor=white, textColor=black, forceBorder=True)
c.showPage()
c.save()
)py";
    return run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path})
        ? path
        : QString();
}

// The hand-written form: the text field has its value and no appearance
// until qpdf generates one; `default_value` adds a /DV to it, and `nested`
// files it as "statement.witness", its value on the field between the
// form's top and the widget on the page.
inline QByteArray hand_written(bool default_value = false, bool nested = false)
{
    const QByteArray content = "BT /Helv 14 Tf 72 700 Td (Witness statement) Tj ET\n"
                               "0 G 1 w 72 600 300 36 re S 72 520 36 36 re S\n";
    const QByteArray yes = "0 g 6 18 m 14 8 l 30 30 l 28 32 l 14 12 l 8 20 l f\n";
    const QByteArray value = "/FT /Tx /T (witness) /V (Jane Witness) " +
        QByteArray(default_value ? "/DV (Jane Witness) " : "") + "/DA (/Helv 20 Tf 0 g) ";
    const QByteArray widget = "/Type /Annot /Subtype /Widget /Rect [72 600 372 636] /F 4 /P 3 0 R ";
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + QByteArray(nested ? "10" : "5") +
            " 0 R 6 0 R] /NeedAppearances true /DR << /Font << /Helv 4 0 R >> >> /DA (/Helv 0 Tf 0 g) >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /Helv 4 0 R >> >> "
        "/Contents 7 0 R /Annots [5 0 R 6 0 R] >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        nested ? "<< " + widget + "/Parent 11 0 R >>" : "<< " + widget + value + ">>",
        "<< /Type /Annot /Subtype /Widget /FT /Btn /T (sworn) /V /Yes /AS /Yes /Rect [72 520 108 556] /F 4 "
        "/P 3 0 R /AP << /N << /Yes 8 0 R /Off 9 0 R >> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Type /XObject /Subtype /Form /BBox [0 0 36 36] /Length " + QByteArray::number(yes.size()) +
            " >>\nstream\n" + yes + "endstream",
        "<< /Type /XObject /Subtype /Form /BBox [0 0 36 36] /Length 0 >>\nstream\n\nendstream",
    };
    if (nested) {
        objects << "<< /T (statement) /Kids [11 0 R] >>";
        objects << "<< " + value + "/Parent 10 0 R /Kids [5 0 R] >>";
    }
    return pdf_objects::file_of(objects, "1.7");
}

inline QString write_qpdf(const QString& path, bool default_value = false, bool nested = false)
{
    const QString raw = path + QStringLiteral(".raw.pdf");
    QFile file(raw);
    const QByteArray bytes = hand_written(default_value, nested);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    file.close();
    const bool made = run(QStringLiteral("qpdf"), {QStringLiteral("--generate-appearances"), raw, path});
    QFile::remove(raw);
    return made ? path : QString();
}

// The file with its page turned clockwise by `degrees` (qpdf).
inline QString turn(const QString& source, const QString& target, int degrees)
{
    if (degrees == 0)
        return source;
    return run(QStringLiteral("qpdf"), {QStringLiteral("--rotate=+%1:1").arg(degrees), source, target}) ? target
                                                                                                        : QString();
}

// pdftoppm's picture of the first page at `dpi`.
inline QImage pdftoppm(const QString& pdf, const QString& png_stem, int dpi)
{
    if (!run(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
              QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf,
              png_stem}))
        return {};
    return QImage(png_stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// How two pictures of one page agree inside a box (shown page points).
struct BoxMeasure
{
    double mean_difference = 255; // per channel, 0..255
    double ours_ink = 0; // share of dark pixels (grey below 128)
    double theirs_ink = 0;
};

inline BoxMeasure measure(const QImage& ours, const QImage& theirs, const QRectF& points, double dpi)
{
    BoxMeasure m;
    const QImage a = ours.convertToFormat(QImage::Format_RGB32);
    const QImage b = theirs.convertToFormat(QImage::Format_RGB32);
    const QRect px = QRectF(points.topLeft() * dpi / 72.0, points.bottomRight() * dpi / 72.0)
                         .toAlignedRect()
                         .intersected(a.rect())
                         .intersected(b.rect());
    if (px.isEmpty())
        return m;
    double total = 0;
    int ink_a = 0;
    int ink_b = 0;
    for (int y = px.top(); y <= px.bottom(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = px.left(); x <= px.right(); ++x) {
            total += std::abs(qRed(p[x]) - qRed(q[x])) + std::abs(qGreen(p[x]) - qGreen(q[x])) +
                std::abs(qBlue(p[x]) - qBlue(q[x]));
            ink_a += qGray(p[x]) < 128 ? 1 : 0;
            ink_b += qGray(q[x]) < 128 ? 1 : 0;
        }
    }
    const double n = double(px.width()) * px.height();
    m.mean_difference = total / (3.0 * n);
    m.ours_ink = ink_a / n;
    m.theirs_ink = ink_b / n;
    return m;
}

} // namespace form_pdf
