#pragma once

// A registry over a real case file whose items store their state through a
// case document, as the program's do.
#include "canvas_item_fixture.h"

#include "core/document/case_document.h"

class FlagCaseFixture : public CanvasItemFixture
{
protected:
    void registry_started() override
    {
        CaseDocument::Collaborators parts;
        parts.database = db;
        document.set_collaborators(parts);
        document.serve_commands(matrix.get());
    }

    CaseDocument document;
};
