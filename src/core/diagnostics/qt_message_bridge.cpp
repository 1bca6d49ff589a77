/*
 * Sends Qt's own messages, from the whole process once installed, through the product logger named
 * "qt", with their text redacted first.
 */
#include "core/diagnostics/qt_message_bridge.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"

#include <QtGlobal>

namespace {

void bridge(QtMsgType type, const QMessageLogContext& ctx, const QString& message)
{
    static Logger& log = get_logger(QStringLiteral("qt"));
    const QString category = ctx.category ? QString::fromLatin1(ctx.category) : QString();
    QString text = redact_text(message);
    // "default" is the category Qt gives to messages logged without one, so it would add nothing
    // to the line.
    if (!category.isEmpty() && category != QLatin1String("default"))
        text = category + QStringLiteral(": ") + text;
    switch (type) {
    case QtDebugMsg:
        log.debug(text);
        break;
    case QtInfoMsg:
        log.info(text);
        break;
    case QtWarningMsg:
        log.warning(text);
        break;
    // Qt's critical is logged one step lower, as an error, which leaves CRITICAL to fatal
    // messages.
    case QtCriticalMsg:
        log.error(text);
        break;
    // Qt ends the program after the handler returns from a fatal message, so the line has to be
    // written here.
    case QtFatalMsg:
        log.critical(text);
        break;
    }
}

} // namespace

void install_qt_message_bridge() { qInstallMessageHandler(bridge); }
