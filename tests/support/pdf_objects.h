#pragma once

// A whole PDF file from its numbered objects (the first is the catalogue):
// the header, each object at its offset, the cross-reference table and the
// trailer, as a hand-written fixture needs them.
#include <QByteArray>
#include <QList>

namespace pdf_objects {

inline QByteArray file_of(const QList<QByteArray>& objects, const QByteArray& version = "1.4")
{
    QByteArray out = "%PDF-" + version + "\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
        QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace pdf_objects
