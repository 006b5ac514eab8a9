#pragma once

#include "speech/HelperProtocol.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

struct cmd_ln_s;
struct ps_decoder_s;

namespace norvo::speech {

// Thrown when the model does not load or the decoder refuses its input.
class DecoderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SpeechModelFiles {
    std::filesystem::path acousticModel; // folder
    std::filesystem::path languageModel;
    std::filesystem::path dictionary;
};

// PocketSphinx decoding one utterance: the whole of one file, with its own
// logging off and silence kept, so that frame times are file times.
class PocketSphinxDecoder {
public:
    // Loads the model; throws DecoderError when it does not load. (The
    // library may also end the process on damaged model data.)
    explicit PocketSphinxDecoder(const SpeechModelFiles& model);
    ~PocketSphinxDecoder();
    PocketSphinxDecoder(const PocketSphinxDecoder&) = delete;
    PocketSphinxDecoder& operator=(const PocketSphinxDecoder&) = delete;

    // Decodes 16 kHz mono samples that follow the ones before.
    void process(std::span<const std::int16_t> samples);
    // Ends the utterance; the spoken words of the best transcription, in
    // order, without fillers, each with its posterior probability.
    std::vector<protocol::Word> finish();

private:
    struct ConfigDeleter {
        void operator()(cmd_ln_s* config) const;
    };
    struct DecoderDeleter {
        void operator()(ps_decoder_s* decoder) const;
    };

    std::unique_ptr<cmd_ln_s, ConfigDeleter> config_;
    std::unique_ptr<ps_decoder_s, DecoderDeleter> decoder_;
    bool started_ = false;
};

} // namespace norvo::speech
