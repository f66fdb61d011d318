#pragma once
// A loopback TCP proxy that holds every chunk for a fixed time in each direction, so that the
// PostgreSQL figures can be measured as over a shop's network (--rtt).

#include <QString>

#include <atomic>
#include <thread>

namespace zborn {

class DelayProxy {
public:
    // Forwards 127.0.0.1:port() to host:port with `roundTripMs` added to every round trip.
    DelayProxy(const QString& host, int port, double roundTripMs);
    ~DelayProxy();
    DelayProxy(const DelayProxy&) = delete;
    DelayProxy& operator=(const DelayProxy&) = delete;

    bool ok() const { return listenFd_ >= 0; }
    int port() const { return port_; }

private:
    void run();

    QString targetHost_;
    int targetPort_;
    double oneWayMs_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace zborn
