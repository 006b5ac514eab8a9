/*
 * Finds PocketSphinx models on disk and picks one for a locale. installedSpeechModels scans the
 * folders under a root, builds each model's three paths from the folder name and keeps only
 * complete models, sorted by locale id. speechModelForLocale reduces a POSIX or BCP 47 locale name
 * to a language and a region and matches them case-insensitively against those ids, with en-US as
 * the fallback for English. Filesystem errors do not throw: a missing or unreadable root yields no
 * models, and a missing file makes a model incomplete.
 */
#include "speech/SpeechModels.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace norvo::speech {

namespace {

namespace fs = std::filesystem;

// Each byte goes through unsigned char so that bytes above 127 never reach tolower as negative
// values.
std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// "en-us" → "en-US": the language in lower case, a region in upper case.
std::string localeIdOfFolder(std::string_view name) {
    std::string id(name);
    const std::size_t dash = id.find('-');
    // A name without a dash, such as "fr", is kept as it is; otherwise everything after the first
    // dash is upper-cased, so "zh-hant-tw" becomes "zh-HANT-TW".
    if (dash == std::string::npos) return id;
    for (std::size_t i = dash + 1; i < id.size(); ++i)
        id[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(id[i])));
    return id;
}

bool isRegularFile(const fs::path& path) {
    std::error_code error;
    // The error_code overload makes a path that cannot be examined count as not a regular file,
    // where the other overload would throw.
    return fs::is_regular_file(path, error);
}

// The language and region of a POSIX or BCP 47 locale name, in lower case
// ("en_GB.UTF-8@euro" → "en", "gb"); the C locale reads as English.
std::pair<std::string, std::string> languageAndRegion(std::string_view locale) {
    // The codeset and modifier are cut off first: "de_DE.UTF-8@euro" becomes "de_DE".
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return {"en", ""};
    std::string name = lowered(locale);
    std::replace(name.begin(), name.end(), '_', '-');
    const std::size_t dash = name.find('-');
    if (dash == std::string::npos) return {name, ""};
    std::string region;
    std::size_t begin = dash + 1;
    // Takes the first subtag after the language that is two letters or three digits ("419"). For
    // "zh-hant-tw" the part "hant" is skipped and "tw" is taken. A trailing dash gives an empty
    // part that matches nothing, and begin then passes the end and stops the loop.
    while (begin <= name.size()) {
        const std::size_t end = std::min(name.find('-', begin), name.size());
        const std::string part = name.substr(begin, end - begin);
        const bool letters = part.size() == 2 && std::isalpha(static_cast<unsigned char>(part[0])) &&
                             std::isalpha(static_cast<unsigned char>(part[1]));
        const bool digits = part.size() == 3 && std::all_of(part.begin(), part.end(), [](char c) {
                                return std::isdigit(static_cast<unsigned char>(c));
                            });
        if (letters || digits) {
            region = part;
            break;
        }
        begin = end + 1;
    }
    return {name.substr(0, dash), region};
}

} // namespace

bool SpeechModel::isComplete() const {
    // Inside the acoustic model folder only mdef is looked for; the folder's other files are not
    // checked.
    return isRegularFile(acousticModel / "mdef") && isRegularFile(languageModel) && isRegularFile(dictionary);
}

std::vector<SpeechModel> installedSpeechModels(const fs::path& root) {
    std::vector<SpeechModel> models;
    std::error_code error;
    // An error on opening or advancing ends the scan and keeps the models found so far.
    for (fs::directory_iterator entry(root, error), end; !error && entry != end; entry.increment(error)) {
        // Plain files in the root are skipped, and so is an entry whose type cannot be read.
        if (!entry->is_directory(error)) continue;
        const std::string name = entry->path().filename().string();
        // For a folder "en-us": acoustic model en-us/en-us, language model en-us/en-us.lm.bin,
        // dictionary en-us/cmudict-en-us.dict, id "en-US".
        SpeechModel model{localeIdOfFolder(name), entry->path() / name, entry->path() / (name + ".lm.bin"),
                          entry->path() / ("cmudict-" + name + ".dict")};
        if (model.isComplete()) models.push_back(std::move(model));
    }
    std::sort(models.begin(), models.end(),
              [](const SpeechModel& a, const SpeechModel& b) { return a.localeId < b.localeId; });
    return models;
}

std::optional<SpeechModel> speechModelForLocale(const std::vector<SpeechModel>& models,
                                                std::string_view locale) {
    const auto [language, region] = languageAndRegion(locale);
    const auto find = [&](const std::string& wanted) -> std::optional<SpeechModel> {
        for (const SpeechModel& model : models)
            if (lowered(model.localeId) == wanted) return model;
        return std::nullopt;
    };
    // With a region only that pair matches, so "en_GB" needs an "en-gb" folder and is not served
    // by a plain "en". Without a region, "fr" matches only a folder named "fr".
    if (auto exact = find(region.empty() ? language : language + "-" + region)) return exact;
    // English, including the C locale read as "en", falls back to en-US; if that model is missing
    // too, the result is empty.
    if (language == "en") return find("en-us");
    return std::nullopt;
}

} // namespace norvo::speech
