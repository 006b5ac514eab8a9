/*
 * Wraps the PocketSphinx C API as a decoder that runs one utterance at a time. The constructor
 * builds the library's argument set and its decoder, each owned by a unique_ptr whose deleter
 * calls the library's free function. process starts the utterance on its first call and feeds it
 * raw samples. finish ends the utterance and turns the best segmentation into Words with times in
 * seconds and posterior probabilities. finish also resets started_, so a later process call begins
 * a new utterance.
 */
#include "speech/helper/PocketSphinxDecoder.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#include <sphinxbase/logmath.h>

#include <algorithm>

namespace norvo::speech {

namespace {

// PocketSphinx counts frames of 10 ms.
constexpr double secondsPerFrame = 0.01;

} // namespace

void PocketSphinxDecoder::ConfigDeleter::operator()(cmd_ln_s* config) const {
    cmd_ln_free_r(config);
}

void PocketSphinxDecoder::DecoderDeleter::operator()(ps_decoder_s* decoder) const {
    ps_free(decoder);
}

PocketSphinxDecoder::PocketSphinxDecoder(const SpeechModelFiles& model) {
    // Nothing is logged, not even while the arguments are read.
    err_set_logfp(nullptr);
    const std::string acoustic = model.acousticModel.string();
    const std::string language = model.languageModel.string();
    const std::string dictionary = model.dictionary.string();
    config_.reset(cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic.c_str(), "-lm", language.c_str(),
                              "-dict", dictionary.c_str(), "-logfn", "/dev/null",
                              // Removing silence would count only the frames it keeps: word times
                              // would no longer be file times.
                              "-remove_silence", "no", nullptr));
    if (!config_) throw DecoderError("the decoder settings were refused");
    decoder_.reset(ps_init(config_.get()));
    // config_ is already owned here, so its unique_ptr frees the settings when this throw leaves
    // the constructor.
    if (!decoder_) throw DecoderError("the speech model did not load");
}

PocketSphinxDecoder::~PocketSphinxDecoder() = default;

void PocketSphinxDecoder::process(std::span<const std::int16_t> samples) {
    if (!started_) {
        // The utterance begins lazily, so even a file with no samples has one started before
        // finish ends it.
        if (ps_start_utt(decoder_.get()) < 0) throw DecoderError("the decoder did not start");
        started_ = true;
    }
    // An empty chunk only starts the utterance; finish relies on this through process({}).
    if (samples.empty()) return;
    if (ps_process_raw(decoder_.get(), samples.data(), samples.size(), FALSE, FALSE) < 0)
        throw DecoderError("the decoder refused the sound");
}

std::vector<protocol::Word> PocketSphinxDecoder::finish() {
    process({});
    if (ps_end_utt(decoder_.get()) < 0) throw DecoderError("the decoder did not finish");
    started_ = false;
    std::vector<protocol::Word> words;
    logmath_t* logMath = ps_get_logmath(decoder_.get());
    for (ps_seg_t* segment = ps_seg_iter(decoder_.get()); segment != nullptr;
         segment = ps_seg_next(segment)) {
        const auto spoken = protocol::spokenWord(ps_seg_word(segment));
        // Segments for which spokenWord gives nothing are left out.
        if (!spoken) continue;
        int first = 0;
        int last = 0;
        // Frame bounds are inclusive: a word in frames 100 to 149 starts at 1.00 s and lasts 50
        // frames, which is 0.50 s.
        ps_seg_frames(segment, &first, &last);
        // The word's posterior probability in the lattice of the whole file.
        int acoustic = 0;
        int language = 0;
        int backoff = 0;
        const double probability =
            std::clamp(logmath_exp(logMath, ps_seg_prob(segment, &acoustic, &language, &backoff)), 0.0, 1.0);
        words.push_back(
            {first * secondsPerFrame, (last - first + 1) * secondsPerFrame, probability, std::move(*spoken)});
    }
    return words;
}

} // namespace norvo::speech
