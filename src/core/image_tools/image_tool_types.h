#pragma once

class Hydrator;

// Registers the page, path, shape and highlight item types with the rebuild
// table so that their stored rows come back as live items. Safe to call more
// than once.
void register_image_tool_types(Hydrator& types);
