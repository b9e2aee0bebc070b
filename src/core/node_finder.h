#pragma once
// "Find Nodes": one ArtPoll to the address the operator set (broadcast or unicast) and
// the ArtPollReply answers gathered for a short while, on the interface thread. The poll
// leaves from a port of its own, where nodes that answer the poll's sender reply; nodes
// that answer to port 6454 are heard there, shared with a node program on this computer
// (OLA) when it holds that port.
#include <functional>
#include <string>
#include <vector>

#include "core/artpoll.h"
#include "core/constants.h"
#include "core/ipv4.h"
#include "core/scheduler.h"

namespace orvane {

struct NodeSearch {
    std::vector<ArtNode> nodes;
    // Anything the operator should know about the search ("more than 256 nodes", port
    // 6454 held by another program); empty when nothing.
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
    bool searching() const { return poll_socket_ >= 0; }

    // Where the poll goes, and the port nodes answer to by the protocol (0: listen on
    // the poll's own port only, as tests do to keep off 6454).
    int poll_port = ARTNET_PORT;
    int reply_port = ARTNET_PORT;
    double listen_ms = 2000;
    double drain_every_ms = 50;

    // The poll's socket while searching (-1 otherwise), for waiting on it in tests; and
    // the reply port's (-1 when none is open).
    int native_handle() const { return poll_socket_; }
    int reply_handle() const { return reply_socket_; }

private:
    std::string open_reply_socket(const Ipv4& target);
    void drain();
    void drain_socket(int fd);
    void finish();
    void close_sockets();

    Scheduler& scheduler_;
    int poll_socket_ = -1;
    int reply_socket_ = -1;
    TimerId drain_after_id_ = 0;
    double deadline_ = 0;
    NodeSearch found_;
    bool overflow_ = false;
    // This computer's subnet broadcast addresses: never a node, whatever a reply says.
    std::vector<Ipv4> broadcasts_;
    std::function<void(const NodeSearch&)> on_done_;
};

}  // namespace orvane
