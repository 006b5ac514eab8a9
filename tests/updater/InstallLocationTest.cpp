/*
 * Tests checkInstallLocation through a fake InstallSystem whose callbacks read the fields of
 * FakeSystem, so each case edits those fields and then asks whether the location is refused. A
 * refusal arrives as a thrown NorvoSelfUpdaterFailure carrying readOnlyLocation, which
 * locationRefused turns into a bool. The file also checks the refusal's wording and how
 * readAppInfo parses app-info.json from a real temporary folder.
 */
#include "UpdateFixtures.h"

#include "support/MediaFixtures.h"
#include "updater/InstallLocation.h"
#include "updater/NorvoSelfUpdaterError.h"

#include <gtest/gtest.h>

#include <set>

namespace norvo::updater {
namespace {

// A system whose answers each case sets: the copy's app-info, read-only
// file systems, the user and the writable folders.
struct FakeSystem {
    // The default identifier is the accepted one; cases reset it or replace it to get a refusal.
    std::optional<AppInfo> info = AppInfo{"com.norvo.video-frambly", "1.1"};
    bool readOnly = false;
    bool root = false;
    // In the default cases the root's parent is the only writable folder, and clearing the set
    // causes a refusal. The trailing-slash case is still accepted, so the parent is found after
    // the slash is dropped.
    std::set<std::filesystem::path> writable = {"/home/ann/Apps"};

    // The lambdas capture this and read each field at call time. The returned InstallSystem must
    // therefore not outlive the FakeSystem, which locationRefused respects by using it only within
    // the call.
    InstallSystem system() {
        InstallSystem system;
        system.appInfo = [this](const std::filesystem::path&) { return info; };
        system.isOnReadOnlyFileSystem = [this](const std::filesystem::path&) { return readOnly; };
        system.runsAsRoot = [this] { return root; };
        system.isWritableFolder = [this](const std::filesystem::path& folder) {
            return writable.contains(folder);
        };
        return system;
    }
};

// Returns true only when the failure is thrown, and records a test failure if it carries any other
// error. Any other exception propagates to the test.
bool locationRefused(const std::filesystem::path& root, FakeSystem& fake) {
    try {
        checkInstallLocation(root, fake.system());
    } catch (const NorvoSelfUpdaterFailure& failure) {
        EXPECT_EQ(failure.error(), NorvoSelfUpdaterError::readOnlyLocation);
        return true;
    }
    return false;
}

// /usr and anything under it are refused even when writable, while /usrdata is accepted, so the
// match is by path component, not by string prefix. A relative root is refused.
TEST(InstallLocation, OnlyAWritableCopyOfThisAppOutsideThePackageManagersPlaceUpdates) {
    struct Case {
        const char* what;
        std::filesystem::path root;
        std::function<void(FakeSystem&)> change;
        bool refused;
    };
    const auto none = [](FakeSystem&) {};
    const std::vector<Case> cases = {
        {"a copy in the user's folder", "/home/ann/Apps/Frambly", none, false},
        {"the same with a trailing slash", "/home/ann/Apps/Frambly/", none, false},
        {"no app-info", "/home/ann/Apps/Frambly", [](FakeSystem& f) { f.info.reset(); }, true},
        {"another app's info", "/home/ann/Apps/Frambly",
         [](FakeSystem& f) { f.info->identifier = "com.example.other"; }, true},
        {"a read-only file system", "/home/ann/Apps/Frambly", [](FakeSystem& f) { f.readOnly = true; }, true},
        {"run by root", "/home/ann/Apps/Frambly", [](FakeSystem& f) { f.root = true; }, true},
        {"a folder the user cannot write", "/home/ann/Apps/Frambly",
         [](FakeSystem& f) { f.writable.clear(); }, true},
        {"under /usr", "/usr/local/frambly", [](FakeSystem& f) { f.writable = {"/usr/local"}; }, true},
        {"/usr itself", "/usr", [](FakeSystem& f) { f.writable = {"/"}; }, true},
        {"a name that only starts like usr", "/usrdata/frambly",
         [](FakeSystem& f) { f.writable = {"/usrdata"}; }, false},
        {"a relative root", "Apps/Frambly", [](FakeSystem& f) { f.writable = {"Apps"}; }, true},
    };
    // A fresh FakeSystem for each case keeps one case's change from leaking into the next.
    for (const Case& c : cases) {
        FakeSystem fake;
        c.change(fake);
        EXPECT_EQ(locationRefused(c.root, fake), c.refused) << c.what;
    }
}

// The refusal tells what to do here: there is no Applications folder to move
// the copy to on this system.
TEST(InstallLocation, TheRefusalAsksForAFolderTheUserCanWrite) {
    // The text is checked word for word and must not point to an Applications folder.
    const std::string_view text = errorDescription(NorvoSelfUpdaterError::readOnlyLocation);
    EXPECT_EQ(text, "Move the app to a folder you can write to before updating.");
    EXPECT_EQ(text.find("Applications"), std::string_view::npos);
}

// Both identifier and version must be strings; extra keys are ignored. A missing file, a missing
// version, a non-string identifier or non-JSON all give nullopt.
TEST(InstallLocation, TheAppInfoBesideBinNamesTheCopy) {
    testing::TemporaryFolder folder;
    const struct {
        const char* text; // none: no file
        std::optional<AppInfo> expected;
    } cases[] = {
        {R"({"identifier":"com.norvo.video-frambly","version":"1.2","other":1})",
         AppInfo{"com.norvo.video-frambly", "1.2"}},
        {nullptr, std::nullopt},
        {R"({"identifier":"com.norvo.video-frambly"})", std::nullopt},
        {R"({"identifier":7,"version":"1.2"})", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const auto& c : cases) {
        // The file is removed before each case so the null-text case finds none; removing a file
        // that is absent does not throw.
        std::filesystem::remove(folder / "app-info.json");
        if (c.text) testing::writeFile(folder / "app-info.json", c.text);
        EXPECT_EQ(readAppInfo(folder.path()), c.expected) << (c.text ? c.text : "(none)");
    }
    // A file too long to be an app-info is not read.
    testing::writeFile(folder / "app-info.json",
                       R"({"identifier":"com.norvo.video-frambly","version":"1.2","x":")" +
                           std::string(64 * 1024, 'x') + "\"}");
    // Valid JSON padded past 64 KiB still gives nullopt.
    EXPECT_EQ(readAppInfo(folder.path()), std::nullopt);
}

} // namespace
} // namespace norvo::updater
