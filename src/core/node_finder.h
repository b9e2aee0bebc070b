#pragma once
// "Find Nodes": one ArtPoll to the address the operator set (broadcast or unicast) and
// the ArtPollReply answers gathered for a short while, on the interface thread.
#include <functional>
#include <string>
#include <vector>

#include "core/artpoll.h"
#include "core/constants.h"
#include "core/scheduler.h"

namespace orvane {

struct NodeSearch {
    std::vector<ArtNode> nodes;
    // Anything the operator should know about the search ("more than 256 nodes", the
    // reply port in use); empty when nothing.
    std::string note;
};

class NodeFinder {
public:
    explicit NodeFinder(Scheduler& scheduler);
    ~NodeFinder();
    NodeFinder(const NodeFinder&) = delete;
    NodeFinder& operator=(const NodeFinder&) = delete;

    // Sends the poll and calls on_done once, listen_ms later, with what answered. A
    // search still running is cancelled first (its on_done never runs). Returns false
    // with the reason when the poll could not be sent; on_done then never runs.
    bool find(const std::string& target_ip, std::function<void(const NodeSearch&)> on_done, std::string& error);
    void cancel();
    bool searching() const { return socket_ >= 0; }

    // Where the poll goes and where replies are awaited. Nodes answer to port 6454;
    // when another program holds it, the finder listens on a free port and says so.
    int poll_port = ARTNET_PORT;
    int reply_port = ARTNET_PORT;
    double listen_ms = 2000;
    double drain_every_ms = 50;

    // The listening socket while searching (-1 otherwise), for waiting on it in tests.
    int native_handle() const { return socket_; }

private:
    void drain();
    void finish();
    void close_socket();

    Scheduler& scheduler_;
    int socket_ = -1;
    TimerId drain_after_id_ = 0;
    double deadline_ = 0;
    NodeSearch found_;
    bool overflow_ = false;
    std::function<void(const NodeSearch&)> on_done_;
};

}  // namespace orvane
