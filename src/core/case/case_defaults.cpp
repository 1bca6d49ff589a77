/*
 * Reads and writes the new-case settings as four string preferences, and exposes them as a variant
 * map. load() and save() share the key constants and the same encoding, "1" for true, and both
 * turn exceptions into a log line and a fallback result.
 */
#include "core/case/case_defaults.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/storage/database_manager.h"

#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("core.case.case_defaults"));

// Exception text can quote paths or other case details, so it is redacted before it reaches the
// log.
QString error_text(const std::exception& e) { return redact_text(QString::fromUtf8(e.what())); }

} // namespace

QVariantMap CaseDefaults::as_dict() const
{
    return {{QStringLiteral("auto_sort"), auto_sort},
            {QStringLiteral("copy_linked"), copy_linked},
            {QStringLiteral("ocr"), ocr},
            {QStringLiteral("future_autocopy"), future_autocopy}};
}

namespace case_defaults {

CaseDefaults load(DatabaseManager* manager)
{
    if (!manager)
        return {};
    CaseDefaults out;
    try {
        const auto read = [manager](const char* key, bool& field) {
            const std::optional<QString> value = manager->get_preference(QString::fromLatin1(key));
            // A missing key leaves the field at its struct default; a stored value other than "1"
            // reads as false, which is how auto_sort can be turned off although it defaults to
            // true.
            if (value)
                field = *value == QLatin1String("1");
        };
        read(KEY_AUTO_SORT, out.auto_sort);
        read(KEY_COPY_LINKED, out.copy_linked);
        read(KEY_OCR, out.ocr);
        read(KEY_FUTURE_AUTOCOPY, out.future_autocopy);
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("case_defaults: read failed — %1").arg(error_text(e)));
        // Returns fresh defaults rather than `out`, so a failure at the third key does not mix two
        // stored values with two defaults.
        return {};
    }
    return out;
}

bool save(const CaseDefaults& defaults, DatabaseManager* manager)
{
    if (!manager)
        return false;
    try {
        const auto write = [manager](const char* key, bool value) {
            manager->set_preference(QString::fromLatin1(key), value ? QStringLiteral("1") : QString());
        };
        write(KEY_AUTO_SORT, defaults.auto_sort);
        write(KEY_COPY_LINKED, defaults.copy_linked);
        write(KEY_OCR, defaults.ocr);
        write(KEY_FUTURE_AUTOCOPY, defaults.future_autocopy);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("case_defaults: could not save — %1").arg(error_text(e)));
        return false;
    }
    return true;
}

} // namespace case_defaults
