#pragma once

#include "PreviewBuilds.h"
#include "editor/commands/session/ProjectFiles.h"

#include "core/files/ProjectJson.h"
#include "editor/EditableDocument.h"
#include "editor/files/ProjectFile.h"
#include "support/MediaFixtures.h"
#include "support/editor/TestEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QFile>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace norvo::editor::test {

// Makes `project` the open project through the commit point, as an edit
// does: it is dirty and has one more undo step.
inline void commitProject(AppModel& model, const FramblyProject& project) {
    editableDocument(model).project.set(project);
    model.commit(false);
}

inline bool recoveryFileExists(const AppModel& model) {
    return QFile::exists(model.recovery().recoveryFile());
}

inline void makeRecoveryFile(const AppModel& model) {
    const QString file = model.recovery().recoveryFile();
    std::filesystem::create_directories(std::filesystem::path(file.toStdString()).parent_path());
    QFile recovery(file);
    ASSERT_TRUE(recovery.open(QIODevice::WriteOnly));
    recovery.write("{}");
}

// A folder for project and media files. Media files are empty: only whether
// they exist matters to the commands here.
class FileFolder {
public:
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    QString qPath(const std::string& name) const { return QString::fromStdString(path(name)); }

    // An empty file at `name`, with its folders; returns its path.
    std::string touch(const std::string& name) const {
        std::filesystem::create_directories((folder_ / name).parent_path());
        std::ofstream(folder_ / name).flush();
        return path(name);
    }
    void writeText(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((folder_ / name).parent_path());
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    std::string readText(const std::string& name) const {
        std::ifstream file(folder_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    // Writes `project` as a project file that claims `version`.
    QString writeProject(const FramblyProject& project, const std::string& name, int version = 10) const {
        nlohmann::json stored = nlohmann::json::parse(projectFileText(project));
        stored["formatVersion"] = version;
        writeText(name, stored.dump(2));
        return qPath(name);
    }
    const std::filesystem::path& root() const { return folder_.path(); }

private:
    norvo::testing::TemporaryFolder folder_;
};

// One model in virtual time with a file folder of its own.
struct FileHarness {
    FileHarness() { runJobs(environment); }

    Document& document() { return editableDocument(*model); }
    ProjectFiles files() { return editor::ProjectFiles(*model); }

    FileFolder folder;
    testing::TestEnvironment environment;
    std::unique_ptr<AppModel> model = environment.makeModel();
};

} // namespace norvo::editor::test
