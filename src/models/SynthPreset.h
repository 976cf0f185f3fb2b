#pragma once
// One stored synth preset and its file form: a JSON object with the keys "created_date", "id",
// "instrument_type", "name", "param_values" and "tags", every one required, written
// pretty-printed with sorted keys and read strictly (a wrong type or a bad date fails the file).
#include <QDateTime>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

struct SynthPreset {
    std::string id;             // upper-case UUID text for presets made here; compared exactly
    std::string name;
    std::string instrumentType; // "RiroDurev" for the poly synth
    std::map<std::string, float> paramValues;
    std::vector<std::string> tags;
    QDateTime createdDate;

    // A fresh upper-case UUID text.
    static std::string newId();

    // The file's bytes. Throws project::EncodeError (a value that is not a finite number, text
    // that is not UTF-8); the date is written in UTC to the whole second.
    std::string encode() const;
    // Throws project::DecodeError naming the first fault.
    static SynthPreset decode(std::string_view bytes);

    // "yyyy-MM-ddTHH:mm:ssZ"; and the reader of ISO 8601 internet dates without fractions
    // (an invalid QDateTime for anything else).
    static std::string dateText(const QDateTime& date);
    static QDateTime parseDate(std::string_view text);
};

} // namespace zv
