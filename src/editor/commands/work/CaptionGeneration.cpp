#include "editor/commands/work/CaptionGeneration.h"

#include "core/captions/CaptionEditing.h"
#include "core/captions/CaptionOrder.h"
#include "core/project/Timeline.h"
#include "editor/AppModel.h"
#include "editor/commands/rules/CaptionFit.h"
#include "editor/commands/work/AutomaticCaptions.h"
#include "editor/speech/SpeechTranscriberError.h"

#include "editor/EditableDocument.h"
#include "media/jobs/Cancellation.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace norvo::editor {

namespace {

using Segments = SpeechTranscriber::Segments;

const char* const noSpeech = "No speech was found in the project audio.";

// A scene or audio clip that can be heard.
struct Source {
    std::string path;
    AutomaticCaptions::SourceRange range;
    double end = 0; // on the timeline
    bool isAudioClip = false;
    std::optional<Uuid> linkedSceneID;
};

// The project's audible sources: its video scenes that are neither muted nor
// silent, in track order, then its audio clips that are not silent.
std::vector<Source> audibleSources(const FramblyProject& project) {
    std::vector<Source> sources;
    const std::vector<ScenePlacement> placements = Timeline::placements(project.scenes);
    for (std::size_t i = 0; i < project.scenes.size(); ++i) {
        const Scene& scene = project.scenes[i];
        if (scene.kind != MediaKind::video || scene.muted || !(scene.volume > 0)) continue;
        sources.push_back({scene.path,
                           {scene.trimStart, scene.timing().end(), placements[i].start, scene.playbackRate},
                           placements[i].end(),
                           false,
                           scene.id});
    }
    for (const AudioClip& clip : project.audioClips) {
        if (!(clip.volume > 0)) continue;
        sources.push_back({clip.path,
                           {clip.trimStart, clip.timing().end(), clip.start, clip.playbackRate},
                           clip.end(),
                           true,
                           clip.linkedSceneID});
    }
    return sources;
}

// The captions that still fit the project as it is now: none of a scene that
// is gone, none past the end, and those that run past it cut there.
std::vector<TextOverlay> fittedToProject(std::vector<TextOverlay> captions, const FramblyProject& project) {
    std::set<Uuid> scenes;
    for (const Scene& scene : project.scenes)
        scenes.insert(scene.id);
    const double length = Timeline::duration(project);
    std::erase_if(captions, [&](TextOverlay& caption) {
        if (caption.linkedSceneID && !scenes.contains(*caption.linkedSceneID)) return true;
        return !fitCaptionToTimeline(caption, length);
    });
    return captions;
}

class Run : public std::enable_shared_from_this<Run> {
public:
    explicit Run(AppModel& model)
        : model_(model), sources_(audibleSources(model.document().project())),
          locale_(model.document().project().captionLanguageIdentifier),
          generation_(model.document().projectGeneration()) {}

    void begin() {
        loading_ = model_.status().beginLoading();
        handle_ = model_.captions().beginTranscription();
        model_.status().statusMessage.set(AutomaticCaptions::progressText());
    }

    // Goes on with the next source, or ends the run after the last.
    void next() {
        for (;; ++index_) {
            if (stopped()) return cancelled();
            if (index_ == sources_.size()) return complete();
            const auto known = transcripts_.find(sources_[index_].path);
            if (known == transcripts_.end()) break;
            addCaptions(sources_[index_], known->second);
        }
        model_.captions().transcriber().transcribe(sources_[index_].path, locale_, handle_.stopToken(),
                                                   [run = shared_from_this()](JobOutcome<Segments> outcome) {
                                                       run->transcribed(std::move(outcome));
                                                   });
    }

private:
    void transcribed(JobOutcome<Segments> outcome) {
        // Whatever the recogniser found, a run that was overtaken reports nothing of it.
        if (stopped()) return cancelled();
        const Source& source = sources_[index_];
        if (outcome.succeeded()) {
            addCaptions(source, outcome.value());
            transcripts_.emplace(source.path, std::move(outcome.value()));
        } else {
            try {
                std::rethrow_exception(outcome.error());
            } catch (const SpeechTranscriberError& error) {
                // Only this file could not be transcribed: the others may be.
                using Case = SpeechTranscriberErrorCase;
                if (error.errorCase() != Case::failed && error.errorCase() != Case::timedOut)
                    return fail(QString::fromStdString(error.errorDescription()));
                failedPaths_.insert(source.path);
                ++failedSources_;
                if (!firstFailure_) firstFailure_ = QString::fromStdString(error.errorDescription());
            } catch (const media::CancellationError&) {
                return cancelled();
            } catch (const std::exception& error) {
                return fail(QString::fromStdString(error.what()));
            } catch (...) {
                return fail(QString::fromStdString(
                    SpeechTranscriberError::failed("Speech recognition stopped unexpectedly.")
                        .errorDescription()));
            }
        }
        ++index_;
        next();
    }

