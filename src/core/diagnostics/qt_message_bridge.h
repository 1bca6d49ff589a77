#pragma once

// Routes Qt's own warnings through the product logger, redacted: Qt messages
// can carry the full path of a case file.
void install_qt_message_bridge();
