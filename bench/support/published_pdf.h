#pragma once
// The PDF services a benchmark's page items render through, published in
// their context slots as the window publishes its own.
#include "core/runtime/app_context.h"
#include "core/services/pdf/pdf_stack.h"

struct PublishedPdf
{
    PublishedPdf()
    {
        context().pdf_service = &stack.service();
        context().pdf_manager = &stack.manager();
    }
    PublishedPdf(const PublishedPdf&) = delete;
    PublishedPdf& operator=(const PublishedPdf&) = delete;

    PdfStack stack;
};
