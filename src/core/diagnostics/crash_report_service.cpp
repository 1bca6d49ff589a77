/*
 * Turns the traces of an unclean previous run into one held bundle and settles what happens to it.
 * maybe_offer runs the checks in decide, which either drops the report, queues it at once or emits
 * it for the user to answer. After an offer, the answer comes back through consent_and_enqueue,
 * dismiss or discard_held, each of which works on the same m_held. A queued report's signature is
 * remembered, so that a later run with the same crash stays silent.
 */
#include "core/diagnostics/crash_report_service.h"

#include "core/diagnostics/crash_outbox.h"
#include "core/diagnostics/diagnostics_settings.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/owner_only.h"
#include "core/runtime/session_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <exception>

namespace {

Logger& log()
{
    static Logger& l = get_module_logger(QStringLiteral("crash_report_service"));
    return l;
}

// A file that is missing, unreadable or not a JSON array reads as an empty list, and elements that
// are not strings are skipped. A damaged file therefore means "nothing reported yet", and the next
// remember_signature writes it anew.
QStringList read_signatures(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    QStringList out;
    if (doc.isArray())
        for (const QJsonValue& v : doc.array())
            if (v.isString())
                out << v.toString();
    return out;
}

} // namespace

CrashReportService::CrashReportService(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options))
{
    if (!m_options.mode_provider)
        m_options.mode_provider = diagnostics_settings::resolved_mode;
}

QStringList CrashReportService::reported_signatures() const
{
    if (m_options.sent_log_path.isEmpty())
        return m_sent_in_memory.values();
    return read_signatures(m_options.sent_log_path);
}

void CrashReportService::maybe_offer()
{
    try {
        decide();
    } catch (const std::exception& e) {
        // A failed automatic enqueue leaves the bundle held, so it is dropped here. When
        // consent_and_enqueue is called directly, the exception reaches the caller instead and the
        // bundle stays for another try.
        m_held.reset();
        log().warning(QStringLiteral("crash offer skipped: ") + QString::fromUtf8(e.what()));
    }
}

void CrashReportService::decide()
{
    const QString mode = m_options.mode_provider();
    if (mode == QLatin1String("never"))
        return;
    // The mode and this check come first because they are enough to stop before any report is
    // assembled.
    if (!session_state::needs_recovery(m_options.state_dir))
        return;
    const CrashEnvironment env = m_options.env_provider ? m_options.env_provider() : CrashEnvironment{};
    const std::optional<SessionState> marker = session_state::read_session(m_options.state_dir);
    // Stays empty, like the case names below, when the session marker is absent or names no
    // project.
    QString case_dir;
    if (marker && marker->project_path)
        case_dir = QFileInfo(*marker->project_path).absolutePath();
    crash_bundle::AssembleInput input;
    input.install_id = diagnostics_settings::install_id();
    input.app_version = m_options.app_version;
    input.env = env;
    input.crash = {QString::fromLatin1(crash_bundle::KIND), false, {}};
    input.case_dir = case_dir;
    if (marker && marker->project_path)
        input.case_names = crash_bundle::names_in_case(*marker->project_path);
    input.recent_actions = m_options.recent_actions_provider ? m_options.recent_actions_provider() : QStringList{};
    input.home = m_options.home;
    CrashBundle bundle = crash_bundle::assemble(m_options.crash_dir, input);
    const QString signature = bundle.crash.signature;
    // An empty signature identifies no crash. It is not looked up here, and remember_signature
    // does not store it either.
    if (!signature.isEmpty() && reported_signatures().contains(signature))
        return;
    // Twice waved away this run: not offered again (the count is not kept
    // across runs, so in practice each launch offers once).
    if (m_dismissals.value(signature) >= 2)
        return;
    // Must be set before the branches below: consent_and_enqueue and the offer both read the
    // bundle from m_held.
    m_held = std::move(bundle);
    if (mode == QLatin1String("auto")) {
        // Announced only when a report was queued: there is then one to send.
        if (consent_and_enqueue())
            emit queued_for_send();
        return;
    }
    // Reached only in "ask" mode, since "auto" shows no banner and has returned by now. The report
    // is dropped without counting as a dismissal.
    if (m_options.is_projector_live && m_options.is_projector_live()) {
        m_held.reset();
        return;
    }
    emit offer_report(*m_held);
}

std::optional<QString> CrashReportService::consent_and_enqueue(const QString& email)
{
    if (!m_held || !m_options.outbox)
        return std::nullopt;
    // The address goes into a copy, so a failed enqueue leaves the held bundle without it.
    CrashBundle copy = *m_held;
    copy.email = email;
    // enqueue throws on failure, so it comes before the two lines after it. Otherwise a report
    // that was not written would be marked as reported and lost from memory.
    const QString id = m_options.outbox->enqueue(copy);
    remember_signature(copy.crash.signature);
    m_held.reset();
    return id;
}

void CrashReportService::dismiss()
{
    // Must read the signature before the reset below empties m_held. A missing count starts at 0,
    // so the first dismissal makes it 1.
    if (m_held)
        ++m_dismissals[m_held->crash.signature];
    m_held.reset();
}

void CrashReportService::discard_held() { m_held.reset(); }

void CrashReportService::remember_signature(const QString& signature)
{
    if (signature.isEmpty())
        return;
    if (m_options.sent_log_path.isEmpty()) {
        m_sent_in_memory.insert(signature);
        return;
    }
    QStringList list = read_signatures(m_options.sent_log_path);
    if (!list.contains(signature))
        list << signature;
    // New signatures are appended, so the front holds the earliest reported. A full list of 200
    // plus one new entry is 201, and one is dropped. The loop also shortens a file that was
    // already longer.
    while (list.size() > MAX_SIGNATURES)
        list.removeFirst();
    QDir().mkpath(QFileInfo(m_options.sent_log_path).absolutePath());
    owner_only::write_atomically(m_options.sent_log_path,
                                 QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact), false);
}
