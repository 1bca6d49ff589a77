#pragma once

// True when the process runs elevated on Windows, where the shell then blocks
// drag and drop from the desktop; logs a warning. Never fails outward.
bool warn_if_elevated_blocks_dnd();
