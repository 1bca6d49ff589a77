#pragma once

#include <QPair>
#include <QString>

#include <optional>

// The pure decision of whether a canvas item is shown, from facts its caller
// gathered: the item's kind flags, its PDF context, its page ancestor, its own
// flag, the stage and focus state and the annotation switches.
namespace visibility_rules {

// (path, page, book id, page id) of an item; page -1 when unknown.
struct PdfContext
{
    QString path;
    int page = -1;
    QString book_id;
    QString page_id;

    bool has_page() const { return !path.isEmpty() && page != -1; }
    bool is_empty() const { return path.isEmpty() && book_id.isEmpty() && page_id.isEmpty(); }
};

struct ItemFacts
{
    bool is_handle = false;
    bool is_focus_tool = false;
    bool is_background = false;
    bool is_pdf_page = false;
    // Judged by the caller; a merely hidden item counts as stable.
    bool stable = true;
    PdfContext context;
    // The nearest page ancestor's page number, when there is one.
    std::optional<int> ancestor_page;
    bool own_visible = true;
    bool is_focused = false;
    bool is_focus_descendant = false;
    // The page (or picture) the item in focus lies on: it holds the item.
    bool is_focus_ancestor = false;
};

struct StageFacts
{
    bool canvas_mode = true;
    int current_page = -1;
    bool focus_active = false;
    int focused_page = -1;
    QString focused_page_id;
};

// An annotation: not a page item, with a path, a book id or a page id.
bool is_annotation(const ItemFacts& item);

// The switch state of an annotation: the active book switch decides, else
// the page's effective visibility; and-ed with the page ancestor's own flag.
bool switch_state(const std::optional<QPair<bool, bool>>& book, bool page_visible,
                  const std::optional<bool>& ancestor_annotations_visible);

// `annotation_switch` is consulted only for annotations.
bool resolve(const ItemFacts& item, const StageFacts& stage, bool annotation_switch);

} // namespace visibility_rules
