#pragma once

#include "core/models/object_node.h"

// The node of a PDF page object; objects that merely sit on a page are plain nodes.
class PDFNode : public ObjectNode
{
public:
    QString file_path;
    std::optional<QString> pdf_book_id;
    std::optional<QString> pdf_page_id;
    int page_number = 0;

    bool is_pdf_page() const override { return true; }
    std::shared_ptr<ObjectNode> clone() const override { return std::make_shared<PDFNode>(*this); }
};
