/*
 * Asks the shell whether the process has administrator rights and, if it does, logs a warning and
 * returns true; builds for other platforms compile to a plain false.
 */
#include "app/uipi_dnd.h"

#include "core/diagnostics/logger.h"

#ifdef Q_OS_WIN
extern "C" __declspec(dllimport) int __stdcall IsUserAnAdmin();
#endif

bool warn_if_elevated_blocks_dnd()
{
#ifdef Q_OS_WIN
    // An exception from the logger stops here, and the answer is then false even in an elevated
    // process.
    try {
        if (IsUserAnAdmin()) {
            get_module_logger(QStringLiteral("app.uipi_dnd"))
                .warning(QStringLiteral(
                    "App is running elevated (as administrator). Windows UIPI will BLOCK drag-and-drop of files "
                    "from the desktop/Explorer onto the canvas. Launch the app (and any IDE that starts it) "
                    "WITHOUT administrator rights to restore desktop drag-and-drop."));
            return true;
        }
    } catch (...) {
    }
    return false;
#else
    return false;
#endif
}
