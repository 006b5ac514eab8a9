#pragma once

// What the speech helper and its client say to each other. The helper is run
// as "norvo-speech-helper <acoustic model folder> <language model> <dictionary>
// <media file>". It prints "ready" once the model is loaded, then one line per
// recognised word ("<start>\t<duration>\t<probability>\t<word>": seconds from
// the file's start, and how likely the recogniser holds the word to have been
// said, from 0 to 1), and exits with one of the statuses below. Any exit
// before "ready" means the model did not load.

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace norvo::speech::protocol {

inline constexpr std::string_view readyLine = "ready";

enum ExitStatus : int {
    success = 0,
    usage = 10,
    modelNotLoaded = 11,
    fileRefused = 12,      // not an existing regular file, or a format that reads other files
    fileUnreadable = 13,   // FFmpeg cannot open or read it
    noAudio = 14,          // no audio stream
    audioUndecodable = 15, // an audio stream that does not decode
    decoderFailed = 16,    // the recogniser refused the audio
};

struct Word {
    double start = 0;
    double duration = 0;
    double probability = 1; // that the word was said, after hearing the whole file
    std::string text;
};

inline std::string wordLine(const Word& word) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%.2f\t%.2f\t%.4f\t", word.start, word.duration, word.probability);
    return numbers + word.text + '\n';
}

// The word of one line (without its line break); none for anything else.
inline std::optional<Word> parseWordLine(std::string_view line) {
    Word word;
    const char* at = line.data();
    const char* end = line.data() + line.size();
    for (double* value : {&word.start, &word.duration, &word.probability}) {
        const auto [next, error] = std::from_chars(at, end, *value, std::chars_format::fixed);
        if (error != std::errc() || next == end || *next != '\t' || !(*value >= 0) || *value > 1e7) return {};
        at = next + 1;
    }
    if (word.probability > 1) return {};
    word.text.assign(at, end);
    if (word.text.empty() || word.text.find_first_of("\t\r\n") != std::string::npos) return {};
    return word;
}

// The spoken word a decoder word stands for: none for the decoder's fillers
// ("<s>", "<sil>", "[NOISE]", "[SPEECH]", "++UH++"), and alternate
// pronunciations without their mark ("the(2)" → "the").
inline std::optional<std::string> spokenWord(std::string_view decoderWord) {
    if (decoderWord.empty()) return {};
    const char first = decoderWord.front();
    if (first == '<' || first == '[' || first == '+') return {};
    if (decoderWord.back() == ')') {
        const std::size_t open = decoderWord.rfind('(');
        const std::string_view mark = open == std::string_view::npos
                                          ? std::string_view()
                                          : decoderWord.substr(open + 1, decoderWord.size() - open - 2);
        if (open != std::string_view::npos && open > 0 && !mark.empty() &&
            mark.find_first_not_of("0123456789") == std::string_view::npos)
            decoderWord = decoderWord.substr(0, open);
    }
    return std::string(decoderWord);
}

} // namespace norvo::speech::protocol
