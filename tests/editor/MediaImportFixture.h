#pragma once

#include "EditingFixture.h"
#include "TestScenes.h"

#include "support/MediaFixtures.h"

#include <QFileInfo>
#include <QString>

#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace norvo::editor::test {

// A model whose engine probes by file name: names the test gives a probe
// answer get it, ".png" and ".jpg" are photos, names holding "bad", ".txt",
// ".m4a" or ".wav" cannot be read, and any other file is a 4-second clip. A
// temporary folder holds the files a test makes.
class MediaImportFixture : public EditingFixture {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        environment.engine->onInspect = [this](const QString& path) { return probe(path); };
    }

    engine::MediaInspection probe(const QString& path) const {
        const QString name = QFileInfo(path).fileName();
        if (const auto given = answers.find(name.toStdString()); given != answers.end()) return given->second;
        if (name.contains(QStringLiteral("bad")) || name.endsWith(QStringLiteral(".txt")) ||
            name.endsWith(QStringLiteral(".m4a")) || name.endsWith(QStringLiteral(".wav")))
            throw std::runtime_error("not media");
        if (name.endsWith(QStringLiteral(".png")) || name.endsWith(QStringLiteral(".jpg")))
            return {MediaKind::image, 3, false};
        return {MediaKind::video, 4, false};
    }

    // Runs background work and what it hands back until nothing is left.
    void runJobs() {
        while (environment.backgroundExecutor->runUntilIdle() + environment.mainExecutor->runUntilIdle() >
               0) {
        }
    }

    // Expects the command just run to have shown an error starting with
    // `message` and left `start` as it was, with no undo step and no loading.
    void expectRefused(const FramblyProject& start, const QString& message) const {
        ASSERT_TRUE(model->status().errorMessage());
        EXPECT_TRUE(model->status().errorMessage()->startsWith(message))
            << model->status().errorMessage()->toStdString();
        EXPECT_EQ(project(), start);
        EXPECT_EQ(undoSteps(), 0u);
        EXPECT_FALSE(model->status().isLoading());
    }

    // A path in the temporary folder (a file there only when made).
    QString at(const std::string& name) const { return QString::fromStdString((folder / name).string()); }
    // Makes an empty file (and the folders to it) in the temporary folder.
    QString touch(const std::string& name) const {
        std::filesystem::create_directories((folder / name).parent_path());
        std::ofstream(folder / name).put('\n');
        return at(name);
    }

    // A project of scenes of the given lengths (seconds), none selected.
    static FramblyProject projectOf(const std::vector<double>& lengths) {
        FramblyProject project = AppModel::emptyProject();
        for (double length : lengths)
            project.scenes.push_back(video(length));
        return project;
    }

    std::map<std::string, engine::MediaInspection> answers; // by file name
    norvo::testing::TemporaryFolder folder;
};

} // namespace norvo::editor::test
