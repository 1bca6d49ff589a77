#pragma once

#include <QString>

#include <optional>

namespace intake {

// How a drop is filed; the keys are persisted (drop choices, payloads).
enum class IntakeMode { AUTO_SORT, SCRAP, LINK_ONLY };

QString intake_mode_key(IntakeMode mode);
std::optional<IntakeMode> intake_mode_from_key(const QString& key);

} // namespace intake
