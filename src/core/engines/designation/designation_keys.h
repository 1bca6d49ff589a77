#pragma once

#include <QVariantMap>

// The vocabulary keys as the engines use them; each equals the terminology
// table's key (a test keeps the two from drifting).
namespace qh::designation::keys {

inline constexpr const char* PARTY_PLAINTIFF = "PLAINTIFF";
inline constexpr const char* PARTY_DEFENDANT = "DEFENDANT";
inline constexpr const char* PARTY_THIRD = "THIRD_PARTY";
inline constexpr const char* TYPE_AFFIRMATIVE = "affirmative";
inline constexpr const char* TYPE_COUNTER = "counter";
inline constexpr const char* TYPE_CROSS = "cross";
inline constexpr const char* TYPE_COMPLETENESS = "completeness";
inline constexpr const char* TYPE_CONDITIONAL = "conditional";
inline constexpr const char* OBJ_NONE = "none";
inline constexpr const char* OBJ_PENDING = "pending";
inline constexpr const char* OBJ_SUSTAINED = "sustained";
inline constexpr const char* OBJ_OVERRULED = "overruled";
inline constexpr const char* OBJ_RESERVED = "reserved";
inline constexpr const char* OBJ_WITHDRAWN = "withdrawn";
inline constexpr const char* OBJ_MIXED = "mixed";
inline constexpr const char* SYNC_SYNCED = "synced";
inline constexpr const char* SYNC_PENDING = "pending_sync";

// True only for sync_status "pending_sync". Never infer it from start 0 ms:
// 0 is a real time too.
bool is_pending_sync(const QVariantMap& row);

} // namespace qh::designation::keys
