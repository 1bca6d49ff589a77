#pragma once

// Which named picture files a blob may have read: any regular file, for a
// copy this program wrote from an object it showed; only those inside the
// open case, for a blob another process may have written.
enum class NamedFiles {
    InsideOpenCase,
    AsCopied,
};
