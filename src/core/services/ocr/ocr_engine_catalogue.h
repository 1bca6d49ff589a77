#pragma once

#include "core/engines/ocr/recognizer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Which recogniser text recognition uses: the first listed engine whose
// data is present, else the null recogniser. QH_OCR_ENGINE forces one by id,
// or the null recogniser with "none"/"null".
namespace ocr_engine_catalogue {

inline constexpr const char* ENGINE_ENV_VAR = "QH_OCR_ENGINE";

struct Candidate
{
    QString engine_id;
    std::function<bool()> present; // probes without loading the engine
    std::function<std::shared_ptr<ocr::Recognizer>()> build;
};

QList<Candidate> candidates();
// The choice for `forced` (the variable's value) among `list`; never throws.
std::shared_ptr<ocr::Recognizer> choose(const QList<Candidate>& list, const QString& forced);
// The process's recogniser, chosen at the first call and kept.
std::shared_ptr<ocr::Recognizer> load_recognizer();
QStringList available_engines();

} // namespace ocr_engine_catalogue
