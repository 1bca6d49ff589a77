#include "core/engines/designation/terminology.h"

namespace qh::designation::terminology {

namespace {

const QString EM_DASH = QStringLiteral("\u2014");

QString label_in(const QList<Term>& table, const QString& key)
{
    if (key.isEmpty())
        return {};
    const Term* t = find(table, key);
    return t ? t->label : key;
}

} // namespace

const QList<Term>& parties()
{
    static const auto* table = new QList<Term>{
        {"PLAINTIFF", "Pl.", "Plaintiff", "The party bringing the action.", {}},
        {"DEFENDANT", "Def.", "Defendant", "The party defending against the action.", {}},
        {"THIRD_PARTY", "3P", "Third Party", "Any party that is neither plaintiff nor defendant.", {}},
    };
    return *table;
}

const QList<Term>& designation_types()
{
    static const auto* table = new QList<Term>{
        {"affirmative",
         "Aff.",
         "Affirmative Designation",
         "Testimony a party designates to present in its own case.",
         {}},
        {"counter", "Ctr.", "Counter-Designation",
         "Testimony the opposing party designates in answer to an affirmative designation.", "FRCP 32(a)(6)"},
        {"cross", "Cross", "Cross-Designation", "A further designation in answer to a counter-designation.", {}},
        {"completeness", "Compl.", "Completeness Designation",
         "An add-back needed so that designated testimony does not mislead when read alone.", "FRE 106"},
        {"conditional",
         "Cond.",
         "Conditional Designation",
         "Offered only if a condition is met, such as the other side playing a related passage.",
         {}},
    };
    return *table;
}

const QList<Term>& scopes()
{
    static const auto* table = new QList<Term>{
        {"own", "Ours", "Our designations", "Designations owned by the active party.", {}},
        {"opposing", "Theirs", "Their designations", "Designations owned by the opposing party.", {}},
        {"all", "All", "All parties", "Designations of every party.", {}},
    };
    return *table;
}

const QList<Term>& objection_statuses()
{
    static const auto* table = new QList<Term>{
        {"pending", "Pend.", "Pending", "Raised, not yet ruled on.", {}},
        {"sustained", "Sust.", "Sustained", "Upheld; the objected testimony is excluded.", {}},
        {"overruled", "Over.", "Overruled", "Rejected; the testimony plays.", {}},
        {"reserved", "Res.", "Reserved", "Ruling deferred, for example to trial.", {}},
        {"withdrawn", "With.", "Withdrawn", "Withdrawn by the objecting party.", {}},
    };
    return *table;
}

const QList<Term>& objection_rollup()
{
    static const auto* table = new QList<Term>{
        {"none", EM_DASH, "No Objection", "No objection on the range.", {}},
        {"mixed", "Mixed", "Mixed", "Objections resolved differently across sub-spans.", {}},
    };
    return *table;
}

const QList<Term>& grounds()
{
    static const auto* table = new QList<Term>{
        {"FRE401", "401", "Relevance (FRE 401)", "Not relevant.", "FRE 401"},
        {"FRE403", "403", "Prejudice / confusion (FRE 403)",
         "Probative value substantially outweighed by unfair prejudice, confusion or waste of time.", "FRE 403"},
        {"FRE802", "802", "Hearsay (FRE 802)", "An out-of-court statement offered for its truth.", "FRE 802"},
        {"HEARSAY", "Hrsy", "Hearsay", "The hearsay objection under its plain name.", "FRE 802"},
        {"FOUNDATION", "Found", "Lack of foundation", "No foundation laid.", {}},
        {"SPECULATION", "Spec", "Speculation", "Calls for speculation.", {}},
        {"FORM", "Form", "Form of the question", "Improper form: leading, compound, vague, argumentative.", {}},
        {"NONRESPONSIVE", "NR", "Nonresponsive", "The answer does not respond to the question.", {}},
        {"OPINION", "Op", "Improper opinion", "Improper lay or expert opinion.", "FRE 701"},
        {"AUTH", "Auth", "Authentication", "Not authenticated.", "FRE 901"},
        {"COMPLETENESS", "Compl", "Completeness (FRE 106)", "The remainder ought in fairness to be considered too.",
         "FRE 106"},
        {"PRIVILEGE", "Priv", "Privilege", "Privileged communication.", {}},
        {"CUMULATIVE", "Cum", "Cumulative", "Needlessly cumulative.", "FRE 403"},
        {"ASKED_ANSWERED", "A&A", "Asked and answered", "The question was already asked and answered.", {}},
        {"ARGUMENTATIVE", "Arg", "Argumentative", "The question is argumentative.", {}},
    };
    return *table;
}

const QList<Term>& sync_statuses()
{
    static const auto* table = new QList<Term>{
        {"synced", "Sync", "Synced", "The page:line range has been resolved to video times.", {}},
        {"pending_sync",
         EM_DASH,
         "Not synced yet",
         "Designated against a transcript without video sync; times fill in once it is synced.",
         {}},
    };
    return *table;
}

const QList<Term>& exhibit_statuses()
{
    static const auto* table = new QList<Term>{
        {"marked", "Mkd", "Marked for identification", "Marked as an exhibit, not yet offered.", {}},
        {"offered", "Off.", "Offered", "Offered into evidence, awaiting a ruling.", {}},
        {"admitted", "Adm.", "Admitted", "Admitted by the court.", {}},
        {"refused", "Ref.", "Refused", "Not admitted.", {}},
        {"withdrawn", "With.", "Withdrawn", "Withdrawn by the offering party.", {}},
    };
    return *table;
}

const QList<Term>& court_chart_columns()
{
    static const auto* table = new QList<Term>{
        {"designation",
         "Desig.",
         "Offering Party's Designation",
         "The designated page:line range and the party that owns it.",
         {}},
        {"objection",
         "Obj. / Ctr.",
         "Cross-Designation / Objection(s)",
         "The opposing counter-designation or the objection grounds.",
         {}},
        {"response", "Resp.", "Response to Objection(s)", "The offering party's response.", {}},
        {"ruling", "Ruling", "Court Ruling", "Sustained, overruled or reserved.", {}},
    };
    return *table;
}

const QList<ListGroup>& designation_list_groups()
{
    static const auto* table = new QList<ListGroup>{
        {"pl_affirmatives", "Plaintiff Affirmatives", {}, "PLAINTIFF", "affirmative", false},
        {"def_affirmatives", "Defense Affirmatives", {}, "DEFENDANT", "affirmative", false},
        {"pl_counters", "Plaintiff Counters", {}, "PLAINTIFF", "counter", false},
        {"def_counters", "Defense Counters", {}, "DEFENDANT", "counter", false},
        {"conditionals", "Conditional Designations", {}, "*", "conditional", false},
        {"completeness", "Completeness (FRE 106)", "Add-backs, shown interleaved with their parent.", "*",
         "completeness", false},
        {"overlaps", "Overlaps", "Page:line spans designated by both sides.", "*", "*", true},
        {"objections", "Objections", "Ranges that carry one or more objections.", "*", "*", true},
    };
    return *table;
}

const QList<RuleGloss>& rules()
{
    static const auto* table = new QList<RuleGloss>{
        {"FRE 106", "Rule of completeness: the remainder of a writing or statement may be required."},
        {"FRE 401", "Test for relevant evidence."},
        {"FRE 403", "Relevant evidence may be excluded for prejudice, confusion or waste of time."},
        {"FRE 701", "Opinion testimony by lay witnesses."},
        {"FRE 801", "Definitions and exclusions of hearsay."},
        {"FRE 802", "The rule against hearsay."},
        {"FRE 803", "Hearsay exceptions regardless of whether the declarant is available."},
        {"FRE 901", "Authenticating or identifying evidence."},
        {"FRCP 30", "Depositions by oral examination."},
        {"FRCP 32(a)(6)", "Using depositions: the remainder or completeness of designations."},
    };
    return *table;
}

const QStringList& chart_csv_columns()
{
    static const auto* columns = new QStringList{
        "witness",         "source_id", "excerpt_no", "party",    "role",   "counter_of", "start_page",
        "start_line",      "end_page",  "end_line",   "start_ms", "end_ms", "objection",  "objection_basis",
        "objecting_party", "response",  "ruling",     "category", "color",  "label",      "notes",
    };
    return *columns;
}

const Term* find(const QList<Term>& table, const QString& key)
{
    for (const Term& t : table) {
        if (t.key == key)
            return &t;
    }
    return nullptr;
}

QString describe_rule(const QString& rule)
{
    for (const RuleGloss& r : rules()) {
        if (r.reference == rule)
            return r.gloss;
    }
    return {};
}

QString party_label(const QString& key) { return label_in(parties(), key); }
QString type_label(const QString& key) { return label_in(designation_types(), key); }
QString ground_label(const QString& key) { return label_in(grounds(), key); }

QString status_label(const QString& key)
{
    if (key.isEmpty())
        return {};
    if (const Term* t = find(objection_statuses(), key))
        return t->label;
    return label_in(objection_rollup(), key);
}

} // namespace qh::designation::terminology
