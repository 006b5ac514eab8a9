// One running application per user: a later launch hands its files over.

#include "app/SingleInstance.h"
#include "support/ui/WidgetApplication.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace norvo::app {
namespace {

// A widget application is ensured before any SingleInstance exists, and the socket lives in a
// temporary folder removed with the fixture.
class SingleInstanceTest : public ::testing::Test {
protected:
    SingleInstanceTest() { testing::ensureWidgetApplication(); }
    QTemporaryDir folder;
    // Initialised after `folder` because members are built in declaration order; `folder` must
    // exist before filePath is called.
    QString socket = folder.filePath("frambly.socket");
};

TEST_F(SingleInstanceTest, ALaterLaunchHandsItsFilesToTheRunningOne) {
    SingleInstance running(socket);
    ASSERT_EQ(running.start({"/first.mp4"}), SingleInstance::Role::primary);
    // Masks out the group and other read/write bits; an empty result means none of them is set on
    // the socket file.
    EXPECT_EQ(QFileInfo(socket).permissions() &
                  (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions{})
        << "only the user may connect";
    QSignalSpy received(&running, &SingleInstance::filesHandedOver);

    // A slash plus maximumPathLength letters is one character over the limit; the received list
    // shows it dropped while the other two paths keep their order.
    const QString tooLong = "/" + QString(SingleInstance::maximumPathLength, 'a');
    SingleInstance later(socket);
    EXPECT_EQ(later.start({"/m/clip.mp4", tooLong, "/m/P.norvoframbly"}), SingleInstance::Role::handedOver);
    ASSERT_TRUE(received.wait(2000));
    // First emission, first argument: the list of files that reached the running instance.
    EXPECT_EQ(received.front().front().toStringList(), (QStringList{"/m/clip.mp4", "/m/P.norvoframbly"}));

    QStringList many;
    // Five more paths than allowed; the second emission must carry exactly maximumFiles of them.
    for (int i = 0; i < SingleInstance::maximumFiles + 5; ++i)
        many.push_back(QStringLiteral("/m/%1.png").arg(i));
    EXPECT_EQ(SingleInstance(socket).start(many), SingleInstance::Role::handedOver);
    ASSERT_TRUE(received.wait(2000));
    EXPECT_EQ(received.back().front().toStringList().size(), SingleInstance::maximumFiles);
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashedRunIsTakenOver) {
    // An empty regular file at the socket path is what a crashed run leaves; a new launch must
    // still become primary.
    QFile stale(socket);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    SingleInstance next(socket);
    EXPECT_EQ(next.start({}), SingleInstance::Role::primary);
}

TEST_F(SingleInstanceTest, ASocketAnotherUserOwnsGetsNoFiles) {
    // Giving a file to another owner needs root, so other users skip the test.
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give the socket to another user";
    QLocalServer foreign;
    ASSERT_TRUE(foreign.listen(socket));
    ASSERT_EQ(::chown(QFile::encodeName(socket).constData(), 65534, 65534), 0);

    SingleInstance launch(socket);
    // Any role but handedOver passes; processEvents gives a connection attempt the chance to reach
    // `foreign` before its pending connections are checked.
    EXPECT_NE(launch.start({"/m/private.mp4"}), SingleInstance::Role::handedOver);
    QCoreApplication::processEvents();
    EXPECT_FALSE(foreign.hasPendingConnections()) << "the paths never reach the other user's socket";
}

} // namespace
} // namespace norvo::app
