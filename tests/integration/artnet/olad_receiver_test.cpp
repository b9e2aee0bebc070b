// Frames sent by the output engine, read back from a real Art-Net node (OLA) slot for
// slot through its HTTP interface.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "support/app_fixture.h"
#include "support/peer_skip.h"

namespace orvane {
namespace {

// One HTTP/1.0 GET on 127.0.0.1; the body, or nullopt when the peer does not answer.
std::optional<std::string> http_get(int port, const std::string& path) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string response;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        if (::send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            pollfd p{fd, POLLIN, 0};
            while (::poll(&p, 1, 2000) > 0) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                response.append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    ::close(fd);
    const auto body = response.find("\r\n\r\n");
    if (body == std::string::npos) return std::nullopt;
    return response.substr(body + 4);
}

class OladReceiverTest : public testing::AppTest {
protected:
    void SetUp() override {
        if (const char* why = std::getenv("ORVANE_OLAD_UNREACHABLE")) {
            ORVANE_PEER_MISSING("OLA peer unreachable: " << why);
        }
        const char* http = std::getenv("ORVANE_OLAD_HTTP");
        if (!http) ORVANE_PEER_MISSING("OLA peer not running (scripts/test starts it with scripts/peers/olad.sh)");
        const std::string address(http);
        port_ = std::stoi(address.substr(address.rfind(':') + 1));
        if (!universe_in_ola()) ORVANE_PEER_MISSING("OLA peer does not answer on " << address);
        app->output.universe.set(0);
    }

    std::optional<std::vector<int>> universe_in_ola() {
        const auto body = http_get(port_, "/get_dmx?u=0");
        if (!body) return std::nullopt;
        const Json reply = Json::parse(*body, nullptr, false);
        if (!reply.is_object() || !reply.contains("dmx")) return std::nullopt;
        std::vector<int> dmx = reply["dmx"].get<std::vector<int>>();
        dmx.resize(DMX_SLOTS, 0);  // a universe never written reads as empty
        return dmx;
    }

    // OLA takes the datagram on its own thread: poll until it holds the frame, or give
    // up after a few seconds and show the last difference.
    void expect_ola_holds(const DmxFrame& frame) {
        const std::vector<int> want(frame.begin(), frame.end());
        std::optional<std::vector<int>> got;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            got = universe_in_ola();
            if (got == want) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(got) << "OLA stopped answering";
        for (std::size_t slot = 0; slot < want.size(); ++slot) {
            EXPECT_EQ((*got)[slot], want[slot]) << "slot " << slot + 1;
        }
    }

    int port_ = 0;
};

TEST_F(OladReceiverTest, ReceivesEveryFrameSlotForSlot) {
    app->output.toggle_arm();
    // A distinct value in every channel of every fixture.
    for (int i = 0; i < 4; ++i) {
        int n = 0;
        for (const auto& channel : fixture(i).vars) fixture(i).set(channel.key, 10 + 60 * i + 3 * n++);
    }
    app->output.set_grand(200);
    const DmxFrame lit = app->output.build_values();
    ASSERT_NE(lit[0], 0);
    app->output.send_once(true);
    expect_ola_holds(lit);

    // The loop streams the same state; a change goes out with the next frame.
    app->output.start_output();
    scheduler.advance_ms(0);
    fixture(2).set("x_pos", 201);
    app->profile.start_vars[3]->set(500);
    scheduler.advance_ms(100);
    expect_ola_holds(app->output.build_values());

    // A profile switch disarms: the running loop sends zeros, then the 20-channel
    // layout with its output gates once armed again.
    app->profile.load_mode("20CH");
    scheduler.advance_ms(100);
    expect_ola_holds(DmxFrame{});
    app->output.toggle_arm();
    scheduler.advance_ms(300);      // the master's ramp-in is over
    fixture(1).set("effect", 120);  // Aperture FX locked: sends 0
    fixture(1).set("rot_x", 200);   // speed zone off: sends 127
    fixture(1).set("strobe", 90);
    app->profile.set_effect_output_enabled(1, "strobe", true);
    scheduler.advance_ms(100);
    const DmxFrame gated = app->output.build_values();
    EXPECT_EQ(gated[20 + 18], 0);
    EXPECT_EQ(gated[20 + 12], 127);
    EXPECT_EQ(gated[20 + 4], 90);
    expect_ola_holds(gated);

    app->output.panic();
    expect_ola_holds(DmxFrame{});
    app->output.stop_output();
}

}  // namespace
}  // namespace orvane
