#pragma once

#include "core/services/pdf/document_store.h"
#include "core/services/pdf/file_loader.h"
#include "core/services/pdf/page_render_service.h"
#include "core/services/pdf/pdf_handoff_cache.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/pdf/pdf_service.h"

#include <QObject>

// The PDF services of one program, built together in the order they lean on
// each other and taken down in reverse: the store, the hand-off cache and the
// render cache outlive the loader, the service and the manager that borrow
// from them. The shell owns one; a test builds its own the same way. A
// QObject so that holders can follow it by QPointer.
class PdfStack : public QObject
{
    Q_OBJECT

public:
    explicit PdfStack(QObject* parent = nullptr);
    ~PdfStack() override;

    DocumentStore& store() { return m_store; }
    PdfHandoffCache& handoff() { return m_handoff; }
    PageRenderService& renders() { return m_renders; }
    FileLoader& loader() { return m_loader; }
    PDFService& service() { return m_service; }
    PDFManager& manager() { return m_manager; }

private:
    DocumentStore m_store;
    PdfHandoffCache m_handoff;
    PageRenderService m_renders;
    FileLoader m_loader;
    PDFService m_service;
    PDFManager m_manager;
};
