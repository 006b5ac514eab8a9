/*
 * Turns a caught exception into a MediaFailure (kind, file path, optional time and detail text),
 * and phrases alert text that names the file and the project items using it. mediaFailureOf
 * rethrows the exception to match it against the known media and composer error types, and follows
 * a nested exception when the outer one names no usable file. mediaFailureText and namedFiles
 * build on namedFile, which quotes the file's name and appends the scenes, overlays, audio clips
 * and music that itemsUsing finds on that path.
 */
#include "editor/model/MediaFailure.h"

#include "core/values/ShownLengths.h"
#include "core/values/UnicodeText.h"
#include "engine/errors/VideoComposerError.h"
#include "media/decode/MediaInput.h"
#include "media/decode/SourceReadError.h"

#include <QStringList>

#include <cmath>
#include <unordered_set>
#include <vector>

namespace norvo::editor {

namespace {

using Kind = MediaFailure::Kind;

// An exception thrown with std::throw_with_nested also derives from std::nested_exception; its
// inner exception is examined instead, and a null inner pointer gives no failure.
std::optional<MediaFailure> nestedFailure(const std::exception& error) {
    if (const auto* nested = dynamic_cast<const std::nested_exception*>(&error))
        return mediaFailureOf(nested->nested_ptr());
    return std::nullopt;
}

std::optional<Kind> kindOf(engine::VideoComposerErrorCase errorCase) {
    switch (errorCase) {
    case engine::VideoComposerErrorCase::missingFile:
        return Kind::missing;
    case engine::VideoComposerErrorCase::unsupported:
        return Kind::unsupported;
    case engine::VideoComposerErrorCase::damaged:
        return Kind::damaged;
    // Other composer errors have no media kind, so the caller tries the nested exception instead.
    default:
        return std::nullopt;
    }
}

// "0:03", "12:40", "1:02:03": whole seconds, rounded down.
QString clockText(double seconds) {
    // Negative times count as 0. For example, 3725.9 gives total 3725, which is 1 hour, 2 minutes
    // and 5 seconds, shown as 1:02:05; 760 gives 12:40, with the minutes unpadded when there are
    // no hours.
    const auto total = static_cast<long long>(std::floor(std::max(seconds, 0.0)));
    const long long hours = total / 3600;
    const long long minutes = total / 60 % 60;
    const QString secondsText = QStringLiteral("%1").arg(total % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(secondsText);
    return QStringLiteral("%1:%2").arg(minutes).arg(secondsText);
}

// "a", "a and b", "a, b and c".
QString listed(QStringList texts) {
    // No texts give an empty string, and one text is returned alone.
    if (texts.size() < 2) return texts.join(QString());
    const QString last = texts.takeLast();
    return texts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// "scene 4", "scenes 1 and 4", "scenes 1, 2 and 4"; beyond the first few,
// how many more: "scenes 1, 2, 3, 4, 5 and 199995 more".
QString numbered(const QString& noun, const std::vector<int>& numbers) {
    constexpr std::size_t shown = 5;
    // An empty list returns an empty string, which itemsUsing leaves out.
    if (numbers.empty()) return {};
    QStringList texts;
    for (std::size_t i = 0; i < numbers.size() && i < shown; ++i)
        texts << QString::number(numbers[i]);
    // For example, 7 numbers show 1 to 5 and then '2 more', giving 'scenes 1, 2, 3, 4, 5 and 2
    // more'.
    if (numbers.size() > shown) texts << QStringLiteral("%1 more").arg(numbers.size() - shown);
    // The noun's plural follows the count of numbers, not of texts shown.
    return noun + (numbers.size() == 1 ? QStringLiteral(" ") : QStringLiteral("s ")) + listed(texts);
}

// The name of the file at `path`, as an alert quotes it.
QString shownFileName(std::string_view path) {
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name;
    // only '/' separates folders.
    const std::string_view name = path.substr(path.rfind('/') + 1);
    return QString::fromStdString(elidedInMiddle(name, longestNameInAlert));
}

template <class Items, class PathOf>
std::vector<int> numbersUsing(const Items& items, std::string_view path, PathOf pathOf) {
    // Positions are 1-based and in project order: the first scene is 1.
    std::vector<int> numbers;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (pathOf(items[i]) == path) numbers.push_back(static_cast<int>(i) + 1);
    return numbers;
}

} // namespace

std::optional<MediaFailure> mediaFailureOf(const std::exception_ptr& error) {
    if (!error) return std::nullopt;
    // Rethrowing lets the catch clauses pick by type; they are tried in order, so std::exception,
    // last, takes only what the clauses above did not.
    try {
        std::rethrow_exception(error);
    } catch (const media::SourceReadError& failure) {
        return MediaFailure{Kind::unreadable, QString::fromStdString(failure.file().string()),
                            failure.seconds(), QString::fromUtf8(failure.what())};
    } catch (const media::MediaPathError& refused) {
        // A refused path that is missing maps to missing; every other reason counts as
        // unsupported.
        const Kind kind = refused.reason() == media::MediaPathError::Reason::missingFile ? Kind::missing
                                                                                         : Kind::unsupported;
        return MediaFailure{kind, QString::fromStdString(refused.path().string()), std::nullopt, {}};
    } catch (const engine::VideoComposerError& failure) {
        // A composer error gives a failure only when its case maps to a kind and it names a path;
        // otherwise its nested exception is tried.
        if (const std::optional<Kind> kind = kindOf(failure.errorCase()); kind && !failure.path().empty())
            return MediaFailure{*kind, QString::fromStdString(failure.path()), std::nullopt, {}};
        return nestedFailure(failure);
    } catch (const std::exception& failure) {
        return nestedFailure(failure);
    } catch (...) {
    }
    return std::nullopt;
}

QString itemsUsing(std::string_view file, const FramblyProject& project) {
    QStringList items;
    const auto add = [&](const QString& text) {
        if (!text.isEmpty()) items << text;
    };
    // The order is scenes, overlays, audio clips, then music, for example 'scenes 1 and 4, audio
    // clip 2, music'.
    add(numbered(QStringLiteral("scene"),
                 numbersUsing(
                     project.scenes, file, [](const Scene& scene) -> auto& { return scene.path; })));
    add(numbered(QStringLiteral("overlay"),
                 numbersUsing(
                     project.overlays, file,
                     [](const VisualOverlay& overlay) -> auto& { return overlay.scene.path; })));
    add(numbered(QStringLiteral("audio clip"),
                 numbersUsing(
                     project.audioClips, file, [](const AudioClip& clip) -> auto& { return clip.path; })));
    if (project.music && project.music->path == file) add(QStringLiteral("music"));
    return items.join(QStringLiteral(", "));
}

QString namedFile(std::string_view path, const FramblyProject& project) {
    // The name goes in curly quotes, and the items using the path follow in parentheses when there
    // are any.
    QString named = QStringLiteral("\u201C%1\u201D").arg(shownFileName(path));
    if (const QString items = itemsUsing(path, project); !items.isEmpty())
        named += QStringLiteral(" (%1)").arg(items);
    return named;
}

QString namedFiles(const std::vector<std::string_view>& paths, const FramblyProject& project) {
    constexpr std::size_t shown = 3;
    std::vector<std::string_view> files;
    std::unordered_set<std::string_view> seen;
    // Repeated paths are named once, at their first place; string_view compares contents, so equal
    // paths from different strings count as one.
    for (const std::string_view path : paths)
        if (seen.insert(path).second) files.push_back(path);
    QStringList names;
    for (std::size_t i = 0; i < files.size() && i < shown; ++i)
        names << namedFile(files[i], project);
    // Beyond 3 files only a count follows: five distinct files give three names and '2 more'.
    if (files.size() > shown) names << QStringLiteral("%1 more").arg(files.size() - shown);
    return listed(names);
}

QString mediaFailureText(const MediaFailure& failure, const FramblyProject& project) {
    const QString named = namedFile(failure.path.toStdString(), project);
    QString text;
    // Each kind has its own sentence, and only an unreadable failure adds a time.
    switch (failure.kind) {
    case Kind::missing:
        text = QStringLiteral("The source file ") + named + QStringLiteral(" could not be found.");
        break;
    case Kind::unsupported:
        text = named + QStringLiteral(" does not contain supported video or audio.");
        break;
    case Kind::damaged:
        text = named + QStringLiteral(" is damaged or incomplete.");
        break;
    case Kind::unreadable:
        text = named + QStringLiteral(" could not be read");
        if (failure.seconds) text += QStringLiteral(" at ") + clockText(*failure.seconds);
        text += QLatin1Char('.');
        break;
    }
    // A detail, when present, goes on its own line below the sentence.
    if (!failure.detail.isEmpty()) text += QLatin1Char('\n') + failure.detail;
    return text;
}

} // namespace norvo::editor
