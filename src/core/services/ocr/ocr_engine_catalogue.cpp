/*
 * Settles which text recogniser the process uses. candidates() lists the engines in order of
 * preference, choose() narrows that list by the forced value, probes each entry and builds the
 * first one that is present, and load_recognizer() runs this once and keeps the outcome. When no
 * engine can be built the result is a NullRecognizer rather than a null pointer.
 */
#include "core/services/ocr/ocr_engine_catalogue.h"

#include "config/env_switches.h"
#include "core/diagnostics/logger.h"
#include "core/services/ocr/tesseract_recognizer.h"

#include <exception>

static Logger& logger = get_logger("core.services.ocr.catalogue");

namespace ocr_engine_catalogue {

QList<Candidate> candidates()
{
    // Order is preference, as choose() stops at the first entry that is present and builds. Ids
    // must be lower case, since the forced value is lowered before it is compared with them.
    return {Candidate{QStringLiteral("tesseract-eng"),
                      [] { return !TesseractRecognizer::find_language_data(QStringLiteral("eng")).isEmpty(); },
                      [] { return std::make_shared<TesseractRecognizer>(QStringLiteral("eng")); }}};
}

std::shared_ptr<ocr::Recognizer> choose(const QList<Candidate>& list, const QString& forced_value)
{
    const QString forced = forced_value.trimmed().toLower();
    if (forced == QLatin1String("none") || forced == QLatin1String("null")) {
        logger.info(QStringLiteral("OCR engine forced off by %1").arg(QLatin1String(ENGINE_ENV_VAR)));
        return std::make_shared<ocr::NullRecognizer>();
    }
    // An empty forced value leaves the whole list in play. A named engine leaves only itself, so
    // when it is absent no other engine steps in.
    QList<Candidate> tried = list;
    if (!forced.isEmpty()) {
        tried.clear();
        QStringList known;
        for (const Candidate& c : list) {
            known << c.engine_id;
            if (c.engine_id == forced)
                tried << c;
        }
        if (tried.isEmpty()) {
            // The value is the user's own; shown only as far as it is printable.
            QString shown = forced.left(64);
            for (QChar& ch : shown)
                if (!ch.isPrint())
                    ch = QLatin1Char('?');
            logger.warning(QStringLiteral("%1='%2' names no known engine; known: %3")
                               .arg(QLatin1String(ENGINE_ENV_VAR), shown,
                                    known.isEmpty() ? QStringLiteral("(none)") : known.join(QStringLiteral(", "))));
        }
    }
    for (const Candidate& c : tried) {
        bool present = false;
        try {
            // An entry without a probe, or whose probe throws, counts as absent and the loop goes
            // on to the next.
            present = c.present && c.present();
        } catch (...) {
            present = false;
        }
        if (!present)
            continue;
        try {
            // A null result moves on to the next candidate as a std::exception does, only without
            // a warning.
            if (std::shared_ptr<ocr::Recognizer> made = c.build()) {
                logger.info(QStringLiteral("OCR engine: %1").arg(c.engine_id));
                return made;
            }
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("OCR engine '%1' failed to initialise: %2")
                               .arg(c.engine_id, QString::fromUtf8(e.what())));
        }
    }
    if (!list.isEmpty())
        logger.info(QStringLiteral("no OCR engine installed; scanned PDFs will not become searchable"));
    else
        logger.debug(QStringLiteral("no OCR engine configured; using NullRecognizer"));
    return std::make_shared<ocr::NullRecognizer>();
}

std::shared_ptr<ocr::Recognizer> load_recognizer()
{
    // Kept to the end of the process and never destroyed: an engine that ran
    // orientation detection ends by touching libtesseract's own statics,
    // which exit handlers may already have torn down.
    static const auto* chosen = new std::shared_ptr<ocr::Recognizer>(choose(candidates(), env_switches::ocr_engine()));
    // Later calls share this same recogniser, so a changed forced value takes effect only in a new
    // process.
    return *chosen;
}

QStringList available_engines()
{
    QStringList ids;
    for (const Candidate& c : candidates())
        if (c.present && c.present())
            ids << c.engine_id;
    return ids;
}

} // namespace ocr_engine_catalogue