    void addCaptions(const Source& source, const Segments& words) {
        double limit = source.end;
        // An audio clip may run on past the last scene; its captions do not.
        if (source.isAudioClip) limit = std::min(limit, Timeline::duration(model_.document().project()));
        for (TextOverlay& caption : AutomaticCaptions::captionOverlays(
                 AutomaticCaptions::timelineWords(words, source.range), limit)) {
            caption.linkedSceneID = source.linkedSceneID;
            generated_.push_back(std::move(caption));
        }
    }

    // Replaces the captions of the project as it is now, which may have
    // changed while the run waited.
    void complete() {
        std::vector<TextOverlay> captions = fittedToProject(generated_, model_.document().project());
        // Sources heard at once (scenes joined by a transition, an audio clip
        // over a scene) take turns, as the lines of one source do.
        AutomaticCaptions::endBeforeNext(captions);
        if (captions.empty()) {
            // Every source failed: that failure says more than "no speech".
            if (!sources_.empty() && failedSources_ == sources_.size() && firstFailure_)
                return fail(*firstFailure_);
            return fail(QString::fromStdString(SpeechTranscriberError::failed(noSpeech).errorDescription()));
        }
        const double length = Timeline::duration(model_.document().project());
        if (const auto problem = CaptionEditing::validationMessage(captions, length))
            return fail(QString::fromStdString(*problem));

        const Uuid first = captions.front().id;
        const int count = static_cast<int>(captions.size());
        sortByStart(captions);
        editableDocument(model_).project.edit([&](FramblyProject& project) {
            std::erase_if(project.texts, [](const TextOverlay& block) { return block.isCaption; });
            project.texts.insert(project.texts.end(), captions.begin(), captions.end());
        });
        Selection& selection = model_.selection();
        selection.selectedTextID.set(first);
        if (selection.inspector() != Inspector::text) selection.inspector.set(Inspector::text);
        model_.commit(false);
        model_.status().statusMessage.set(
            AutomaticCaptions::createdText(count, static_cast<int>(failedPaths_.size())));
        end();
    }

    void fail(const QString& message) {
        model_.status().errorMessage.set(message);
        // The progress text no longer holds.
        if (model_.status().statusMessage() == AutomaticCaptions::progressText())
            model_.status().statusMessage.set(std::nullopt);
        end();
    }

    void cancelled() {
        model_.status().statusMessage.set(AutomaticCaptions::cancelledText());
        end();
    }

    void end() {
        loading_.end();
        model_.captions().endTranscription();
    }

    // Cancelled, or another project was made or opened meanwhile.
    bool stopped() const {
        return handle_.isCancelled() || model_.document().projectGeneration() != generation_;
    }

    AppModel& model_;
    const std::vector<Source> sources_;
    const std::string locale_;
    const Uuid generation_;
    LoadingScope loading_;
    JobHandle handle_;

    std::size_t index_ = 0;
    std::map<std::string, Segments> transcripts_; // by path, in file time
    std::set<std::string> failedPaths_;
    std::size_t failedSources_ = 0;
    std::optional<QString> firstFailure_;
    std::vector<TextOverlay> generated_; // in the order made
};

} // namespace

void CaptionGeneration::start(AppModel& model) {
    // Once begun, the run ends only through `end`, whichever way it goes. If
    // the model goes first, the steps still to come are dropped with it.
    auto run = std::make_shared<Run>(model);
    run->begin();
    model.jobs().onMain([run] { run->next(); });
}

} // namespace norvo::editor
