/*
 * Answers one connection at a time on a background thread, which the constructor starts and the
 * destructor stops. Each request is noted and its answer copied under one lock, and the sending
 * happens after the lock is released. Tests can therefore change answers or read the request list
 * while the server runs, and a change applies from the next request on. A path without a set
 * answer gets a 404 but is recorded all the same.
 */
#pragma once
// A small HTTP/1.0 server on 127.0.0.1 for tests: it serves set answers by path on a port of its own
// and records every path it was asked for. An answer can also be cut short (the promised length is
// not sent) or never come (the connection is held until the server stops).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gh::test {

class LocalHttpServer {
public:
    enum class Mode { Normal, Truncated, NeverAnswer };
    struct Answer {
        int status = 200;
        std::string body;
        Mode mode = Mode::Normal;
        std::string location;  // a Location header (redirects)
    };

    LocalHttpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port, so several servers can run side by side;
        // getsockname() below reads the number back.
        addr.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, when the socket already listens and the port is known.
        thread_ = std::thread([this] { serve(); });
    }
    // The thread is joined before the sockets are closed, because serve() still uses them. An idle
    // server notices stop_ within about 20 ms.
    ~LocalHttpServer() {
        stop_ = true;
        thread_.join();
        for (int fd : held_) ::close(fd);
        ::close(listener_);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // "http://127.0.0.1:PORT/"
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

    void set(const std::string& path, Answer answer) {
        std::lock_guard lock(mutex_);
        answers_[path] = std::move(answer);
    }
    void set(const std::string& path, std::string body) { set(path, Answer{200, std::move(body), Mode::Normal, {}}); }
    void remove(const std::string& path) {
        std::lock_guard lock(mutex_);
        answers_.erase(path);
    }

    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Counts in the copy that requests() returns. Taking the lock here as well would deadlock,
    // since the mutex is not recursive.
    int count(const std::string& path) const {
        int n = 0;
        for (const auto& r : requests()) n += r == path;
        return n;
    }
    void clearRequests() {
        std::lock_guard lock(mutex_);
        requests_.clear();
    }

private:
    void serve() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            // The short wait lets the loop look at stop_ even when nobody connects; a plain
            // accept() would block the destructor.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd >= 0) answer(fd);
        }
    }

    void answer(int fd) {
        std::string request;
        char buf[2048];
        // Reads up to the blank line that ends the headers. After a second of silence or a closed
        // connection it goes on with what has arrived.
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0) break;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<std::size_t>(n));
        }
        // For "GET /ping HTTP/1.0" the spaces are at 3 and 9, so five characters from position 4
        // are taken: "/ping".
        const auto first = request.find(' '), second = request.find(' ', first + 1);
        const std::string path = first == std::string::npos ? "" : request.substr(first + 1, second - first - 1);
        Answer a{404, "not here", Mode::Normal, {}};
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(path);
            if (auto it = answers_.find(path); it != answers_.end()) a = it->second;
        }
        if (a.mode == Mode::NeverAnswer) {
            // The socket stays open, so the client sees neither data nor an end, while the server
            // goes on to other connections.
            held_.push_back(fd);
            return;
        }
        // Taken from the full body before it is halved: a truncated answer of 10 bytes promises 10
        // and sends 5.
        const std::size_t promised = a.body.size();
        const std::string body = a.mode == Mode::Truncated ? a.body.substr(0, a.body.size() / 2) : a.body;
        const std::string head = "HTTP/1.0 " + std::to_string(a.status) + " X\r\nContent-Length: " +
                                 std::to_string(promised) + "\r\n" +
                                 (a.location.empty() ? "" : "Location: " + a.location + "\r\n") +
                                 "Connection: close\r\n\r\n";
        const std::string all = head + body;
        std::size_t sent = 0;
        while (sent < all.size()) {
            // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client
            // that has hung up into an error instead of a signal that would end the test process.
            const ssize_t n = ::send(fd, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::vector<std::string> requests_;
    // Needs no lock: only the server thread adds to it, and the destructor reads it after the
    // join.
    std::vector<int> held_;
};

}  // namespace gh::test
