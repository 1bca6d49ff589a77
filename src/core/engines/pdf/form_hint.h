#pragma once

#include <QByteArrayView>
#include <QString>

// Whether a PDF may carry form fields, told from its bytes without parsing
// it: a page is drawn by the form-field renderer only when its file has a
// form, and parsing every document for that (its page tree walked) would
// cost the first page of a long document up to seconds.
namespace form_hint {

enum class Forms {
    // Neither "/AcroForm" nor "/Widget" is written anywhere and no object
    // is compressed: the file has no form field.
    None,
    // One of the two names is written in the file's plain objects.
    Named,
    // Objects are compressed into object streams, where both names may
    // stand unseen: the catalog must be asked.
    Hidden,
};

Forms in_bytes(QByteArrayView bytes);

// The file read (mapped) once; None when it cannot be read.
Forms in_file(const QString& path);

} // namespace form_hint
