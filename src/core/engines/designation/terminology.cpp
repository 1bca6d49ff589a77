/*
 * Holds the fixed vocabulary as tables that are built on first call and then shared by reference
 * for the rest of the run. Lookups scan a table in order and compare keys exactly, including case.
 * The label functions fall back to the key itself when nothing matches, while a rule without a
 * gloss gives empty text. Tables refer to one another by plain strings, such as a term's rule or a
 * group's party, and nothing here checks that those strings agree.
 */
#include "core/engines/designation/terminology.h"

using namespace Qt::StringLiterals;

namespace qh::designation::terminology {

namespace {

// Copied into objection_rollup() and sync_statuses() when each is first called, so those calls
// have to come after this file's static objects are initialised.
const QString EM_DASH = QStringLiteral("\u2014");

// Shared fallback behind the label functions. In designation_types(), "counter" gives
// "Counter-Designation", while an unlisted "foo" comes back as "foo", so a report still shows
// something for a key that has no row.
QString label_in(const QList<Term>& table, const QString& key)
{
    if (key.isEmpty())
        return {};
    const Term* t = find(table, key);
    return t ? t->label : key;
}

} // namespace

// The list is allocated once, under the language's thread-safe static initialisation, and never
// deleted. References to it and Term pointers from find() therefore stay valid even while other
// static objects are destroyed at exit. Rows are filled by position (key, abbrev, label,
// description, rule), and since all five are strings, swapped values would still compile.
const QList<Term>& parties()
{
    static const auto* table = new QList<Term>{
        {u"PLAINTIFF"_s, u"Pl."_s, u"Plaintiff"_s, u"The party bringing the action."_s, {}},
        {u"DEFENDANT"_s, u"Def."_s, u"Defendant"_s, u"The party defending against the action."_s, {}},
        {u"THIRD_PARTY"_s, u"3P"_s, u"Third Party"_s, u"Any party that is neither plaintiff nor defendant."_s, {}},
    };
    return *table;
}

const QList<Term>& designation_types()
{
    static const auto* table = new QList<Term>{
        {u"affirmative"_s,
         u"Aff."_s,
         u"Affirmative Designation"_s,
         u"Testimony a party designates to present in its own case."_s,
         {}},
        {u"counter"_s, u"Ctr."_s, u"Counter-Designation"_s,
         u"Testimony the opposing party designates in answer to an affirmative designation."_s, u"FRCP 32(a)(6)"_s},
        {u"cross"_s,
         u"Cross"_s,
         u"Cross-Designation"_s,
         u"A further designation in answer to a counter-designation."_s,
         {}},
        {u"completeness"_s, u"Compl."_s, u"Completeness Designation"_s,
         u"An add-back needed so that designated testimony does not mislead when read alone."_s, u"FRE 106"_s},
        {u"conditional"_s,
         u"Cond."_s,
         u"Conditional Designation"_s,
         u"Offered only if a condition is met, such as the other side playing a related passage."_s,
         {}},
    };
    return *table;
}

const QList<Term>& scopes()
{
    static const auto* table = new QList<Term>{
        {u"own"_s, u"Ours"_s, u"Our designations"_s, u"Designations owned by the active party."_s, {}},
        {u"opposing"_s, u"Theirs"_s, u"Their designations"_s, u"Designations owned by the opposing party."_s, {}},
        {u"all"_s, u"All"_s, u"All parties"_s, u"Designations of every party."_s, {}},
    };
    return *table;
}

const QList<Term>& objection_statuses()
{
    static const auto* table = new QList<Term>{
        {u"pending"_s, u"Pend."_s, u"Pending"_s, u"Raised, not yet ruled on."_s, {}},
        {u"sustained"_s, u"Sust."_s, u"Sustained"_s, u"Upheld; the objected testimony is excluded."_s, {}},
        {u"overruled"_s, u"Over."_s, u"Overruled"_s, u"Rejected; the testimony plays."_s, {}},
        {u"reserved"_s, u"Res."_s, u"Reserved"_s, u"Ruling deferred, for example to trial."_s, {}},
        {u"withdrawn"_s, u"With."_s, u"Withdrawn"_s, u"Withdrawn by the objecting party."_s, {}},
    };
    return *table;
}

// These values summarise a range rather than name a single objection's status. Their keys must
// stay distinct from those in objection_statuses(), because status_label() searches that table
// first and would hide a duplicate here.
const QList<Term>& objection_rollup()
{
    static const auto* table = new QList<Term>{
        {u"none"_s, EM_DASH, u"No Objection"_s, u"No objection on the range."_s, {}},
        {u"mixed"_s, u"Mixed"_s, u"Mixed"_s, u"Objections resolved differently across sub-spans."_s, {}},
    };
    return *table;
}

// The key and the rule are separate strings: "FRE401" is the key, "FRE 401" with a space is the
// reference that describe_rule() accepts. Several grounds may cite one rule, as FRE802 and HEARSAY
// both do, so a rule doesn't identify a ground.
const QList<Term>& grounds()
{
    static const auto* table = new QList<Term>{
        {u"FRE401"_s, u"401"_s, u"Relevance (FRE 401)"_s, u"Not relevant."_s, u"FRE 401"_s},
        {u"FRE403"_s, u"403"_s, u"Prejudice / confusion (FRE 403)"_s,
         u"Probative value substantially outweighed by unfair prejudice, confusion or waste of time."_s, u"FRE 403"_s},
        {u"FRE802"_s, u"802"_s, u"Hearsay (FRE 802)"_s, u"An out-of-court statement offered for its truth."_s,
         u"FRE 802"_s},
        {u"HEARSAY"_s, u"Hrsy"_s, u"Hearsay"_s, u"The hearsay objection under its plain name."_s, u"FRE 802"_s},
        {u"FOUNDATION"_s, u"Found"_s, u"Lack of foundation"_s, u"No foundation laid."_s, {}},
        {u"SPECULATION"_s, u"Spec"_s, u"Speculation"_s, u"Calls for speculation."_s, {}},
        {u"FORM"_s,
         u"Form"_s,
         u"Form of the question"_s,
         u"Improper form: leading, compound, vague, argumentative."_s,
         {}},
        {u"NONRESPONSIVE"_s, u"NR"_s, u"Nonresponsive"_s, u"The answer does not respond to the question."_s, {}},
        {u"OPINION"_s, u"Op"_s, u"Improper opinion"_s, u"Improper lay or expert opinion."_s, u"FRE 701"_s},
        {u"AUTH"_s, u"Auth"_s, u"Authentication"_s, u"Not authenticated."_s, u"FRE 901"_s},
        {u"COMPLETENESS"_s, u"Compl"_s, u"Completeness (FRE 106)"_s,
         u"The remainder ought in fairness to be considered too."_s, u"FRE 106"_s},
        {u"PRIVILEGE"_s, u"Priv"_s, u"Privilege"_s, u"Privileged communication."_s, {}},
        {u"CUMULATIVE"_s, u"Cum"_s, u"Cumulative"_s, u"Needlessly cumulative."_s, u"FRE 403"_s},
        {u"ASKED_ANSWERED"_s, u"A&A"_s, u"Asked and answered"_s, u"The question was already asked and answered."_s, {}},
        {u"ARGUMENTATIVE"_s, u"Arg"_s, u"Argumentative"_s, u"The question is argumentative."_s, {}},
    };
    return *table;
}

const QList<Term>& sync_statuses()
{
    static const auto* table = new QList<Term>{
        {u"synced"_s, u"Sync"_s, u"Synced"_s, u"The page:line range has been resolved to video times."_s, {}},
        {u"pending_sync"_s,
         EM_DASH,
         u"Not synced yet"_s,
         u"Designated against a transcript without video sync; times fill in once it is synced."_s,
         {}},
    };
    return *table;
}

const QList<Term>& court_chart_columns()
{
    static const auto* table = new QList<Term>{
        {u"designation"_s,
         u"Desig."_s,
         u"Offering Party's Designation"_s,
         u"The designated page:line range and the party that owns it."_s,
         {}},
        {u"objection"_s,
         u"Obj. / Ctr."_s,
         u"Cross-Designation / Objection(s)"_s,
         u"The opposing counter-designation or the objection grounds."_s,
         {}},
        {u"response"_s, u"Resp."_s, u"Response to Objection(s)"_s, u"The offering party's response."_s, {}},
        {u"ruling"_s, u"Ruling"_s, u"Court Ruling"_s, u"Sustained, overruled or reserved."_s, {}},
    };
    return *table;
}

// Party and type hold keys from parties() and designation_types(), or "*" where the row names no
// particular one. No row names THIRD_PARTY or the cross type. The last two rows are marked
// computed: both carry "*" twice, so party and type can't tell them apart and only the key does.
const QList<ListGroup>& designation_list_groups()
{
    static const auto* table = new QList<ListGroup>{
        {u"pl_affirmatives"_s, u"Plaintiff Affirmatives"_s, {}, u"PLAINTIFF"_s, u"affirmative"_s, false},
        {u"def_affirmatives"_s, u"Defense Affirmatives"_s, {}, u"DEFENDANT"_s, u"affirmative"_s, false},
        {u"pl_counters"_s, u"Plaintiff Counters"_s, {}, u"PLAINTIFF"_s, u"counter"_s, false},
        {u"def_counters"_s, u"Defense Counters"_s, {}, u"DEFENDANT"_s, u"counter"_s, false},
        {u"conditionals"_s, u"Conditional Designations"_s, {}, u"*"_s, u"conditional"_s, false},
        {u"completeness"_s, u"Completeness (FRE 106)"_s, u"Add-backs, shown interleaved with their parent."_s, u"*"_s,
         u"completeness"_s, false},
        {u"overlaps"_s, u"Overlaps"_s, u"Page:line spans designated by both sides."_s, u"*"_s, u"*"_s, true},
        {u"objections"_s, u"Objections"_s, u"Ranges that carry one or more objections."_s, u"*"_s, u"*"_s, true},
    };
    return *table;
}

// Every rule cited by designation_types() and grounds() has a row here, spelled identically. A
// newly cited rule needs its own row, or describe_rule() returns empty text for it.
const QList<RuleGloss>& rules()
{
    static const auto* table = new QList<RuleGloss>{
        {u"FRE 106"_s, u"Rule of completeness: the remainder of a writing or statement may be required."_s},
        {u"FRE 401"_s, u"Test for relevant evidence."_s},
        {u"FRE 403"_s, u"Relevant evidence may be excluded for prejudice, confusion or waste of time."_s},
        {u"FRE 701"_s, u"Opinion testimony by lay witnesses."_s},
        {u"FRE 801"_s, u"Definitions and exclusions of hearsay."_s},
        {u"FRE 802"_s, u"The rule against hearsay."_s},
        {u"FRE 803"_s, u"Hearsay exceptions regardless of whether the declarant is available."_s},
        {u"FRE 901"_s, u"Authenticating or identifying evidence."_s},
        {u"FRCP 30"_s, u"Depositions by oral examination."_s},
        {u"FRCP 32(a)(6)"_s, u"Using depositions: the remainder or completeness of designations."_s},
    };
    return *table;
}

// Position matters as well as name: start_page is at index 6, after the six identifying columns,
// and inserting a name earlier shifts every column behind it.
const QStringList& chart_csv_columns()
{
    static const auto* columns = new QStringList{
        u"witness"_s,    u"source_id"_s,       u"excerpt_no"_s,      u"party"_s,    u"role"_s,     u"counter_of"_s,
        u"start_page"_s, u"start_line"_s,      u"end_page"_s,        u"end_line"_s, u"start_ms"_s, u"end_ms"_s,
        u"objection"_s,  u"objection_basis"_s, u"objecting_party"_s, u"response"_s, u"ruling"_s,   u"category"_s,
        u"color"_s,      u"label"_s,           u"notes"_s,
    };
    return *columns;
}

// Returns a pointer into the caller's list, not a copy, so it lasts only as long as that list is
// alive and unmodified. The tables in this file meet that for the whole run, but a temporary list
// would not. With duplicate keys the first row wins.
const Term* find(const QList<Term>& table, const QString& key)
{
    for (const Term& t : table) {
        if (t.key == key)
            return &t;
    }
    return nullptr;
}

// The match is on the full reference, so "FRE 802" gives "The rule against hearsay." and the
// ground key "FRE802" gives nothing. Unlike the label functions, a miss doesn't echo the input.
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

// Covers both status tables with one call: "overruled" is found in the first, "mixed" in the
// second, and a key in neither is returned unchanged. An empty key gives empty text, whereas the
// key "none" gives "No Objection".
QString status_label(const QString& key)
{
    if (key.isEmpty())
        return {};
    // Uses find() rather than label_in(), since label_in() answers a miss with the key itself and
    // the roll-up table would never be reached.
    if (const Term* t = find(objection_statuses(), key))
        return t->label;
    return label_in(objection_rollup(), key);
}

} // namespace qh::designation::terminology
