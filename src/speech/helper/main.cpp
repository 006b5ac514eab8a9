// The speech helper: transcribes one media file with PocketSphinx and prints
// the words (see speech/HelperProtocol.h). It runs as a process of its own so
// that the speech library, which ends its process on damaged model data, and
// a crash while decoding cannot take the editor with them, and so that a
// cancelled transcription ends by ending the process.

#include "speech/HelperProtocol.h"
#include "speech/helper/PocketSphinxDecoder.h"
#include "speech/helper/SpeechAudioFeed.h"

#include "media/audio/AudioSourceReader.h"
#include "media/decode/MediaInput.h"
#include "media/ffmpeg/FFmpegLog.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

using namespace norvo::speech;
namespace protocol = norvo::speech::protocol;

int transcribe(PocketSphinxDecoder& decoder, const char* path) {
    std::vector<protocol::Word> words;
    try {
        feedSpeechAudio(path, [&](std::span<const std::int16_t> samples) { decoder.process(samples); });
        words = decoder.finish();
    } catch (const norvo::media::MediaPathError&) {
        return protocol::fileRefused;
    } catch (const NoAudioError&) {
        return protocol::noAudio;
    } catch (const norvo::media::AudioDecodeError&) {
        return protocol::audioUndecodable;
    } catch (const norvo::media::MediaLoadError&) {
        return protocol::fileUnreadable;
    } catch (const DecoderError&) {
        return protocol::decoderFailed;
    }
    for (const protocol::Word& word : words)
        std::fputs(protocol::wordLine(word).c_str(), stdout);
    return std::fflush(stdout) == 0 ? protocol::success : protocol::decoderFailed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) return protocol::usage;
    norvo::media::silenceFFmpegLog();
    try {
        PocketSphinxDecoder decoder(SpeechModelFiles{argv[1], argv[2], argv[3]});
        std::fputs((std::string(protocol::readyLine) + '\n').c_str(), stdout);
        std::fflush(stdout);
        return transcribe(decoder, argv[4]);
    } catch (const DecoderError&) {
        return protocol::modelNotLoaded;
    } catch (const std::exception&) {
        return protocol::decoderFailed;
    }
}
