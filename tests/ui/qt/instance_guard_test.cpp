/*
 * Checks what keeps the program to one running copy per user: a lock in the user's runtime folder,
 * a local socket on which a later start asks the first to come forward, and the warning a refused
 * start shows. The fixture points XDG_RUNTIME_DIR at a fresh folder before a test makes its lock,
 * so a copy already running on the machine does not disturb the results. The socket path comes
 * from the lock, so the lock is made before the server and outlives it.
 */
#include "ui/qt/instance_guard.h"

#include <QLocalSocket>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

#include "support/fresh_home.h"
#include "ui/qt/instance_lock.h"
#include "ui/ui_test_support.h"

namespace orvane {
namespace {

// A lock of this process in a runtime folder of its own.
class InstanceGuardTest : protected testing::FreshHome, public ::testing::Test {
protected:
    InstanceGuardTest() {
        testing::qt_app();
        runtime = (home / "run").string();
        std::filesystem::create_directory(runtime);
        // Access for the owner alone (0700) is what the XDG rules ask of a runtime folder; the
        // first test expects the lock to take this folder as it is.
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    // Runs the event loop until done() or a generous bound.
    void wait_for(const std::function<bool()>& done) { static_cast<void>(QTest::qWaitFor(done, 5000)); }
    std::string runtime;
};

TEST_F(InstanceGuardTest, TheLockIsHeldOncePerUserAndReleasedWithItsHolder) {
    auto first = std::make_unique<InstanceLock>();
    EXPECT_EQ(first->state(), InstanceLock::State::held);
    EXPECT_EQ(first->folder(), runtime);
    {
        InstanceLock second;  // flock locks belong to the open file, so this counts as another copy
        EXPECT_EQ(second.state(), InstanceLock::State::elsewhere);
    }
    // Destroying the holder must free the lock at once, as the next one is made without any wait.
    first.reset();
    InstanceLock again;
    EXPECT_EQ(again.state(), InstanceLock::State::held);
}

TEST_F(InstanceGuardTest, OnlyTheOneShortRequestBringsTheWindowToTheFront) {
    InstanceLock lock;
    QWidget window;
    window.show();
    FrontRequestServer server(lock, nullptr);
    ASSERT_TRUE(server.listening());
    int fronts = 0;
    server.on_front = [&] { ++fronts; };
    const QString path = QString::fromStdString(lock.socket_path());
    // None of these is the exact request: the line end is missing, the case differs, the message
    // is far too long, there is one line too many, or the line is empty.
    for (const QByteArray& hostile : {QByteArray("front"), QByteArray("FRONT\n"), QByteArray(4096, 'x'),
                                      QByteArray("front\nfront\n"), QByteArray("\n")}) {
        QLocalSocket socket;
        socket.connectToServer(path);
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(hostile);
        socket.waitForBytesWritten(2000);
        // The server answers a wrong message by hanging up (a silent one after its time).
        wait_for([&] { return socket.state() == QLocalSocket::UnconnectedState; });
        EXPECT_EQ(socket.state(), QLocalSocket::UnconnectedState) << hostile.left(16).toStdString();
    }
    EXPECT_EQ(fronts, 0);
    EXPECT_TRUE(send_front_request(lock.socket_path()));
    wait_for([&] { return fronts == 1; });
    EXPECT_EQ(fronts, 1);
}

TEST_F(InstanceGuardTest, BringingToTheFrontRestoresAMinimisedWindow) {
    QWidget window;
    window.showMinimized();
    bring_to_front(&window);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(InstanceGuardTest, TheRefusedStartSaysSoInAWarningAboveEverything) {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool on_top = false;
    // Queued first because the box blocks in an event loop of its own. The shot runs inside that
    // loop, reads the box and accepts it; without that the call below would not return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        on_top = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box->accept();
    });
    show_already_running_box();
    EXPECT_EQ(title, "Orvane Studio Laser Control");
    EXPECT_EQ(text, "Orvane Studio is already running.");
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_TRUE(on_top);
}

TEST_F(InstanceGuardTest, NoRunningCopyToReachIsNoFailure) {
    EXPECT_FALSE(send_front_request((home / "nothing.socket").string(), 200));
    EXPECT_FALSE(send_front_request("", 200));
}

}  // namespace
}  // namespace orvane
