/*
 * Builds the PDF services, handing each one references to members declared before it.
 */
#include "core/services/pdf/pdf_stack.h"

PdfStack::PdfStack(QObject* parent)
    : QObject(parent),
      m_loader(m_store, m_handoff, m_renders),
      m_service(m_loader, m_store),
      m_manager(m_service, m_store, m_renders)
{
}

PdfStack::~PdfStack() = default;
